// Palette choice by level, the manager's instance rule, and the Essentials look-ups.
#include "src/presentation/Essentials.h"
#include "src/presentation/SimpleZoningManager.h"
#include "src/presentation/ZonableObject.h"
#include "src/presentation/ZonableSky.h"
#include "src/presentation/ZoningManager.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "src/game/LevelManager.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// Checks which palette or ground material a level gets and how scene objects pick it up. SetLevel
// supplies the level number, and MakeManager adds a ZoningManager that has chosen its palette by
// the time AddRoot returns. Essentials, ZonableObject and ZonableSky then read materials and
// colours through the manager's static instance. SimpleZoningManager is a separate variant that
// swaps the material on objects tagged "Ground". Palettes and level must be set before the manager
// is made.
struct Zoning : ::testing::Test {
    test::TestWorld tw;
    std::vector<std::shared_ptr<Palette>> palettes;

    // Appends to the fixture's list, so a test that wants a new set has to clear it first. Three
    // materials cover the entries used here: DEADGUY is index 0, BLUEGUY 1 and REDGUY 2.
    void MakePalettes(int n) {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_shared<Palette>();
            p->name = "Palette " + std::to_string(i);
            for (int m = 0; m < 3; ++m) p->materials.push_back(std::make_shared<engine::Material>());
            palettes.push_back(p);
        }
    }
    // A level manager that never starts, so it loads no scene; it only answers the level number.
    void SetLevel(int level) {
        // The manager is created once and reused, so later calls in a test only change the number.
        if (!LevelManager::Instance) {
            auto o = engine::SceneObject::CreateDetached("LevelManager");
            o->AddComponent<LevelManager>()->SetEnabled(false);
            tw.world.AddRoot(std::move(o));
        }
        LevelManager::Instance->currentLevel = level;
    }
    ZoningManager* MakeManager(int levelsPerPalette) {
        auto o = engine::SceneObject::CreateDetached("Zoning");
        auto* z = o->AddComponent<ZoningManager>();
        // The fields are filled while the object is still detached, because entering the world is
        // what triggers the choice.
        z->palettes = palettes;
        z->levelsPerPalette = levelsPerPalette;
        tw.world.AddRoot(std::move(o));
        return z;
    }
    // Compares pointers, not contents; -1 means the active palette is none of the fixture's, or is
    // unset.
    int ChosenIndex(const ZoningManager& z) const {
        for (size_t i = 0; i < palettes.size(); ++i)
            if (palettes[i] == z.activePalette) return int(i);
        return -1;
    }
};

} // namespace

TEST_F(Zoning, PaletteByLevelTable) {
    struct Case { int palettes, perPalette, level, expected; };
    // The expected index is level / perPalette % palettes in whole numbers. With 3 palettes and 2
    // levels each, level 5 gives 5 / 2 = 2, and level 6 gives 3 % 3 = 0. Levels count from 1, so
    // the first palette gets one level fewer on the first round.
    const Case cases[] = {
        {3, 2, 1, 0}, {3, 2, 2, 1}, {3, 2, 3, 1}, {3, 2, 4, 2}, {3, 2, 5, 2}, {3, 2, 6, 0}, {3, 2, 7, 0},
        {4, 1, 1, 1}, {4, 1, 2, 2}, {4, 1, 3, 3}, {4, 1, 4, 0}, {4, 1, 5, 1},
        {1, 3, 1, 0}, {1, 3, 17, 0},
        {2, 0, 3, 1},  // 0 per palette counts as 1
    };
    for (const Case& c : cases) {
        palettes.clear();
        MakePalettes(c.palettes);
        SetLevel(c.level);
        ZoningManager* z = MakeManager(c.perPalette);
        EXPECT_TRUE(z->isReady);
        EXPECT_EQ(ChosenIndex(*z), c.expected) << c.palettes << " palettes, " << c.perPalette << " per palette, level "
                                               << c.level;
        // Without this the old manager would stay alive and keep the instance for the following
        // cases.
        tw.world.DestroyNow(&z->sceneObject());
    }
}

TEST_F(Zoning, ZeroLevelsPerPaletteIsStoredAsOne) {
    MakePalettes(2);
    SetLevel(1);
    EXPECT_EQ(MakeManager(-3)->levelsPerPalette, 1);
}

TEST_F(Zoning, WithoutALevelManagerTheFirstPaletteIsUsed) {
    MakePalettes(3);
    ZoningManager* z = MakeManager(0);
    EXPECT_EQ(ChosenIndex(*z), 0);
    EXPECT_EQ(z->levelsPerPalette, 0);  // only a level number makes it look at the field
}

TEST_F(Zoning, NoPalettesIsOneErrorAndNeverReady) {
    engine::LogCapture log;
    ZoningManager* z = MakeManager(1);
    EXPECT_FALSE(z->isReady);
    EXPECT_FALSE(z->activePalette);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NO PALETTES IN ZONING MANAGER"));
    EXPECT_EQ(Essentials::GetMaterial(Materials::DEADGUY), nullptr);
    // One error comes from the manager finding no palettes, the other from the material look-up
    // just above.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(Zoning, TheFirstLiveManagerKeepsTheInstanceAndEssentialsAsksIt) {
    MakePalettes(2);
    SetLevel(2);
    ZoningManager* first = MakeManager(1);
    // At level 2 this manager picks palette 2 / 2 % 2 = 1 while the first picks 0, so the look-up
    // below shows which of them answered.
    ZoningManager* second = MakeManager(2);
    EXPECT_EQ(ZoningManager::instance.Get(), first);
    EXPECT_TRUE(second->isReady);  // it still picks for itself
    EXPECT_EQ(Essentials::GetMaterial(Materials::BLUEGUY), palettes[0]->materials[1]);  // level 2 / 1 % 2 = 0

    tw.world.DestroyNow(&first->sceneObject());
    MakeManager(1);  // a destroyed manager counts as none
    // The second manager is still alive but is not promoted; the instance goes to the next manager
    // that enters the world.
    EXPECT_NE(ZoningManager::instance.Get(), second);
    EXPECT_EQ(ZoningManager::instance->activePalette, palettes[0]);
}

TEST_F(Zoning, MissingEntriesAnswerSafelyWithAnError) {
    MakePalettes(1);
    // Only index 0 is left, so DEADGUY still resolves while REDGUY, index 2, falls off the end.
    palettes[0]->materials.resize(1);
    palettes[0]->colors = {engine::Color(0.2f, 0.4f, 0.6f)};
    MakeManager(1);
    engine::LogCapture log;
    EXPECT_EQ(Essentials::GetMaterial(Materials::DEADGUY), palettes[0]->materials[0]);
    EXPECT_EQ(Essentials::GetMaterial(Materials::REDGUY), nullptr);
    EXPECT_EQ(Essentials::GetColor(Colors(0)), engine::Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(Essentials::GetColor(Colors(3)), engine::Color::White());
    EXPECT_TRUE(Essentials::GetGradient(Gradients(0)).keys.empty());
    // The three failed look-ups log one error each: the material, the colour and the gradient. The
    // two that succeed log nothing.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

TEST_F(Zoning, ZonableObjectWearsItsPaletteMaterial) {
    MakePalettes(2);
    SetLevel(1);
    MakeManager(1);
    auto& prop = tw.world.CreateObject("Prop");
    auto* renderer = prop.AddComponent<engine::MeshRenderer>();
    prop.AddComponent<ZonableObject>()->material = Materials::REDGUY;
    tw.Frames(1);
    // Level 1 with one level per palette gives palette 1 % 2 = 1, and REDGUY is its material 2.
    EXPECT_EQ(renderer->material, palettes[1]->materials[2]);
}

TEST_F(Zoning, ZonableObjectRetriesWhileTheManagerHasNoPalettes) {
    engine::LogCapture log;
    MakeManager(1);  // no palettes: never ready
    auto authored = std::make_shared<engine::Material>();
    auto& prop = tw.world.CreateObject("Prop");
    auto* renderer = prop.AddComponent<engine::MeshRenderer>();
    renderer->material = authored;
    auto* zonable = prop.AddComponent<ZonableObject>();
    tw.Seconds(1);
    // A pending call by this name is how a waiting retry shows from outside; the authored material
    // must stay on meanwhile.
    EXPECT_TRUE(zonable->IsInvoking("ApplyMaterial"));
    EXPECT_EQ(renderer->material, authored);

    tw.world.DestroyNow(&ZoningManager::instance->sceneObject());
    tw.Seconds(0.3f);  // the manager is gone: the retries stop
    EXPECT_FALSE(zonable->IsInvoking("ApplyMaterial"));
    EXPECT_EQ(renderer->material, authored);
}

TEST_F(Zoning, ZonableSkyTakesThePalettesSkyOnceTheManagerIsReady) {
    MakePalettes(2);
    const engine::Color top{0.2f, 0.3f, 0.8f}, horizon{1, 0.7f, 0.6f};
    palettes[1]->colors = {top, horizon};
    SetLevel(1);
    ZoningManager* zoning = MakeManager(1);
    // MakeManager has already made the manager ready, so the flag is cleared by hand before the
    // sky exists.
    zoning->isReady = false;  // not ready when the sky starts: it retries until the manager is
    auto& sky = tw.world.CreateObject("Sky");
    auto* lighting = sky.AddComponent<engine::SceneLighting>();
    sky.AddComponent<ZonableSky>();
    tw.Frames(3);
    EXPECT_NE(lighting->skyTop, top);
    zoning->isReady = true;
    tw.Seconds(0.2f);
    EXPECT_EQ(lighting->skyTop, top);
    EXPECT_EQ(lighting->skyHorizon, horizon);
    EXPECT_EQ(lighting->fogColor, horizon) << "far platforms fade into the zone's horizon";
}

TEST_F(Zoning, SimpleVariantSwapsTheGroundByLevel) {
    auto sceneGround = std::make_shared<engine::Material>();
    std::vector<std::shared_ptr<engine::Material>> materials = {std::make_shared<engine::Material>(),
                                                                std::make_shared<engine::Material>()};
    auto& ground = tw.world.CreateObject("Ground");
    ground.SetTag("Ground");
    auto* renderer = ground.AddComponent<engine::MeshRenderer>();
    tw.world.CreateObject("Bare Ground").SetTag("Ground");  // no renderer: skipped
    // Defaults: 3 levels per material, zoning on.
    const std::pair<int, int> cases[] = {{1, -1}, {2, -1}, {3, 1}, {4, 1}, {5, 1}, {6, -1}, {8, -1}, {9, 1}};
    // The index is level / 3 % 2, and index 0 keeps the scene's own material instead of using
    // materials[0], written here as -1. Level 5 gives 1, level 6 gives 2 % 2 = 0, and level 9
    // gives 3 % 2 = 1.
    for (auto [level, expected] : cases) {
        // The previous round may have swapped the material, so it is put back before each level.
        renderer->material = sceneGround;
        SetLevel(level);
        auto* zoning = tw.world.CreateObject("Simple Zoning").AddComponent<SimpleZoningManager>();
        zoning->materials = materials;
        tw.Frames(1);
        EXPECT_EQ(renderer->material, expected < 0 ? sceneGround : materials[size_t(expected)]) << "level " << level;
        tw.world.DestroyNow(&zoning->sceneObject());
    }
}

TEST_F(Zoning, SimpleVariantSwitchedOffLeavesTheGround) {
    auto sceneGround = std::make_shared<engine::Material>();
    auto& ground = tw.world.CreateObject("Ground");
    ground.SetTag("Ground");
    auto* renderer = ground.AddComponent<engine::MeshRenderer>();
    renderer->material = sceneGround;
    // Level 4 would swap the ground if zoning were on (4 / 3 % 2 = 1), so an unchanged material
    // shows that the switch worked.
    SetLevel(4);
    auto* zoning = tw.world.CreateObject("Simple Zoning").AddComponent<SimpleZoningManager>();
    zoning->materials = {std::make_shared<engine::Material>(), std::make_shared<engine::Material>()};
    zoning->isZoning = false;
    tw.Frames(1);
    EXPECT_EQ(renderer->material, sceneGround);
}
