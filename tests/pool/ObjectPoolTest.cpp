// The object pool: reuse of recycled copies, the live lists, the hooks a reused copy gets, and misuse.
#include "tests/support/TestWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/math/Rotation.h"
#include "engine/services/ObjectPool.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts its own hook calls, so a test can tell a reused copy from a rebuilt one: creates stays at
// 1 through reuse, while enables grows with each activation.
class HookCounter : public Component {
    TOPPLE_COMPONENT(HookCounter)
public:
    // Spawned copies are expected to carry the template's 7 in this field. The default of 0 would
    // show that the template's data was not copied.
    static void Describe(TypeInfo<HookCounter>& t) { t.Field("tag", &HookCounter::tag); }
    int tag = 0;
    int creates = 0, starts = 0, enables = 0, disables = 0;
    void OnCreate() override { ++creates; }
    void OnStart() override { ++starts; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
TOPPLE_REGISTER_COMPONENT(HookCounter)

struct PoolFixture : ::testing::Test {
    test::TestWorld tw;
    std::shared_ptr<Template> stain = MakeTemplate("Stain");
    // Members are initialised in the order they are declared, so tw must stay above pool, which is
    // taken from its world.
    ObjectPool& pool = tw.world.System<ObjectPool>();

    static std::shared_ptr<Template> MakeTemplate(const char* name) {
        auto t = std::make_shared<Template>();
        // The root is detached and never joins the world, so ObjectCount in these tests counts the
        // spawned copies and not the templates.
        t->root = SceneObject::CreateDetached(name);
        t->root->AddComponent<HookCounter>()->tag = 7;
        return t;
    }
    static HookCounter& Hooks(SceneObject* o) { return *o->GetComponent<HookCounter>(); }
};

TEST_F(PoolFixture, ARecycledCopyIsHandedOutAgainAndStartsOnlyOnce) {
    SceneObject* a = pool.Spawn(stain, {1, 0, 0}, kIdentity);
    SceneObject* b = pool.Spawn(stain, {2, 0, 0}, kIdentity);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(Hooks(a).tag, 7);  // a real copy of the template
    // The frame gives both copies their OnStart before one is recycled. The count of 1 at the end
    // then proves that the second activation did not start it again.
    tw.Frames(1);
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_FALSE(a->ownActive());
    EXPECT_EQ(pool.LiveCopies(stain), std::vector<SceneObject*>{b});
    EXPECT_EQ(pool.IdleCount(stain->Root()), 1);

    Quat turn = AngleAxis(90, {0, 1, 0});
    SceneObject* c = pool.Spawn(stain, {5, 0, 3}, turn);
    EXPECT_EQ(c, a);  // the recycled copy, not a new one
    EXPECT_TRUE(c->activeInTree());
    EXPECT_EQ(c->transform().Position(), Vec3(5, 0, 3));
    EXPECT_LT(Angle(c->transform().Rotation(), turn), 0.01f);
    // The comparison depends on order. The reused copy comes after b, although it was spawned
    // first originally: the list follows the latest spawn.
    EXPECT_EQ(pool.LiveCopies(stain), (std::vector<SceneObject*>{b, c}));
    tw.Frames(2);
    HookCounter& h = Hooks(c);
    EXPECT_EQ(h.creates, 1);
    EXPECT_EQ(h.starts, 1);
    // One enable for the first spawn and one for the reuse, with the single disable from Recycle
    // between them.
    EXPECT_EQ(h.enables, 2);
    EXPECT_EQ(h.disables, 1);
    // Three spawns made two objects, because the third took over a recycled one.
    EXPECT_EQ(tw.world.ObjectCount(), 2u);
}

TEST_F(PoolFixture, EachTemplateKeepsItsOwnCopies) {
    auto other = MakeTemplate("Splash");
    SceneObject* s = pool.Spawn(stain, {}, kIdentity);
    SceneObject* o = pool.Spawn(other, {}, kIdentity);
    pool.Recycle(s);
    SceneObject* o2 = pool.Spawn(other, {}, kIdentity);  // the idle stain is not a splash
    EXPECT_NE(o2, s);
    EXPECT_EQ(pool.LiveCopies(other), (std::vector<SceneObject*>{o, o2}));
    EXPECT_TRUE(pool.LiveCopies(stain).empty());
    EXPECT_EQ(o2->name(), "Splash");
}

TEST_F(PoolFixture, SpawnsUnderAParentAtAWorldPlacement) {
    auto& parent = tw.world.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    SceneObject* a = pool.Spawn(stain, {11, 2, 0}, kIdentity, &parent);
    EXPECT_EQ(a->Parent(), &parent);
    // Spawn takes a world position even under a parent: 11 in the world, less the parent's 10,
    // leaves a local x of 1.
    EXPECT_EQ(a->transform().LocalPosition(), Vec3(1, 2, 0));
    pool.Recycle(a);
    SceneObject* b = pool.Spawn(stain, {3, 0, 0}, kIdentity);  // handed out again at the root
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(b->transform().Position(), Vec3(3, 0, 0));
}

TEST_F(PoolFixture, PrewarmedCopiesWaitInactiveUntilSpawned) {
    pool.Prewarm(stain->Root(), 2);
    EXPECT_EQ(pool.IdleCount(stain->Root()), 2);
    // Idle copies already belong to the world and are counted there, so an unchanged count after
    // Spawn shows that an idle one was used.
    EXPECT_EQ(tw.world.ObjectCount(), 2u);
    SceneObject* a = pool.Spawn(stain, {}, kIdentity);
    EXPECT_EQ(tw.world.ObjectCount(), 2u);  // nothing new was made
    EXPECT_EQ(Hooks(a).creates, 1);         // created at its first activation
    EXPECT_EQ(Hooks(a).enables, 1);
    EXPECT_EQ(pool.IdleCount(stain->Root()), 1);
}

TEST_F(PoolFixture, DestroyedCopiesAndSceneLoadsLeaveTheLists) {
    SceneObject* a = pool.Spawn(stain, {}, kIdentity);
    SceneObject* b = pool.Spawn(stain, {}, kIdentity);
    // One copy is idle and the other destroyed while live, so the empty list below covers both
    // ways of leaving it.
    pool.Recycle(b);
    tw.world.Destroy(a);
    tw.Frames(1);
    EXPECT_TRUE(pool.LiveCopies(stain).empty());

    // The next scene creates nothing, so an object count of 0 can only mean that the old copies
    // are gone.
    tw.world.Scenes().RegisterScene("Next", [](World&) { return true; });
    tw.world.Scenes().LoadScene("Next");
    tw.Frames(1);
    EXPECT_EQ(tw.world.ObjectCount(), 0u);  // pooled copies die with the scene
    EXPECT_EQ(pool.IdleCount(stain->Root()), 0);
    // From here a and b point at dead objects. The pool must have forgotten them too, or this
    // spawn could hand one out.
    SceneObject* c = pool.Spawn(stain, {}, kIdentity);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pool.LiveCopies(stain), std::vector<SceneObject*>{c});
}

TEST_F(PoolFixture, LiveListsStayRightThroughManySpawnsDestroysAndRecycles) {
    // Enough copies for the live list to be swept several times, with destroyed and recycled copies between.
    std::vector<SceneObject*> expected;
    std::vector<SceneObject*> recycled;
    // Destroying is tested first, so i = 31, which fits both patterns, is destroyed. A recycled
    // copy goes out again on the very next spawn, which never recycles, as i % 7 is then 4: the
    // copy from i = 3 is kept at 4, the one from i = 10 is destroyed at 11.
    for (int i = 0; i < 300; ++i) {
        SceneObject* o = pool.Spawn(stain, {float(i), 0, 0}, kIdentity);
        ASSERT_NE(o, nullptr);
        if (i % 5 == 1) {
            tw.world.Destroy(o);
        } else if (i % 7 == 3) {
            ASSERT_TRUE(pool.Recycle(o));
            recycled.push_back(o);
        } else {
            expected.push_back(o);
        }
        // Frames run only on every tenth spawn, so the pool also has to cope with destroyed copies
        // for which no frame has run yet.
        if (i % 10 == 9) tw.Frames(1);
    }
    tw.Frames(1);
    // Each recycled copy was handed out again by a later spawn, so none waits idle.
    EXPECT_EQ(pool.IdleCount(stain->Root()), 0);
    std::vector<SceneObject*> live = pool.LiveCopies(stain);
    for (SceneObject* o : live) EXPECT_TRUE(pool.Owns(o));
    // Both lists are sorted by address because set_difference and binary_search give wrong answers
    // on unsorted ranges.
    std::sort(live.begin(), live.end());
    std::sort(expected.begin(), expected.end());
    // A recycled copy handed out again is live under its old address; a destroyed one is gone.
    std::vector<SceneObject*> missing;
    // Despite its name, this collects live copies that expected does not hold. Only an address
    // that was recycled at some point may appear here.
    std::set_difference(live.begin(), live.end(), expected.begin(), expected.end(), std::back_inserter(missing));
    for (SceneObject* o : missing) EXPECT_NE(std::find(recycled.begin(), recycled.end(), o), recycled.end());
    for (SceneObject* o : expected) EXPECT_TRUE(std::binary_search(live.begin(), live.end(), o));
    // The search above finds an address even if expected holds it twice. The sizes then disagree,
    // so this catches a copy handed out a second time while still in use.
    EXPECT_EQ(live.size(), expected.size() + missing.size());
}

TEST_F(PoolFixture, MisuseIsReportedAndChangesNothing) {
    LogCapture log;
    SceneObject* copy = pool.Spawn(stain, {}, kIdentity);
    auto& stranger = tw.world.CreateObject("Stranger");
    EXPECT_FALSE(pool.Recycle(&stranger));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Stranger\" was not spawned by the pool"));
    EXPECT_TRUE(stranger.ownActive());
    EXPECT_EQ(pool.LiveCopies(stain), std::vector<SceneObject*>{copy});
    EXPECT_TRUE(copy->ownActive());

    EXPECT_TRUE(pool.Recycle(copy));
    // Recycling a copy that is already idle returns false with a warning, not an error. Listing it
    // twice would let two later spawns share one object.
    EXPECT_FALSE(pool.Recycle(copy));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(pool.IdleCount(stain->Root()), 1);  // still one idle copy, not two

    EXPECT_EQ(pool.Spawn(std::shared_ptr<Template>(), {}, kIdentity), nullptr);
    EXPECT_FALSE(pool.Recycle(nullptr));
    // The three errors are the stranger, the empty template and the null object. The repeated
    // Recycle is not among them.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_FALSE(pool.Owns(&stranger));
    // An idle copy still belongs to the pool; ownership does not depend on being live.
    EXPECT_TRUE(pool.Owns(copy));
}

} // namespace
