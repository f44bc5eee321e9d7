/*
 * Reads project settings from JSON, checks them and hands them to a world. Load reads the file and
 * passes the document to Parse, which fills a scratch copy, collects as many errors as it can and
 * replaces the current settings only if there are none. The collision queries build on each other:
 * LayersCollide answers for one pair, CollisionMask gathers a layer's 32 answers into bits, and
 * CollisionMatrix gathers the 32 masks. Apply then writes the settings into the world and its
 * modules.
 */
#include "engine/content/ProjectSettings.h"

#include "engine/content/detail/Json.h"
#include "engine/content/detail/ModuleSettings.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace engine {

namespace {
using detail::Json;

// Leaves out untouched on failure. The test is written as !(value > 0) so that NaN is refused
// along with zero and negative numbers.
bool PositiveNumber(const Json& j, float& out) {
    float value = 0;
    if (!detail::JsonToFloat(j, value) || !(value > 0)) return false;
    out = value;
    return true;
}
} // namespace

ContentErrors ProjectSettings::Load(const std::filesystem::path& file) {
    ContentErrors errors;
    Json json;
    if (!detail::ReadJsonFile(file, json, errors)) return errors;
    return Parse(json, file.string());
}

ContentErrors ProjectSettings::Parse(const nlohmann::json& json, const std::string& file) {
    ContentErrors errors;
    auto error = [&](ContentErrorKind kind, const std::string& field, std::string message) {
        errors.Add({kind, file, "", field, std::move(message)});
    };
    if (!json.is_object()) {
        error(ContentErrorKind::WrongKind, "", "expects an object of settings, found " + detail::JsonKindName(json));
        return errors;
    }
    // Starts from the defaults, not from the current settings, so a key missing from the file
    // falls back to its default. Errors below can leave this copy half filled, which does no harm
    // because it is then discarded.
    ProjectSettings s;
    static const std::vector<std::string> kKeys = {"layers", "tags", "ignoredCollisions", "fixedDeltaTime",
                                                   "maximumDeltaTime", "canvasReferenceSize", "scenes"};
    for (const auto& [key, value] : json.items()) {
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
            error(ContentErrorKind::UnknownField, key, "is not a project setting; settings are " + detail::QuotedList(kKeys));
            continue;
        }
        if (key == "layers") {
            if (!value.is_object()) { error(ContentErrorKind::WrongKind, key, "expects {\"Name\": index, ...}"); continue; }
            std::set<int> used;
            // The file's layers replace the default list instead of adding to it; layer 0 is put
            // back below if the file does not name it.
            s.layers.clear();
            for (const auto& [name, index] : value.items()) {
                std::string label = "layers." + name;
                // Compared as 64 bits: as an int, 4294967301 would pass for layer 5.
                if (!index.is_number_integer() || index.get<std::int64_t>() < 0 || index.get<std::int64_t>() > 31) {
                    error(ContentErrorKind::InvalidValue, label, "expects a layer index from 0 to 31");
                } else if (!used.insert(index.get<int>()).second) {
                    // insert reports false when the index is already in the set, so {"A": 4, "B":
                    // 4} keeps A and reports B.
                    error(ContentErrorKind::Duplicate, label, "layer " + std::to_string(index.get<int>()) + " is named twice");
                } else {
                    s.layers.emplace_back(name, index.get<int>());
                }
            }
            // Layer 0 always has a name: {"Ground": 3} becomes Default 0, Ground 3.
            if (!used.count(0)) s.layers.emplace_back("Default", 0);
            // JSON object keys are visited in alphabetical order, so the list is put in index
            // order here.
            std::sort(s.layers.begin(), s.layers.end(), [](auto& a, auto& b) { return a.second < b.second; });
        } else if (key == "tags" || key == "scenes") {
            auto& list = key == "tags" ? s.tags : s.scenes;
            bool ok = value.is_array();
            // ok is tested first, so get_ref, which throws on a value of another type, is reached
            // only for strings. An empty list passes here; for scenes it is caught further down.
            for (const auto& e : value) ok = ok && e.is_string() && !e.get_ref<const std::string&>().empty();
            if (!ok) { error(ContentErrorKind::WrongKind, key, "expects a list of names [\"A\", \"B\"]"); continue; }
            for (const auto& e : value) {
                const std::string& name = e.get_ref<const std::string&>();
                // List order is kept because a scene's position is its build index. With ["Menu",
                // "Level 1", "Menu"] the third entry is reported and the first keeps index 0.
                if (std::find(list.begin(), list.end(), name) != list.end())
                    error(ContentErrorKind::Duplicate, key, std::string("\"").append(name).append("\" is listed twice"));
                else list.push_back(name);
            }
        } else if (key == "fixedDeltaTime" || key == "maximumDeltaTime") {
            if (!PositiveNumber(value, key == "fixedDeltaTime" ? s.fixedDeltaTime : s.maximumDeltaTime))
                error(ContentErrorKind::InvalidValue, key, "expects a number of seconds above 0");
        } else if (key == "canvasReferenceSize") {
            // The size is checked before the elements are read. A valid width is stored even if
            // the height then fails, but that error discards the whole copy.
            bool ok = value.is_array() && value.size() == 2 && PositiveNumber(value[0], s.canvasReferenceSize.x) &&
                      PositiveNumber(value[1], s.canvasReferenceSize.y);
            if (!ok) error(ContentErrorKind::InvalidValue, key, "expects [width, height] above 0");
        }
    }
    // Pairs name layers, so they are read once every layer is known.
    if (auto pairs = json.find("ignoredCollisions"); pairs != json.end()) {
        // Alphabetical key order puts "ignoredCollisions" before "layers", so the loop above would
        // have met the pairs while only the default layer was known.
        if (!pairs->is_array()) error(ContentErrorKind::WrongKind, "ignoredCollisions", "expects a list of layer pairs [[\"A\", \"B\"], ...]");
        else for (size_t i = 0; i < pairs->size(); ++i) {
            const Json& p = (*pairs)[i];
            std::string label = "ignoredCollisions[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                error(ContentErrorKind::WrongKind, label, "expects a pair of layer names [\"A\", \"B\"]");
                continue;
            }
            int a = s.LayerIndex(p[0].get<std::string>());
            int b = s.LayerIndex(p[1].get<std::string>());
            // Both names are checked before the pair is given up, so a pair with two unknown
            // layers yields two errors.
            for (auto [index, name] : {std::pair{a, p[0].get<std::string>()}, std::pair{b, p[1].get<std::string>()}})
                if (index < 0) error(ContentErrorKind::UnknownLayer, label, "there is no layer \"" + name + "\" in \"layers\"");
            if (a >= 0 && b >= 0) s.ignoredCollisions.emplace_back(a, b);
        }
    }
    // The game starts from the first scene of the list; without one there is nothing to run.
    if (s.scenes.empty() && !errors.Has(ContentErrorKind::WrongKind))
        error(ContentErrorKind::InvalidValue, "scenes", "lists no scenes; add the start-up scene first, then the levels");
    // Compares the final values, defaults included: a file that sets only fixedDeltaTime to 0.5
    // fails, because maximumDeltaTime is still 1/3.
    if (s.maximumDeltaTime < s.fixedDeltaTime)
        error(ContentErrorKind::InvalidValue, "maximumDeltaTime", "is shorter than fixedDeltaTime");
    // A frame runs up to maximumDeltaTime / fixedDeltaTime physics steps: a tiny step freezes the game.
    if (s.fixedDeltaTime < 0.001f)
        error(ContentErrorKind::InvalidValue, "fixedDeltaTime", "is shorter than 0.001 s, more physics steps than a frame can run");
    // The only place where the current settings change, and they change all at once.
    if (errors.Empty()) *this = std::move(s);
    return errors;
}

// Names are compared exactly, including case. Callers must test for -1 before using the result as
// an index.
int ProjectSettings::LayerIndex(std::string_view name) const {
    for (const auto& [n, i] : layers)
        if (n == name) return i;
    return -1;
}

// A pair works in both directions: ignoring (2, 5) also stops 5 against 2, which keeps the matrix
// symmetric. A pair such as (3, 3) stops a layer from colliding with itself.
bool ProjectSettings::LayersCollide(int a, int b) const {
    for (auto [x, y] : ignoredCollisions)
        if ((x == a && y == b) || (x == b && y == a)) return false;
    return true;
}

// Bits start clear and are set for each layer that is not ignored, so layers without a name
// collide too. With only (0, 2) ignored, layer 0 gets 0xFFFFFFFB and layer 2 gets 0xFFFFFFFE.
uint32_t ProjectSettings::CollisionMask(int layer) const {
    uint32_t mask = 0;
    for (int b = 0; b < 32; ++b)
        if (LayersCollide(layer, b)) mask |= 1u << b;
    return mask;
}

// Row a holds the mask of layer a, for all 32 indices whether named or not.
std::array<uint32_t, 32> ProjectSettings::CollisionMatrix() const {
    std::array<uint32_t, 32> matrix{};
    for (int a = 0; a < 32; ++a) matrix[size_t(a)] = CollisionMask(a);
    return matrix;
}

void ProjectSettings::Apply(World& world) const {
    LayerTable& table = world.layers();
    // SetName is called only for the layers listed, so the table is reset before the names are
    // written.
    table.Reset();
    for (const auto& [name, index] : layers) table.SetName(index, name);
    table.SetTags(tags);
    world.time().fixedDeltaTime = fixedDeltaTime;
    world.time().maximumDeltaTime = maximumDeltaTime;
    world.Scenes().SetBuildList(scenes);
    // Takes the whole settings object, since the collision matrix and canvas size are not set by
    // the lines above.
    detail::ApplyModuleSettings(*this, world);
}

} // namespace engine
