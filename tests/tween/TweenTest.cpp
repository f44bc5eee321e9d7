// Tweens in a running world: what they move, when, how loops and cancels behave, and how they end.
#include "tests/support/TestWorld.h"

#include "engine/core/Log.h"
#include "engine/math/Rotation.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 0.125f;  // exact in binary, so times add up without round-off

// Compares each axis by itself, so a failure shows which one is off.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Keeps a value for setter tweens and lets the test end its life.
class Holder : public Component {
    TOPPLE_COMPONENT(Holder)
public:
    static void Describe(TypeInfo<Holder>&) {}
    float value = 0;
};
TOPPLE_REGISTER_COMPONENT(Holder)

// Starts a tween from its frame hook, once, to show the clock of a tween made inside a frame.
class StartsTween : public Component {
    TOPPLE_COMPONENT(StartsTween)
public:
    static void Describe(TypeInfo<StartsTween>&) {}
    int id = 0;
    // The hook runs every frame; the stored id, which is above 0 once a tween has started, keeps
    // it from starting another.
    void OnFrame() override {
        if (!id) id = Tween::MoveLocalX(sceneObject(), 1, 0.5f, {.ease = Ease::Linear}).Id();
    }
};
TOPPLE_REGISTER_COMPONENT(StartsTween)

struct TweenFixture : ::testing::Test {
    // The world has to stay the first member: the two references below are initialised from it, in
    // order of declaration. Because obj is a child of parent, moving, scaling or destroying the
    // parent affects it too.
    test::TestWorld tw;
    SceneObject& parent = tw.world.CreateObject("Parent");
    SceneObject& obj = tw.world.CreateObject("Obj", &parent);
    // Rounds to whole frames of kDt, so times should be multiples of 0.125: Run(0.25f) is 2
    // frames, while Run(0.1f) would also play a full 0.125 s.
    void Run(float seconds) { tw.Frames(int(seconds / kDt + 0.5f), kDt); }
};

TEST_F(TweenFixture, EachTransformPropertyMovesItsOwnValue) {
    // The parent is moved and scaled, so world and local values differ.
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale(Vec3(2));
    struct Case {
        const char* name;
        std::function<Tween(SceneObject&)> start;
        std::function<Vec3(Transform&)> read;
        Vec3 half, end;
    };
    // World values follow from the parent as 10 + 2 * local x, and 2 * local for y and z.
    // MoveLocalZ is read in world space on purpose: a local -4 must show up as -8.
    const Case cases[] = {
        {"Move", [](SceneObject& o) { return Tween::Move(o, {14, 4, 0}, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.Position(); }, {12, 2, 0}, {14, 4, 0}},
        {"MoveLocal", [](SceneObject& o) { return Tween::MoveLocal(o, {2, 2, 0}, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.LocalPosition(); }, {1, 1, 0}, {2, 2, 0}},
        {"MoveY", [](SceneObject& o) { return Tween::MoveY(o, 4, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.Position(); }, {10, 2, 0}, {10, 4, 0}},
        {"MoveX", [](SceneObject& o) { return Tween::MoveX(o, 14, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.Position(); }, {12, 0, 0}, {14, 0, 0}},
        {"MoveLocalY", [](SceneObject& o) { return Tween::MoveLocalY(o, 4, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.LocalPosition(); }, {0, 2, 0}, {0, 4, 0}},
        {"MoveLocalZ", [](SceneObject& o) { return Tween::MoveLocalZ(o, -4, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.Position(); }, {10, 0, -4}, {10, 0, -8}},
        {"Scale", [](SceneObject& o) { return Tween::Scale(o, {3, 1, 5}, 1, {.ease = Ease::Linear}); },
         [](Transform& t) { return t.LocalScale(); }, {2, 1, 3}, {3, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same pose, since the one before has left the object at its end
        // value.
        obj.transform().SetLocalPosition({0, 0, 0});
        obj.transform().SetLocalScale({1, 1, 1});
        bool done = false;
        c.start(obj).OnComplete([&] { done = true; });
        Run(0.5f);
        ExpectVec(c.read(obj.transform()), c.half);
        EXPECT_FALSE(done);
        Run(0.5f);
        ExpectVec(c.read(obj.transform()), c.end);
        EXPECT_TRUE(done);
    }
}

TEST_F(TweenFixture, AnAxisTweenLeavesTheOtherAxesToOthers) {
    Tween::MoveY(obj, 2, 1, {.ease = Ease::Linear});
    Run(0.5f);
    // Passing the current y back in leaves the tweened axis untouched, so a wrong x or z at the
    // end can only come from the tween writing more than y.
    obj.transform().SetPosition({3, obj.transform().Position().y, 7});  // someone else moves x and z
    Run(0.5f);
    ExpectVec(obj.transform().Position(), {3, 2, 7});
}

TEST_F(TweenFixture, DefaultEaseIsOutQuad) {
    Tween::MoveLocalX(obj, 1, 1);
    // A quarter of the way OutQuad is at 1 - 0.75 * 0.75 = 0.4375, far enough from a linear 0.25
    // to tell the two apart.
    Run(0.25f);
    EXPECT_NEAR(obj.transform().LocalPosition().x, EaseValue(Ease::OutQuad, 0.25f), 1e-5f);
    EXPECT_EQ(TweenOptions{}.ease, Ease::OutQuad);
}

TEST_F(TweenFixture, DelayHoldsTheStartUntilTheTweenBegins) {
    bool done = false;
    int id = Tween::MoveLocalX(obj, 10, 1, {.ease = Ease::Linear, .delay = 0.5f, .onComplete = [&] { done = true; }}).Id();
    Run(0.25f);
    EXPECT_EQ(obj.transform().LocalPosition().x, 0);
    EXPECT_TRUE(Tween::IsRunning(id));  // waiting counts as running
    obj.transform().SetLocalPosition({6, 0, 0});  // changed during the delay: the tween starts from here
    // The first 0.25 s uses up the delay and the other 0.5 s is half the tween, so x is halfway
    // from 6 to 10, at 8.
    Run(0.75f);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 6 + (10 - 6) * 0.5f, 1e-4f);
    Run(0.5f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Tween::IsRunning(id));
    EXPECT_EQ(obj.transform().LocalPosition().x, 10);
}

TEST_F(TweenFixture, TimeLeftOverFromADelayCountsTowardsTheTween) {
    Tween::MoveLocalX(obj, 1, 1, {.ease = Ease::Linear, .delay = 0.1f});
    tw.world.RunFrame(0.25f);  // 0.1 of delay, then 0.15 of tween
    EXPECT_NEAR(obj.transform().LocalPosition().x, 0.15f, 1e-5f);
}

TEST_F(TweenFixture, SetFromOverridesTheCurrentValue) {
    obj.transform().SetLocalScale(Vec3(5));
    // Without SetFrom the scale would start at 5 and be 3 at half time; starting from 0 it is 0.5.
    Tween::Scale(obj, Vec3(1), 1, {.ease = Ease::Linear}).SetFrom(Vec3(0));
    Run(0.5f);
    ExpectVec(obj.transform().LocalScale(), Vec3(0.5f));
}

TEST_F(TweenFixture, PingPongGoesThereAndBackPerCycle) {
    int completions = 0;
    // The duration is that of one leg, so a cycle takes 1 s and two cycles 2 s, which the eight
    // samples below cover exactly.
    Tween::MoveLocalY(obj, 2, 0.5f, {.ease = Ease::Linear, .loop = LoopType::PingPong, .loops = 2})
        .OnComplete([&] { ++completions; });
    const float expected[] = {1, 2, 1, 0, 1, 2, 1, 0};  // every 0.25 s
    for (float y : expected) {
        Run(0.25f);
        EXPECT_NEAR(obj.transform().LocalPosition().y, y, 1e-4f);
    }
    EXPECT_EQ(completions, 1);
    // Extra time after the end must neither call the completion again nor move the object.
    Run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(obj.transform().LocalPosition().y, 0, 1e-6f);
}

TEST_F(TweenFixture, RestartLoopsJumpBackToTheStart) {
    int completions = 0;
    // The setters act on a tween that has already started; three runs of 0.5 s end at 1.5 s.
    Tween::MoveLocalY(obj, 2, 0.5f, {.ease = Ease::Linear}).SetLoopRestart(3).OnComplete([&] { ++completions; });
    Run(0.75f);  // 1.5 cycles in
    EXPECT_NEAR(obj.transform().LocalPosition().y, 1, 1e-4f);
    // Now at 1.25 s, halfway through the third run, so the value is the same as before.
    Run(0.5f);
    EXPECT_NEAR(obj.transform().LocalPosition().y, 1, 1e-4f);
    EXPECT_EQ(completions, 0);
    // The last run stays on its target instead of jumping back to 0 once more.
    Run(0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.transform().LocalPosition().y, 2);
}

TEST_F(TweenFixture, ForeverLoopNeverCompletesAndSurvivesLongFrames) {
    bool done = false;
    int id = Tween::MoveLocalY(obj, 1, 0.5f, {.ease = Ease::Linear}).SetLoopPingPong().OnComplete([&] { done = true; }).Id();
    // A hundred full cycles, which bring y back to 0 before the long frame.
    Run(100);
    // The world limits how much time one frame may pass on, so the limit is raised to let the long
    // frame through whole.
    tw.world.time().maximumDeltaTime = 1000;
    tw.world.RunFrame(500.25f);  // a thousand legs in one step, then a quarter of a forward leg
    EXPECT_TRUE(Tween::IsRunning(id));
    EXPECT_FALSE(done);
    EXPECT_NEAR(obj.transform().LocalPosition().y, 0.5f, 1e-3f);
}

TEST_F(TweenFixture, CancelStopsWhereItIsWithoutCompletion) {
    bool done = false;
    int id = Tween::MoveLocalY(obj, 4, 1, {.ease = Ease::Linear}).OnComplete([&] { done = true; }).Id();
    Run(0.5f);
    // The result tells whether a running tween was stopped, which is why the second call with the
    // same id gives false.
    EXPECT_TRUE(Tween::Cancel(id));
    EXPECT_FALSE(Tween::IsRunning(id));
    EXPECT_FALSE(Tween::Cancel(id));  // already stopped
    Run(1);
    EXPECT_FALSE(done);
    EXPECT_NEAR(obj.transform().LocalPosition().y, 2, 1e-4f);
    // The manager must also have let go of the cancelled tween, not just stopped moving it.
    EXPECT_EQ(tw.world.System<TweenManager>().Count(), 0);
}

TEST_F(TweenFixture, IdsAreUniqueForTheRunAndIsRunningFollowsTheTween) {
    int a = Tween::MoveLocalX(obj, 1, 0.25f).Id();
    int b = Tween::MoveLocalY(obj, 1, 0.5f).Id();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_TRUE(Tween::IsRunning(a) && Tween::IsRunning(b));
    // Enough for the first tween to end, but only half of the second.
    Run(0.25f);
    EXPECT_FALSE(Tween::IsRunning(a));
    EXPECT_TRUE(Tween::IsRunning(b));
    // 0 is the id of a tween that could not be started, so it must never count as running.
    EXPECT_FALSE(Tween::IsRunning(0));
    EXPECT_FALSE(Tween::IsRunning(b + 1000));
    int c;
    {
        test::TestWorld other;  // another world carries on the same numbering
        auto& o = other.world.CreateObject("O");
        c = Tween::MoveLocalX(o, 1, 1).Id();
        EXPECT_GT(c, b);
    }
    // The other world is gone by now, so this one is made current before another tween is started.
    tw.world.MakeCurrent();
    EXPECT_GT(Tween::MoveLocalX(obj, 1, 1).Id(), c);
}

TEST_F(TweenFixture, CancelAllStopsOnlyThatObjectsTweens) {
    auto& other = tw.world.CreateObject("Other");
    auto* holder = obj.AddComponent<Holder>();
    int mine1 = Tween::MoveLocalX(obj, 1, 1).Id();
    // This tween belongs to a component, not to the object itself, yet it must be among the 2 that
    // CancelAll stops.
    int mine2 = Tween::Value(holder, 0, 1, 1, [holder](float v) { holder->value = v; }).Id();  // owned by its component
    int theirs = Tween::MoveLocalX(other, 1, 1).Id();
    EXPECT_EQ(Tween::CancelAll(obj), 2);
    EXPECT_FALSE(Tween::IsRunning(mine1) || Tween::IsRunning(mine2));
    EXPECT_TRUE(Tween::IsRunning(theirs));
}

TEST_F(TweenFixture, PunchSwellsTowardsTheTargetAndSettlesBack) {
    obj.transform().SetLocalScale(Vec3(2));
    bool done = false;
    Tween::Scale(obj, Vec3(3), 0.5f, {.ease = Ease::Punch}).OnComplete([&] { done = true; });
    float peak = 0;
    // Four steps of 1/64 s cover the first eighth of the 0.5 s duration, where the swell lies. A
    // single kDt frame would jump to a quarter and could miss the peak.
    for (int i = 0; i < 4; ++i) {
        tw.world.RunFrame(1 / 64.0f);
        peak = std::max(peak, obj.transform().LocalScale().x);
    }
    // The scale goes from 2 towards 3, so this asks for at least nine tenths of the way.
    EXPECT_GT(peak, 2.9f);
    Run(0.5f);
    EXPECT_TRUE(done);
    // A punch ends where it began, at 2, not at the target of 3.
    ExpectVec(obj.transform().LocalScale(), Vec3(2), 1e-5f);
}

TEST_F(TweenFixture, ATweenOfADestroyedObjectEndsSilently) {
    bool done = false;
    int id = Tween::MoveLocalY(obj, 4, 1).OnComplete([&] { done = true; }).Id();
    auto* holder = parent.AddComponent<Holder>();
    // The setter keeps the bare address of the field, so one call after the holder has died would
    // be a write that ASan reports.
    float* value = &holder->value;
    int owned = Tween::Value(holder, 0, 1, 1, [value](float v) { *value = v; }).Id();
    Run(0.25f);
    tw.world.Destroy(&parent);  // takes obj and the holder with it
    // One frame lets the manager find that the targets are gone.
    Run(0.125f);
    EXPECT_FALSE(Tween::IsRunning(id));
    EXPECT_FALSE(Tween::IsRunning(owned));  // the setter would write into freed memory; ASan checks it never runs
    Run(1);
    EXPECT_FALSE(done);
    EXPECT_EQ(tw.world.System<TweenManager>().Count(), 0);
}

TEST_F(TweenFixture, SetterTweensReadAtBeginAndWriteEveryFrame) {
    auto* h = obj.AddComponent<Holder>();
    h->value = 4;
    Vec3 v3{0};
    Color col = Color::Black();
    // The start value comes from the getter when the delay is over, not when the tween is made.
    Tween::Value(h, [h] { return h->value; }, [h](float v) { h->value = v; }, 8, 1, {.ease = Ease::Linear, .delay = 0.5f});
    // A null owner is allowed here: the tween then runs without being tied to an object.
    Tween::ValueVec3(nullptr, Vec3(0), Vec3(2, 4, 6), 1, [&](Vec3 v) { v3 = v; }, {.ease = Ease::Linear});
    Tween::ValueColor(h, Color::Black(), Color(1, 0.5f, 0, 0), 1, [&](Color c) { col = c; }, {.ease = Ease::Linear});
    Run(0.25f);
    h->value = 6;  // read when the delayed tween begins
    Run(0.25f);
    // At 0.5 s the delay has just ended and the tween has not moved yet. A start value read too
    // early would have put 4 back.
    EXPECT_EQ(h->value, 6);
    ExpectVec(v3, {1, 2, 3});
    EXPECT_NEAR(col.g, 0.25f, 1e-5f);
    EXPECT_NEAR(col.a, 0.5f, 1e-5f);
    Run(0.5f);
    // Halfway from 6 to 8; starting from the old 4 it would be 6.
    EXPECT_NEAR(h->value, 7, 1e-4f);
}

TEST_F(TweenFixture, RotationAboutALocalOrAWorldAxis) {
    // The start pose is turned so that local and world y differ; with an upright object a mix-up
    // of the two spaces would go unnoticed.
    for (Space space : {Space::Self, Space::World}) {
        obj.transform().SetLocalRotation(Euler({0, 0, 90}));  // local y now lies along world -x
        Tween::RotateAround(obj, {0, 1, 0}, 90, 1, space, {.ease = Ease::Linear});
        Run(0.5f);
        // A detached object is turned by Transform::Rotate in two steps of 45 degrees, which gives
        // the expected pose at half time and at the end without using the tween code.
        auto expected = SceneObject::CreateDetached("Expected");  // turned step by step by the transform itself
        Transform& e = expected->transform();
        e.SetLocalRotation(Euler({0, 0, 90}));
        e.Rotate({0, 1, 0}, 45, space);
        EXPECT_LT(Angle(obj.transform().LocalRotation(), e.LocalRotation()), 0.01f);
        Run(0.5f);
        e.Rotate({0, 1, 0}, 45, space);
        EXPECT_LT(Angle(obj.transform().LocalRotation(), e.LocalRotation()), 0.01f);
    }
    // A ping-pong swing comes back to where it started.
    obj.transform().SetLocalRotation(Euler({65, 180, 90}));
    // One cycle is a leg out and a leg back, 1 s in all. The swing stays below 180 degrees, so the
    // angle to the start pose equals the angle turned.
    Tween::RotateAround(obj, {0, -1, 0}, 115, 0.5f, Space::Self).SetLoopPingPong(1);
    Run(0.5f);
    EXPECT_NEAR(Angle(obj.transform().LocalRotation(), Euler({65, 180, 90})), 115, 0.01f);
    Run(0.5f);
    EXPECT_LT(Angle(obj.transform().LocalRotation(), Euler({65, 180, 90})), 0.01f);
}

TEST_F(TweenFixture, GameTimeTweensFollowTheTimeScaleRealTimeOnesDoNot) {
    auto& b = tw.world.CreateObject("B");
    Tween::MoveLocalX(obj, 1, 1, {.ease = Ease::Linear});
    Tween::MoveLocalX(b, 1, 1, {.ease = Ease::Linear}).SetRealTime();
    Time::SetTimeScale(0.5f);
    // At half speed 1 s of real time is 0.5 s of game time, so the first tween is half done while
    // the real-time one has finished.
    Run(1);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.transform().LocalPosition().x, 1, 1e-5f);
    Time::SetTimeScale(0);
    // With a scale of 0 game time stands still, so the first tween has to hold its place.
    Run(0.5f);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenFixture, ATweenMadeInsideAFrameStartsItsClockThere) {
    auto* s = obj.AddComponent<StartsTween>();
    tw.world.RunFrame(kDt);  // made in this frame's frame hook: no time has passed for it yet
    EXPECT_TRUE(Tween::IsRunning(s->id));
    EXPECT_EQ(obj.transform().LocalPosition().x, 0);
    // Two frames are half of the 0.5 s tween. Had the frame that made it counted as well, x would
    // be 0.75.
    Run(0.25f);
    EXPECT_NEAR(obj.transform().LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenFixture, CompletionCanCancelAndStartTweens) {
    // A stack that slides: each slide removes its own id from the list when done; a new hit cancels the
    // slides still running and starts a new one from where the piece is.
    std::vector<int> active;
    auto slide = [&](float y) {
        // The completion needs the tween's own id, which is known only after the tween is made, so
        // both share an int that is filled in afterwards. That is early enough, because the
        // completion runs in a later frame.
        auto id = std::make_shared<int>();
        *id = Tween::MoveY(obj, y, 0.5f, {.ease = Ease::Linear}).OnComplete([this, &active, id] {
            std::erase(active, *id);
            Tween::MoveX(obj, 1, 0.25f, {.ease = Ease::Linear});  // chained from the completion
        }).Id();
        active.push_back(*id);
        return *id;
    };
    int first = slide(4);
    Run(0.25f);
    // Cancelling does not call the completion, so nothing is erased from the list while this loop
    // walks over it.
    for (int id : active)
        if (Tween::IsRunning(id)) Tween::Cancel(id);
    EXPECT_NEAR(obj.transform().Position().y, 2, 1e-4f);
    // The new slide starts from y = 2, where the cancelled one stopped, so half its time brings it
    // to 1.
    slide(0);
    Run(0.25f);
    EXPECT_NEAR(obj.transform().Position().y, 1, 1e-4f);
    Run(0.25f);
    EXPECT_EQ(active, std::vector<int>{first});  // the cancelled slide stays listed, the finished one is gone
    EXPECT_EQ(obj.transform().Position().x, 0);   // the chained tween starts with the next frame
    // The chained move lasts 0.25 s, so two frames finish it.
    Run(0.25f);
    EXPECT_EQ(obj.transform().Position().x, 1);
}

TEST_F(TweenFixture, MisuseIsOneLineAndASafeResult) {
    LogCapture log;
    // A setter chained onto a tween that could not start must do no harm, so call chains need no
    // check in between.
    Tween t = Tween::Scale(static_cast<SceneObject*>(nullptr), Vec3(1), 1).SetEase(Ease::OutBack);
    EXPECT_EQ(t.Id(), 0);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no target object"));

    bool done = false;
    Tween::MoveLocalX(obj, 5, -1).OnComplete([&] { done = true; });  // a negative duration runs as 0
    Tween::MoveLocalY(obj, 5, 0, {.loop = LoopType::PingPong, .loops = kForever});
    // One error is already there from the missing target, so the two bad durations add one error
    // and one warning between them.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    // A single frame must finish both, even the endless loop: with no duration it could otherwise
    // go round for ever.
    Run(kDt);
    EXPECT_TRUE(done);
    EXPECT_EQ(obj.transform().LocalPosition().x, 5);
    EXPECT_EQ(obj.transform().LocalPosition().y, 0);  // there and back at once
    EXPECT_EQ(tw.world.System<TweenManager>().Count(), 0);
}

} // namespace
