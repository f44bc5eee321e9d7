// Named layers (0-31) and tags known to the project, one table per world (`world.layers()`). Content fills
// the names from the project settings; layer 0 is "Default" until then. Physics reads layers for its
// collision matrix and query masks. Game code asks `Layers`, which reads the current world's table (with no
// world, the table of a fresh world).
//   int guy = engine::Layers::NameToLayer("Guy");          // -1 when unknown
//   uint32_t mask = engine::Layers::GetMask({"Obstacle", "Ground"});
//   world.layers().SetName(8, "Guy");
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();

    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    uint32_t GetMask(const std::vector<std::string>& names) const;
    void Reset();  // back to just "Default"

    void SetTags(std::vector<std::string> tags);
    bool IsKnownTag(std::string_view tag) const;
    const std::vector<std::string>& Tags() const { return tags_; }

private:
    std::array<std::string, kCount> names_;
    std::vector<std::string> tags_;
};

class Layers {
public:
    static constexpr int kCount = LayerTable::kCount;
    static int NameToLayer(std::string_view name) { return Table().NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return Table().LayerToName(layer); }
    static uint32_t GetMask(std::initializer_list<std::string_view> names) { return Table().GetMask(names); }
    static uint32_t GetMask(const std::vector<std::string>& names) { return Table().GetMask(names); }
    static bool IsKnownTag(std::string_view tag) { return Table().IsKnownTag(tag); }
    static const std::vector<std::string>& Tags() { return Table().Tags(); }

private:
    static const LayerTable& Table();
};

} // namespace engine
