// Flipbook animation: frames in order at the rate, restarts on showing, stop and play, the state switcher,
// and the checker's choice of animation and rate by movement per physics step.
#include "tests/gameplay/GameplayRig.h"

#include "src/gameplay/AnimationChecker.h"
#include "src/gameplay/FlipbookAnimation.h"
#include "src/gameplay/FlipbookStateManager.h"

using namespace engine;
using namespace game;

namespace {

struct Character : test::TestWorld {
    SceneObject* root = nullptr;
    FlipbookStateManager* manager = nullptr;
    AnimationChecker* checker = nullptr;
    std::vector<FlipbookAnimation*> animations;
    std::vector<std::vector<MeshRenderer*>> frames;

    // Two animations (standing, moving) of `count` frames each; only animation 0 and its frame 0 shown.
    explicit Character(int count = 4) {
        auto o = SceneObject::CreateDetached("Guy");
        manager = o->AddComponent<FlipbookStateManager>();
        checker = o->AddComponent<AnimationChecker>();
        for (int a = 0; a < 2; ++a) {
            auto anim = SceneObject::CreateDetached(a == 0 ? "Standing" : "Moving");
            anim->SetActive(a == 0);
            auto* flip = anim->AddComponent<FlipbookAnimation>();
            frames.emplace_back();
            for (int i = 0; i < count; ++i) {
                auto f = SceneObject::CreateDetached("Frame " + std::to_string(i));
                auto* mr = f->AddComponent<MeshRenderer>();
                mr->SetEnabled(i == 0);
                flip->mr.emplace_back(mr);
                frames.back().push_back(mr);
                anim->AddDetachedChild(std::move(f));
            }
            animations.push_back(flip);
            manager->flipbookAnimations.emplace_back(&o->AddDetachedChild(std::move(anim)));
        }
        root = &world.AddRoot(std::move(o));
    }
    int Shown(int animation) const {
        int shown = -1, count = 0;
        for (size_t i = 0; i < frames[size_t(animation)].size(); ++i)
            if (frames[size_t(animation)][i]->enabled()) shown = int(i), ++count;
        return count == 1 ? shown : -2;  // -2: not exactly one frame shown
    }
    // Frames of 1/60 s until the shown frame changes; returns how many passed.
    int FramesUntilFlip(int animation, int limit = 20) {
        const int was = Shown(animation);
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (Shown(animation) != was) return n;
        }
        return -1;
    }
};

} // namespace

TEST(Flipbook, FramesFollowInOrderAtTheRate) {
    Character guy;
    std::vector<int> seen{guy.Shown(0)};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(guy.FramesUntilFlip(0), 2);  // 30 fps on a 60 Hz loop: each frame shows two loop frames
        seen.push_back(guy.Shown(0));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
    guy.animations[0]->fps = 15;
    guy.FramesUntilFlip(0);  // the wait under way still ends at the old rate
    EXPECT_EQ(guy.FramesUntilFlip(0), 4);
}

TEST(Flipbook, ShowingAgainRestartsAtTheFirstFrameAndRepeatsAreIgnored) {
    Character guy;
    guy.Frames(5);
    ASSERT_NE(guy.Shown(0), 0);
    guy.manager->SetAnimationState(1);
    EXPECT_FALSE(guy.manager->flipbookAnimations[0]->ownActive());
    EXPECT_EQ(guy.Shown(1), 0);
    guy.Frames(3);
    const int moving = guy.Shown(1);
    ASSERT_NE(moving, 0);
    guy.manager->SetAnimationState(1);  // already shown: no restart
    EXPECT_EQ(guy.Shown(1), moving);
    guy.manager->SetAnimationState(2);  // past the end: ignored
    EXPECT_EQ(guy.manager->activeAnimation, 1);
    guy.manager->SetAnimationState(0);
    EXPECT_EQ(guy.Shown(0), 0);
}

TEST(Flipbook, StopShowsOneMoreFrameAndPlayAloneDoesNotRestart) {
    Character guy;
    guy.Frames(1);
    guy.manager->StopAnimation();
    EXPECT_FALSE(guy.animations[1]->playing);  // hidden ones included
    EXPECT_GT(guy.FramesUntilFlip(0), 0);
    const int last = guy.Shown(0);
    EXPECT_EQ(guy.FramesUntilFlip(0, 30), -1);
    guy.manager->PlayAnimation();
    EXPECT_EQ(guy.FramesUntilFlip(0, 30), -1);
    EXPECT_EQ(guy.Shown(0), last);
    guy.animations[0]->StartAnimation();
    EXPECT_EQ(guy.Shown(0), 0);
    EXPECT_EQ(guy.FramesUntilFlip(0), 2);
}

TEST(Flipbook, CheckerSwitchesToStandingAtTheSeventhStillStep) {
    Character guy;
    guy.Frames(1);  // start hooks
    Transform& t = guy.root->transform();
    auto step = [&](float move) {
        t.SetPosition(t.Position() + Vec3(move, 0, 0));
        guy.checker->OnPhysicsStep();
    };
    step(0.06f);  // more than 0.05: moving
    EXPECT_EQ(guy.manager->activeAnimation, 1);
    for (int i = 0; i < 6; ++i) step(0.04f);
    EXPECT_EQ(guy.manager->activeAnimation, 1);
    step(0);
    EXPECT_EQ(guy.manager->activeAnimation, 0);
    step(0.2f);
    EXPECT_EQ(guy.manager->activeAnimation, 1);
}

TEST(Flipbook, FireModeFlipsFastWhileMovingAndBackAtEveryStillStep) {
    Character guy;
    guy.Frames(1);
    Transform& t = guy.root->transform();
    guy.checker->FireMode();
    EXPECT_FLOAT_EQ(guy.animations[0]->fps, 120);
    EXPECT_FLOAT_EQ(guy.animations[1]->fps, 120);
    t.SetPosition({1, 0, 0});
    guy.checker->OnPhysicsStep();
    EXPECT_FLOAT_EQ(guy.animations[1]->fps, 120);
    guy.checker->OnPhysicsStep();
    EXPECT_FLOAT_EQ(guy.animations[1]->fps, 30);
    guy.animations[1]->fps = 60;
    guy.checker->OnPhysicsStep();  // fire mode stays on: every still step sets 30 again
    EXPECT_FLOAT_EQ(guy.animations[1]->fps, 30);
}

TEST(Flipbook, FireModeBeforeTheCheckerStartsOnlyMarksIt) {
    Character guy;  // live, start hooks not yet run: no state manager found yet
    guy.checker->FireMode();
    EXPECT_TRUE(guy.checker->OnFire());
    EXPECT_FLOAT_EQ(guy.animations[0]->fps, 30);
}
