#include "engine/core/Layers.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

struct LayerTable {
    std::array<std::string, Layers::kCount> names;
    std::vector<std::string> tags{"Untagged", "MainCamera"};
    LayerTable() { names[0] = "Default"; }
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    auto& names = Table().names;
    for (int i = 0; i < kCount; ++i)
        if (names[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return Table().names[size_t(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::Error("Layer index " + std::to_string(layer) + " is outside 0-31");
        return;
    }
    Table().names[size_t(layer)] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

uint32_t Layers::GetMask(const std::vector<std::string>& names) {
    uint32_t mask = 0;
    for (const auto& n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

void Layers::Reset() { Table() = LayerTable(); }

void Layers::SetTags(std::vector<std::string> tags) {
    for (const char* builtIn : {"Untagged", "MainCamera"})
        if (std::find(tags.begin(), tags.end(), builtIn) == tags.end()) tags.emplace_back(builtIn);
    Table().tags = std::move(tags);
}

bool Layers::IsKnownTag(std::string_view tag) {
    auto& tags = Table().tags;
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

const std::vector<std::string>& Layers::Tags() { return Table().tags; }

} // namespace engine
