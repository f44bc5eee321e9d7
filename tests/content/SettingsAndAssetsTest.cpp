// Project settings reach the modules that use them; generated assets are there by name.
#include "ContentFixture.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteCanvas.h"
#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace contenttest {
namespace {

TEST(ProjectSettingsTest, LoadAllAppliesLayersTagsTimeBuildListAndCollisionMatrix) {
    ContentDir dir;
    engine::World world;
    engine::ContentErrors errors = engine::ContentLoader::LoadAll(dir.Path(), world);
    // The streamed part is evaluated only when the assertion fails, so errors[0] is not touched on
    // an empty list.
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
    // Layers 5 and 13 are asked in both orders because the matrix must be symmetric.
    for (Pair p : {Pair{8, 8, false}, Pair{8, 13, true}, Pair{5, 13, false}, Pair{13, 5, false}, Pair{0, 0, true}}) {
        EXPECT_EQ(s.LayersCollide(p.a, p.b), p.collide) << p.a << "-" << p.b;
        // Row a of the matrix holds one bit for each other layer: for 8 and 13, bit 13 of row 8
        // must be set. The physics setting below stores the opposite sense, ignore instead of
        // collide, hence the negation.
        EXPECT_EQ(bool(s.CollisionMatrix()[size_t(p.a)] & (1u << p.b)), p.collide) << p.a << "-" << p.b;
        EXPECT_EQ(world.System<engine::PhysicsSettings>().GetIgnoreLayerCollision(p.a, p.b), !p.collide) << p.a << "-" << p.b;
    }
}

TEST(ProjectSettingsTest, FaultySettingsLeaveTheCurrentOnesAndStopTheLoad) {
    engine::ProjectSettings s;
    ASSERT_TRUE(s.Parse(nlohmann::json::parse(ContentDir::kProject), "project.json").Empty());
    // Two faults at once, a fixed step longer than the longest frame and a scene listed twice;
    // both must be reported by the same parse.
    auto errors = s.Parse(nlohmann::json::parse(R"({"fixedDeltaTime": 0.5, "maximumDeltaTime": 0.1, "scenes": ["A", "A"]})"), "p.json");
    EXPECT_TRUE(errors.Has(engine::ContentErrorKind::InvalidValue));
    EXPECT_TRUE(errors.Has(engine::ContentErrorKind::Duplicate));
    // The values from the first, valid parse are still there: a parse with faults changes nothing.
    EXPECT_FLOAT_EQ(s.fixedDeltaTime, 0.025f);
    EXPECT_EQ(s.scenes.size(), 2u);

    ContentDir dir;
    // "scenes" is a string where a list is expected. The unfinished JSON in the asset file would
    // add a second error if it were read.
    dir.Write("project.json", R"({"tags": ["A"], "scenes": "Start"})");
    dir.Write("assets/broken.json", "{");
    engine::World world;
    errors = engine::ContentLoader::LoadAll(dir.Path(), world);
    ASSERT_EQ(errors.Size(), 1u);  // the asset file is not read after the settings failed
    EXPECT_EQ(errors[0].field, "scenes");
    // The system that holds the loaded content is not added to the world when the load stops
    // early.
    EXPECT_EQ(world.FindSystem<engine::LoadedContent>(), nullptr);
}

// What a game adds with AddGenerator from its static initialisers.
std::vector<std::shared_ptr<engine::Asset>> MakeTestAssets() {
    auto mesh = std::make_shared<engine::Mesh>(engine::MeshGen::Box({2, 2, 2}));
    mesh->name = "testCrate";
    return {mesh};
}
// The initialiser of this constant registers the generator before main runs, and so before any
// test can have the set of generated assets made.
const bool kTestAssetsAdded = engine::AssetDatabase::AddGenerator(&MakeTestAssets);

TEST(GeneratedAssetsTest, EnginePrimitivesAndAddedGeneratorsAreRegisteredByName) {
    ASSERT_TRUE(kTestAssetsAdded);
    engine::AssetLibrary library;
    engine::AssetDatabase::AddGenerated(library);
    for (const char* name : {"box", "sphere", "capsule", "cylinder", "plane", "quad", "testCrate"}) {
        auto mesh = library.Find<engine::Mesh>(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->name, name);
        EXPECT_GT(mesh->TriangleCount(), 0) << name;
        EXPECT_EQ(mesh->Validate(), "") << name;
    }
    // The arguments of Box are full edge lengths, not half extents: 2 in gives a size of 2.
    EXPECT_EQ(library.Find<engine::Mesh>("testCrate")->ComputeBounds().Size(), engine::Vec3(2));
    EXPECT_EQ(library.Find<engine::Sprite>("white")->bitmap.rgba, engine::WhiteSprite().bitmap.rgba);
    EXPECT_EQ(library.Find<engine::Sprite>("soft")->bitmap.rgba, engine::SoftSprite().bitmap.rgba);
    EXPECT_EQ(library.Find<engine::Mesh>("guyStanding"), nullptr);  // the engine holds no game content

    // One set serves every library; a generator added once it is made would never run, so it is refused.
    engine::AssetLibrary second;
    engine::AssetDatabase::AddGenerated(second);
    // The same pointer, not just an equal mesh: both libraries share one instance.
    EXPECT_EQ(second.Find<engine::Mesh>("testCrate"), library.Find<engine::Mesh>("testCrate"));
    engine::LogCapture log;
    // This has to come after AddGenerated has run above, since only then is the set already made
    // and the generator refused.
    EXPECT_FALSE(engine::AssetDatabase::AddGenerator(&MakeTestAssets));
    EXPECT_TRUE(log.Contains("static initialisers"));
}

} // namespace
} // namespace contenttest
