// Scenes and templates built from files: objects, overrides, references of every form, fields of every kind,
// copies made at run time, and loads through the scene manager.
#include "ContentFixture.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/SceneFiles.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

namespace contenttest {
namespace {

using engine::SceneObject;

// Only roots are compared, so a child with this name is not found. A root already marked destroyed
// is passed over even if it is still in the list. The first match in list order wins, and null
// means none matched.
SceneObject* RootNamed(engine::World& world, const std::string& name) {
    for (const auto& r : world.Roots())
        if (r->name() == name && !r->IsDestroyed()) return r.get();
    return nullptr;
}

// The axes are checked one by one so that a failure names the one that is off; the tolerance
// absorbs float rounding.
void ExpectVec(engine::Vec3 got, engine::Vec3 expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
}

// The two are compared by the angle between them, not by component, so small rounding in the
// conversion from degrees does not fail a test.
void ExpectSameRotation(engine::Quat a, engine::Quat b) { EXPECT_LT(engine::Angle(a, b), 1e-3f); }

// Two materials, a shaped mesh, a data asset whose file sorts before the materials it names, and three
// templates: Guy (refers inside itself and to Splash), Platform (two Guys, one overridden), Splash.
void WriteSampleContent(const ContentDir& dir) {
    // Beach names Red before Blue while materials.json holds Blue first, so a result in file order
    // instead of list order would show. The gradient runs from black to white, which makes its
    // value halfway easy to predict.
    dir.Write("assets/a_swatches.json", R"({"Swatches": {"Beach": {
        "materials": ["Red", "Blue"], "colors": ["#00FF00"], "gradients": [[[0, "#000000"], [1, "#FFFFFF"]]]}}})");
    // Colours appear in both written forms, a hex string and an array of numbers. Red leaves out
    // "unlit", and a test relies on that field then staying false.
    dir.Write("assets/materials.json", R"({
        "Material": {"Blue": {"color": "#3366FF", "unlit": true},
                     "Red": {"color": [1, 0, 0, 0.5], "texture": "soft", "emission": "#FF000080"}},
        "Mesh": {"Pillar": {"shape": "Cylinder", "radius": 0.25, "height": 3, "segments": 8}}})");
    // The same path "@Guy/Body" fills an object reference and a Target reference, so the type of
    // the field decides whether the object or its component is stored. Splash sorts after Guy, so
    // this template names one whose file comes later. The mesh "capsule" is in none of the files
    // written here; it is one of the generated assets.
    dir.Write("templates/Guy.json", R"({
        "tag": "Guy", "layer": "Guy",
        "components": [{"type": "Everything", "object": "@Guy/Body", "target": "@Guy/Body", "spawnTemplate": "template:Splash",
                        "speed": 5, "mesh": "capsule"}],
        "children": [{"name": "Body", "components": [{"type": "Target", "hits": 1}]}]})");
    // The onDone target names its component after a colon and the one in calls leaves it out; both
    // forms must end at the Target on Body. Guy B lists an Everything component that the Guy
    // template already has, which must change that component's speed and not add a second one.
    dir.Write("templates/Platform.json", R"({
        "tag": "Ground", "layer": "Ground",
        "components": [{"type": "Everything", "objects": ["@Platform/Guy A", "@Platform/Guy B/Body"],
                        "onDone": {"target": "@Platform/Guy A/Body:Target", "method": "Hit"},
                        "calls": [{"target": "@Platform/Guy B/Body", "method": "Reset"}]}],
        "children": [
          {"template": "Guy", "name": "Guy A", "transform": {"position": [1, 0, 0]}},
          {"template": "Guy", "name": "Guy B", "transform": {"position": [-1, 0, 0]},
           "components": [{"type": "Everything", "speed": 9}],
           "overrides": {"Body": {"active": false, "components": [{"type": "Target", "hits": 4}]}}}]})");
    dir.Write("templates/Splash.json", R"({"components": [{"type": "Target"}]})");
    // Override paths use the names of the template, "Guy A/Body", even though the same block
    // renames Guy A to Leader. References from other objects use the final name, as Kitchen does
    // with "@Platform 1/Leader". Platform 1 writes its scale as one number and Kitchen as three.
    // First refers forward to Last, and Kitchen back to Canvas.
    dir.Write("scenes/Level.json", R"({"objects": [
        {"name": "Canvas", "layer": "UI", "components": [{"type": "Target"}]},
        {"template": "Platform", "name": "Platform 1",
         "transform": {"position": [0, 0, 10], "rotation": [0, 90, 0], "scale": 2},
         "overrides": {"Guy A": {"name": "Leader"}, "Guy A/Body": {"components": [{"type": "Target", "hits": 7}]}}},
        {"name": "Kitchen", "active": false, "transform": {"position": [1, 2, 3], "scale": [1, 2, 3]},
         "components": [{"type": "Everything", "enabled": false,
           "flag": true, "count": -3, "small": 200, "speed": 1.5, "precise": 0.125, "label": "hi", "mode": "FAST",
           "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "tint": "#FF800040", "turn": [0, 90, 0],
           "fade": [[0, "#FF0000"], [1, [0, 0, 1, 0]]],
           "object": "@Platform 1/Leader", "target": "@Canvas:Target", "spawnTemplate": "template:Guy",
           "material": "Blue", "mesh": "Pillar",
           "onDone": {"target": "@Canvas:Target", "method": "Hit", "arg": 2},
           "objects": ["@Canvas", null, "@Platform 1/Guy B/Body"],
           "calls": [{"target": "@Canvas", "method": "Reset"}],
           "triple": [1, 2, 3], "nested": [[1], [2, 3]], "modes": ["NULL", "SLOW"]}]},
        {"name": "First", "components": [{"type": "Probe", "other": "@Last"}]},
        {"name": "Last"}]})");
}

// Each test gets its own folder and world with the sample assets, templates and settings loaded.
// No scene is loaded here; a test that needs one loads it itself.
class SceneLoadTest : public ::testing::Test {
protected:
    // The files must be written before LoadAll reads the folder. Every load error becomes a
    // failure with its own text, so one run shows them all.
    void SetUp() override {
        WriteSampleContent(dir);
        engine::ContentErrors errors = engine::ContentLoader::LoadAll(dir.Path(), world);
        for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    }
    template <class T>
    std::shared_ptr<T> Asset(const std::string& name) { return world.Assets().Find<T>(name); }
    // The asset is dereferenced without a check, so the name must be that of a template written by
    // WriteSampleContent.
    SceneObject* TemplateRoot(const std::string& name) { return Asset<engine::Template>(name)->Root(); }

    // Declared before the world, so it is destroyed after it: the folder still exists while the
    // world is torn down.
    ContentDir dir;
    engine::World world;
};

TEST_F(SceneLoadTest, SceneWithTemplatesOverridesAndReferencesBuildsTheObjectsAndFieldsWritten) {
    // The counter is static and shared by all tests in the process, so it is reset before the load
    // whose hooks are counted.
    Probe::created = 0;
    engine::ContentErrors errors = engine::SceneFiles::Load(dir / "scenes/Level.json", world);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    // The file lists five objects at its top level; children that come from templates must not
    // appear as roots.
    ASSERT_EQ(world.Roots().size(), 5u);
    EXPECT_EQ(world.Roots()[0]->name(), "Canvas");  // file order
    EXPECT_EQ(world.Roots()[4]->name(), "Last");

    SceneObject* canvas = RootNamed(world, "Canvas");
    EXPECT_EQ(canvas->layer(), engine::Layers::NameToLayer("UI"));
    auto* canvasTarget = canvas->GetComponent<Target>();

    // The template instance, its nested instances and the overrides by path (found before the rename applies).
    SceneObject* platform = RootNamed(world, "Platform 1");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->tag(), "Ground");
    // 13 is the number that the fixture's project.json gives to the layer name Ground.
    EXPECT_EQ(platform->layer(), 13);
    ExpectVec(platform->transform().LocalPosition(), {0, 0, 10});
    ExpectSameRotation(platform->transform().LocalRotation(), engine::Euler({0, 90, 0}));
    // The single number 2 in the file becomes the same scale on all three axes.
    ExpectVec(platform->transform().LocalScale(), {2, 2, 2});
    SceneObject* leader = platform->FindChild("Leader");
    SceneObject* guyB = platform->FindChild("Guy B");
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(guyB, nullptr);
    EXPECT_EQ(platform->FindChild("Guy A"), nullptr);
    EXPECT_EQ(leader->tag(), "Guy");
    ExpectVec(leader->transform().LocalPosition(), {1, 0, 0});
    // The innermost template says 1 hit. Platform leaves Guy A's Body alone and the scene sets 7,
    // so the outermost value wins. Guy B's Body gets 4 from Platform and nothing from the scene,
    // so 4 stays.
    EXPECT_EQ(leader->FindChild("Body")->GetComponent<Target>()->hits, 7);
    EXPECT_EQ(guyB->FindChild("Body")->GetComponent<Target>()->hits, 4);
    EXPECT_FALSE(guyB->FindChild("Body")->ownActive());
    EXPECT_TRUE(leader->FindChild("Body")->activeInTree());
    EXPECT_EQ(guyB->GetComponents<Everything>().size(), 1u);  // overridden, not added
    EXPECT_FLOAT_EQ(guyB->GetComponent<Everything>()->speed, 9);
    // Guy A keeps the 5 from its template: the override on Guy B must not leak into the other
    // instance of Guy.
    EXPECT_FLOAT_EQ(leader->GetComponent<Everything>()->speed, 5);

    // References written in templates point into this copy; the one to another template stays on it.
    auto* platformFields = platform->GetComponent<Everything>();
    ASSERT_EQ(platformFields->objects.size(), 2u);
    // Platform wrote this reference as "@Platform/Guy A"; it still finds the object after the
    // scene has renamed it.
    EXPECT_EQ(platformFields->objects[0].Get(), leader);
    EXPECT_EQ(platformFields->objects[1].Get(), guyB->FindChild("Body"));
    auto* leaderFields = leader->GetComponent<Everything>();
    EXPECT_EQ(leaderFields->object.Get(), leader->FindChild("Body"));
    EXPECT_EQ(leaderFields->target.Get(), leader->FindChild("Body")->GetComponent<Target>());
    EXPECT_EQ(leaderFields->spawnTemplate.Get(), TemplateRoot("Splash"));
    EXPECT_EQ(guyB->GetComponent<Everything>()->spawnTemplate.Get(), TemplateRoot("Splash"));
    EXPECT_EQ(leaderFields->mesh, Asset<engine::Mesh>("capsule"));

    // Every field kind.
    SceneObject* kitchen = RootNamed(world, "Kitchen");
    ASSERT_NE(kitchen, nullptr);
    // Kitchen is inactive and its component disabled, yet all fields below must be filled: reading
    // does not depend on either state.
    EXPECT_FALSE(kitchen->ownActive());
    ExpectVec(kitchen->transform().LocalScale(), {1, 2, 3});
    auto* k = kitchen->GetComponent<Everything>();
    EXPECT_FALSE(k->enabled());
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, -3);
    // 200 fits an unsigned byte but not a signed one.
    EXPECT_EQ(k->small, 200);
    EXPECT_FLOAT_EQ(k->speed, 1.5f);
    EXPECT_DOUBLE_EQ(k->precise, 0.125);
    EXPECT_EQ(k->label, "hi");
    EXPECT_EQ(k->mode, Speed::FAST);
    EXPECT_EQ(k->v2, engine::Vec2(1, 2));
    EXPECT_EQ(k->v3, engine::Vec3(1, 2, 3));
    EXPECT_EQ(k->v4, engine::Vec4(1, 2, 3, 4));
    // The pairs of hex digits are red, green, blue and alpha: FF is 1, 80 is 128 / 255, 00 is 0
    // and 40 is 64 / 255.
    EXPECT_EQ(k->tint, engine::Color(1, 128 / 255.0f, 0, 64 / 255.0f));
    ExpectSameRotation(k->turn, engine::Euler({0, 90, 0}));
    EXPECT_EQ(k->fade, (engine::Gradient{{{0, engine::Color(1, 0, 0, 1)}, {1, engine::Color(0, 0, 1, 0)}}}));
    EXPECT_EQ(k->object.Get(), leader);
    EXPECT_EQ(k->target.Get(), canvasTarget);
    EXPECT_EQ(k->spawnTemplate.Get(), TemplateRoot("Guy"));
    EXPECT_EQ(k->material, Asset<engine::Material>("Blue"));
    EXPECT_EQ(k->mesh, Asset<engine::Mesh>("Pillar"));
    ASSERT_EQ(k->objects.size(), 3u);
    EXPECT_EQ(k->objects[0].Get(), canvas);
    // A null in the list keeps its place as an empty reference, so the entries after it do not
    // shift.
    EXPECT_EQ(k->objects[1].Get(), nullptr);
    EXPECT_EQ(k->objects[2].Get(), guyB->FindChild("Body"));
    EXPECT_EQ(k->triple, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(k->nested, (std::vector<std::vector<float>>{{1}, {2, 3}}));
    // The text "NULL" in the file selects the enumerator NULL_, without its trailing underscore.
    EXPECT_EQ(k->modes, (std::vector<Speed>{Speed::NULL_, Speed::SLOW}));
    // Invoke takes no argument; the 2 written as "arg" in the file is passed to Hit. Two calls
    // bring the hits from 0 to 4.
    k->onDone.Invoke();
    k->onDone.Invoke();
    EXPECT_EQ(canvasTarget->hits, 4);
    ASSERT_EQ(k->calls.size(), 1u);
    // Reset must come after the check for 4, since it sets the same Target back to 0.
    k->calls[0].Invoke();
    EXPECT_EQ(canvasTarget->hits, 0);

    // A reference to an object later in the file is already set when the earlier object's hooks run.
    EXPECT_EQ(Probe::created, 1);
    EXPECT_TRUE(RootNamed(world, "First")->GetComponent<Probe>()->otherSetAtCreate);
}

TEST_F(SceneLoadTest, DataAssetsReadTheirFieldsAndNameEachOtherAcrossFiles) {
    auto beach = Asset<Swatches>("Beach");
    ASSERT_NE(beach, nullptr);
    ASSERT_EQ(beach->materials.size(), 2u);
    EXPECT_EQ(beach->materials[0], Asset<engine::Material>("Red"));
    EXPECT_EQ(beach->materials[1], Asset<engine::Material>("Blue"));
    // A hex colour of six digits has no alpha part and is read as fully opaque.
    EXPECT_EQ(beach->colors, (std::vector<engine::Color>{engine::Color(0, 1, 0, 1)}));
    ASSERT_EQ(beach->gradients.size(), 1u);
    // Halfway between green 0 and green 1 lies 0.5.
    EXPECT_EQ(beach->gradients[0].Evaluate(0.5f).g, 0.5f);

    auto red = Asset<engine::Material>("Red");
    EXPECT_EQ(red->color, engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(red->texture, Asset<engine::Sprite>("soft"));
    EXPECT_EQ(red->emission, engine::Color(1, 0, 0, 128 / 255.0f));
    EXPECT_FALSE(red->unlit);
    EXPECT_TRUE(Asset<engine::Material>("Blue")->unlit);

    auto pillar = Asset<engine::Mesh>("Pillar");
    // The same radius, height and segment count as in the file, passed straight to the generator,
    // must give identical positions.
    engine::Mesh expected = engine::MeshGen::Cylinder(0.25f, 3, 8);
    EXPECT_EQ(pillar->VertexCount(), expected.VertexCount());
    EXPECT_EQ(pillar->positions, expected.positions);
    // The mesh takes its name from its key in the file.
    EXPECT_EQ(pillar->name, "Pillar");
}

// Two copies are made and each is checked against its own children, so a reference that landed in
// the other copy or stayed in the prototype would fail.
TEST_F(SceneLoadTest, RunTimeCopiesOfATemplateRemapReferencesIntoEachCopy) {
    SceneObject* prototype = TemplateRoot("Platform");
    SceneObject* a = world.Instantiate(prototype, {0, 0, 0}, engine::kIdentity);
    SceneObject* b = world.Instantiate(prototype, {5, 0, 0}, engine::kIdentity);
    for (SceneObject* copy : {a, b}) {
        auto* fields = copy->GetComponent<Everything>();
        EXPECT_EQ(fields->objects[0].Get(), copy->FindChild("Guy A"));
        EXPECT_EQ(fields->objects[1].Get(), copy->FindChild("Guy B/Body"));
        // Calls too, alone and in lists.
        EXPECT_EQ(fields->onDone.target.Get(), copy->FindChild("Guy A/Body")->GetComponent<Target>());
        ASSERT_EQ(fields->calls.size(), 1u);
        EXPECT_EQ(fields->calls[0].target.Get(), copy->FindChild("Guy B/Body")->GetComponent<Target>());
        auto* guy = copy->FindChild("Guy A")->GetComponent<Everything>();
        EXPECT_EQ(guy->object.Get(), copy->FindChild("Guy A/Body"));
        EXPECT_EQ(guy->target.Get(), copy->FindChild("Guy A/Body")->GetComponent<Target>());
        // Outside the copied tree: kept.
        EXPECT_EQ(guy->spawnTemplate.Get(), TemplateRoot("Splash"));
    }
    // The prototype keeps pointing into itself.
    EXPECT_EQ(prototype->GetComponent<Everything>()->objects[0].Get(), prototype->FindChild("Guy A"));
    // Copying must not bring the prototype itself into the world.
    EXPECT_FALSE(prototype->IsLive());
}

TEST_F(SceneLoadTest, SceneDirectorLoadsSceneFilesByNameAndByBuildIndex) {
    // Written after SetUp has run LoadAll, so this scene file can only be found if it is read when
    // the scene is asked for.
    dir.Write("scenes/Start.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Target"}]}]})");
    world.Scenes().LoadScene("Level");
    // The load is carried out within this frame, so the checks have to come after it.
    world.RunFrame(1 / 60.0f);
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Level");
    EXPECT_FALSE(world.Scenes().LastLoadFailed());
    EXPECT_NE(world.Find("Platform 1/Leader/Body"), nullptr);
    EXPECT_EQ(world.Find("Menu"), nullptr);

    // Index 0 is Start, the first entry of the scene list in project.json. The load replaces
    // Level, so Menu is the only root left.
    world.Scenes().LoadScene(0);
    world.RunFrame(1 / 60.0f);
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Start");
    ASSERT_NE(world.Find("Menu"), nullptr);
    EXPECT_NE(world.Find("Menu")->GetComponent<Target>(), nullptr);
    EXPECT_EQ(world.Find("Platform 1"), nullptr);
    EXPECT_EQ(world.Roots().size(), 1u);
}

TEST_F(SceneLoadTest, ABrokenSceneAddsNothingAndRunsNoHook) {
    // The probe comes first and is sound; the fault is in the last object.
    dir.Write("scenes/Level.json", R"({"objects": [
        {"name": "First", "components": [{"type": "Probe", "other": "@Last"}]},
        {"name": "Last", "components": [{"type": "Everything", "object": "@Nowhere"}]}]})");
    // Reset so that a count other than 0 can only come from this load.
    Probe::created = 0;
    // The capture must exist before the load, or the error would be logged without being counted.
    engine::LogCapture log;
    world.Scenes().LoadScene("Level");
    world.RunFrame(1 / 60.0f);
    EXPECT_TRUE(world.Scenes().LastLoadFailed());
    EXPECT_EQ(Probe::created, 0);
    EXPECT_TRUE(world.Roots().empty());
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    // The message leads from the file to the object, then to the component and field, and ends
    // with the text that could not be resolved.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level.json: Last: Everything.object: \"@Nowhere\""));
}

} // namespace
} // namespace contenttest
