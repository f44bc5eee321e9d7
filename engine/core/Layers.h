// Named layers (0-31) and tags known to the project. Content fills the names from the project settings;
// layer 0 is "Default" until then. Physics reads layers for its collision matrix and query masks.
//   int guy = engine::Layers::NameToLayer("Guy");          // -1 when unknown
//   uint32_t mask = engine::Layers::GetMask({"Obstacle", "Ground"});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static uint32_t GetMask(const std::vector<std::string>& names);
    static void Reset();  // back to just "Default"

    static void SetTags(std::vector<std::string> tags);
    static bool IsKnownTag(std::string_view tag);
    static const std::vector<std::string>& Tags();
};

} // namespace engine
