// Which world game code reaches: the one whose call runs its hooks, whatever else is alive, and never one that
// is gone.
#include "engine/core/Layers.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Records what a hook sees of "its" world.
class Witness : public Component {
    TOPPLE_COMPONENT(Witness)
public:
    static void Describe(TypeInfo<Witness>&) {}
    World* seenOnCreate = nullptr;
    int layerOnCreate = -2;
    World* seenOnFrame = nullptr;
    World* seenAfterInner = nullptr;
    bool makeInnerWorld = false;

    void OnCreate() override {
        seenOnCreate = World::Current();
        layerOnCreate = Layers::NameToLayer("Crate");
    }
    void OnFrame() override {
        seenOnFrame = World::Current();
        if (!makeInnerWorld) return;
        makeInnerWorld = false;
        { World inner; inner.CreateObject("Probe"); }  // a content check run from inside a game hook
        seenAfterInner = World::Current();
    }
};
TOPPLE_REGISTER_COMPONENT(Witness)

TEST(CurrentWorldTest, HooksSeeTheWorldWhoseCallRunsThemAndItsOwnLayers) {
    World a;
    a.layers().SetName(8, "Crate");
    World b;  // created last: the default outside any call
    b.layers().SetName(9, "Crate");
    EXPECT_EQ(World::Current(), &b);
    EXPECT_EQ(Layers::NameToLayer("Crate"), 9);

    auto* inA = a.CreateObject("A").AddComponent<Witness>();
    auto* inB = b.CreateObject("B").AddComponent<Witness>();
    EXPECT_EQ(inA->seenOnCreate, &a);
    EXPECT_EQ(inA->layerOnCreate, 8);
    EXPECT_EQ(inB->seenOnCreate, &b);
    EXPECT_EQ(inB->layerOnCreate, 9);

    inA->makeInnerWorld = true;
    a.RunFrame(0.02f);
    EXPECT_EQ(inA->seenOnFrame, &a);
    EXPECT_EQ(inA->seenAfterInner, &a);  // the inner world's end hands nothing over to a stale world
    b.RunFrame(0.02f);
    EXPECT_EQ(inB->seenOnFrame, &b);
}

TEST(CurrentWorldTest, DestroyingWorldsInAnyOrderLeavesNoneDangling) {
    struct Case {
        const char* name;
        int order[3];  // which of the three worlds goes first, second, third
    };
    const Case cases[] = {{"oldest first", {0, 1, 2}}, {"newest first", {2, 1, 0}}, {"middle first", {1, 2, 0}},
                          {"middle, oldest, newest", {1, 0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<World> worlds[3];
        for (auto& w : worlds) w = std::make_unique<World>();
        for (int i : c.order) {
            World* gone = worlds[i].get();
            worlds[i].reset();
            EXPECT_NE(World::Current(), gone);
            // Whatever is current now is alive: running it must not touch freed memory (the sanitizers watch).
            if (World* now = World::Current()) {
                bool alive = false;
                for (auto& w : worlds) alive = alive || w.get() == now;
                EXPECT_TRUE(alive);
            }
        }
        EXPECT_EQ(World::Current(), nullptr);
        EXPECT_EQ(Layers::NameToLayer("Default"), 0);  // with no world, a fresh world's table
    }
}

TEST(CurrentWorldTest, RunningAFrameMakesThatWorldTheDefault) {
    World a;
    World b;
    a.RunFrame(0.02f);
    EXPECT_EQ(World::Current(), &a);
    {
        World::Scope scope(b);
        EXPECT_EQ(World::Current(), &b);
    }
    EXPECT_EQ(World::Current(), &a);
}

TEST(CurrentWorldTest, EachScopeClosingGivesBackTheWorldBeforeIt) {
    World a;
    World b;  // the default
    {
        World::Scope outer(a);
        {
            World::Scope again(a);  // already the innermost
            EXPECT_EQ(World::Current(), &a);
            {
                World::Scope other(b);
                EXPECT_EQ(World::Current(), &b);
                {
                    World::Scope back(a);
                    EXPECT_EQ(World::Current(), &a);
                }
                EXPECT_EQ(World::Current(), &b);
            }
            EXPECT_EQ(World::Current(), &a);
        }
        EXPECT_EQ(World::Current(), &a);
    }
    EXPECT_EQ(World::Current(), &b);
}

} // namespace
