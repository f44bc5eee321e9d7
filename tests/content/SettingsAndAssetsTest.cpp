// Project settings reach the modules that use them; generated assets are there by name.
#include "ContentFixture.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/CharacterMeshes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteGen.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace contenttest {
namespace {

TEST(ProjectSettingsTest, LoadAllAppliesLayersTagsTimeBuildListAndCollisionMatrix) {
    ContentDir dir;
    engine::World world;
    engine::ContentErrors errors = engine::ContentLoader::LoadAll(dir.Path(), world);
    ASSERT_TRUE(errors.Empty()) << errors[0].ToString();

    EXPECT_EQ(engine::Layers::NameToLayer("Guy"), 8);
    EXPECT_EQ(engine::Layers::LayerToName(13), "Ground");
    EXPECT_EQ(engine::Layers::NameToLayer("Default"), 0);
    EXPECT_TRUE(engine::Layers::IsKnownTag("Ground"));
    EXPECT_TRUE(engine::Layers::IsKnownTag("Untagged"));
    EXPECT_FALSE(engine::Layers::IsKnownTag("Enemy"));
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.025f);
    EXPECT_FLOAT_EQ(world.time().maximumDeltaTime, 0.25f);
    EXPECT_EQ(world.Scenes().BuildList(), (std::vector<std::string>{"Start", "Level"}));
    EXPECT_EQ(world.Scenes().BuildIndexOf("Level"), 1);

    const engine::ProjectSettings& s = world.System<engine::LoadedContent>().settings;
    EXPECT_EQ(s.canvasReferenceSize, engine::Vec2(720, 1280));
    EXPECT_EQ(engine::Ui::ReferenceResolution(), engine::Vec2(720, 1280));
    struct Pair { int a, b; bool collide; };
    for (Pair p : {Pair{8, 8, false}, Pair{8, 13, true}, Pair{5, 13, false}, Pair{13, 5, false}, Pair{0, 0, true}}) {
        EXPECT_EQ(s.LayersCollide(p.a, p.b), p.collide) << p.a << "-" << p.b;
        EXPECT_EQ(bool(s.CollisionMatrix()[size_t(p.a)] & (1u << p.b)), p.collide) << p.a << "-" << p.b;
        EXPECT_EQ(engine::PhysicsSettings::GetIgnoreLayerCollision(p.a, p.b), !p.collide) << p.a << "-" << p.b;
    }
    engine::Layers::Reset();
    engine::PhysicsSettings::Reset();
}

TEST(ProjectSettingsTest, FaultySettingsLeaveTheCurrentOnesAndStopTheLoad) {
    engine::ProjectSettings s;
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(ContentDir::kProject), "project.json").Empty());
    auto errors = s.Parse(nlohmann::json::parse(R"({"fixedDeltaTime": 0.5, "maximumDeltaTime": 0.1, "scenes": ["A", "A"]})"), "p.json");
    EXPECT_TRUE(errors.Has(engine::ContentErrorKind::InvalidValue));
    EXPECT_TRUE(errors.Has(engine::ContentErrorKind::Duplicate));
    EXPECT_FLOAT_EQ(s.fixedDeltaTime, 0.025f);
    EXPECT_EQ(s.scenes.size(), 2u);

    ContentDir dir;
    dir.Write("project.json", R"({"tags": ["A"], "scenes": "Start"})");
    dir.Write("assets/broken.json", "{");
    engine::World world;
    errors = engine::ContentLoader::LoadAll(dir.Path(), world);
    ASSERT_EQ(errors.Size(), 1u);  // the asset file is not read after the settings failed
    EXPECT_EQ(errors[0].field, "scenes");
    EXPECT_EQ(world.FindSystem<engine::LoadedContent>(), nullptr);
}

TEST(GeneratedAssetsTest, MeshesAndSpritesAreRegisteredByName) {
    engine::AssetLibrary library;
    engine::AssetDatabase::AddGenerated(library);
    engine::MeshGen::GuyFrameSet guy = engine::MeshGen::GuyFrames();
    for (const std::string& name : engine::AssetDatabase::GeneratedMeshNames()) {
        auto mesh = library.Find<engine::Mesh>(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->name, name);
        EXPECT_GT(mesh->TriangleCount(), 0) << name;
        EXPECT_EQ(mesh->Validate(), "") << name;
    }
    EXPECT_EQ(library.Find<engine::Mesh>("guyStanding")->positions, guy.standing.positions);
    EXPECT_EQ(library.Find<engine::Mesh>("guyRunning" + std::to_string(guy.running.size() - 1))->positions, guy.running.back().positions);
    EXPECT_NE(library.Find<engine::Mesh>("bossTorso"), nullptr);
    EXPECT_NE(library.Find<engine::Mesh>("bossArmLeft"), nullptr);
    for (std::string_view name : engine::SpriteGen::Names()) {
        auto sprite = library.Find<engine::Sprite>(name);
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_GT(sprite->Width(), 0) << name;
    }
}

} // namespace
} // namespace contenttest
