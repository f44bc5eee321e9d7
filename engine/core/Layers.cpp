/*
 * Keeps a table of 32 layer names and a list of tags, and turns names into layer indices and bit
 * masks. The mask builders resolve each name through NameToLayer, and Layers::Table picks the
 * table behind the static calls: the current world's, or a fresh one when there is no current
 * world.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
// A name that resolves to no layer adds no bit, so unknown names alone give 0. With "Default" at 0
// and "Guy" at 8, asking for both gives 1 | 256 = 257.
template <class Names>
uint32_t MaskOf(const LayerTable& table, const Names& names) {
    uint32_t mask = 0;
    for (const auto& n : names) {
        int l = table.NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}
} // namespace

LayerTable::LayerTable() { Reset(); }

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // The result is a reference, so the empty string must outlive the call.
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return names_[size_t(layer)];
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error("Layer index " + std::to_string(layer) + " is outside 0-31");
        return;
    }
    names_[size_t(layer)] = std::move(name);
}

uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const { return MaskOf(*this, names); }
uint32_t LayerTable::GetMask(const std::vector<std::string>& names) const { return MaskOf(*this, names); }

void LayerTable::Reset() {
    names_ = {};
    names_[0] = "Default";
    tags_ = {"Untagged", "MainCamera"};
}

void LayerTable::SetTags(std::vector<std::string> tags) {
    for (const char* builtIn : {"Untagged", "MainCamera"})
        if (std::find(tags.begin(), tags.end(), builtIn) == tags.end()) tags.emplace_back(builtIn);
    tags_ = std::move(tags);
}

bool LayerTable::IsKnownTag(std::string_view tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

const LayerTable& Layers::Table() {
    static const LayerTable fresh;
    const World* w = World::Current();
    return w ? w->layers() : fresh;
}

} // namespace engine
