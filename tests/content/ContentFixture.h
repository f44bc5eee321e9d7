// Test-only component and asset types, and a content folder written into a temporary directory, shared by
// the content tests.
#pragma once

#include "engine/content/AssetKinds.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/math/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace contenttest {

enum class Speed { SLOW, FAST, NULL_ };

class Target : public engine::Component {
    TOPPLE_COMPONENT(Target)
public:
    int hits = 0;
    void Hit(int amount) { hits += amount; }
    void Reset() { hits = 0; }
    static void Describe(engine::TypeInfo<Target>& t) {
        t.Field("hits", &Target::hits).Method("Hit", &Target::Hit).Method("Reset", &Target::Reset);
    }
};

// One field of every kind the loader reads.
class Everything : public engine::Component {
    TOPPLE_COMPONENT(Everything)
public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    Speed mode = Speed::SLOW;
    engine::Vec2 v2{0};
    engine::Vec3 v3{0};
    engine::Vec4 v4{0};
    engine::Color tint;
    engine::Quat turn{1, 0, 0, 0};
    engine::Gradient fade;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<Target> target;
    engine::Ref<engine::SceneObject> spawnTemplate;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Mesh> mesh;
    engine::BoundCall onDone;
    std::vector<engine::Ref<engine::SceneObject>> objects;
    std::vector<engine::BoundCall> calls;
    std::array<int, 3> triple{0, 0, 0};
    std::vector<std::vector<float>> nested;
    std::vector<Speed> modes;

    static void Describe(engine::TypeInfo<Everything>& t);
};

// Records its creation hook and what its reference held at that moment.
class Probe : public engine::Component {
    TOPPLE_COMPONENT(Probe)
public:
    engine::Ref<engine::SceneObject> other;
    bool otherSetAtCreate = false;
    static inline int created = 0;
    void OnCreate() override { ++created; otherSetAtCreate = bool(other); }
    static void Describe(engine::TypeInfo<Probe>& t) { t.Field("other", &Probe::other); }
};

struct Swatches : engine::Asset {
    TOPPLE_ASSET(Swatches)
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Color> colors;
    std::vector<engine::Gradient> gradients;
    static void Describe(engine::AssetFields<Swatches>& f) {
        f.Field("materials", &Swatches::materials).Field("colors", &Swatches::colors).Field("gradients", &Swatches::gradients);
    }
};

// A content folder under the system's temporary folder, removed at the end of the test. Starts with a valid
// project.json; files are written by path relative to the folder.
class ContentDir {
public:
    ContentDir();
    ~ContentDir();
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }
    void Write(const std::string& relative, const std::string& text) const;
    void Remove(const std::string& relative) const;

    static const char* kProject;

private:
    std::filesystem::path path_;
};

} // namespace contenttest

TOPPLE_ENUM(contenttest::Speed, SLOW, FAST, NULL_)
