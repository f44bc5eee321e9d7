// The follow camera: offsets, the x lock, looking at the target, and the one-second turn.
#include "src/presentation/CamFollow.h"

#include "engine/math/Rotation.h"
#include "engine/math/Vector.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using engine::Vec3;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Follow : ::testing::Test {
    test::TestWorld tw;
    engine::SceneObject* target = nullptr;
    engine::SceneObject* camera = nullptr;

    // Fields must be in place before the hooks run, as a scene file would have them.
    CamFollow* Make(Vec3 cameraPos, auto configure) {
        target = &tw.world.CreateObject("Target");
        auto cam = engine::SceneObject::CreateDetached("Camera");
        cam->transform().SetPosition(cameraPos);
        auto* follow = cam->AddComponent<CamFollow>();
        follow->target = target;
        follow->smoothTime = 0.05f;
        configure(*follow);
        camera = &tw.world.AddRoot(std::move(cam));
        return follow;
    }
};

} // namespace

TEST_F(Follow, KeepsTheMeasuredOffsetOrTheManualOne) {
    CamFollow* measured = Make({1, 5, -10}, [](CamFollow&) {});
    EXPECT_EQ(CamFollow::Instance.Get(), measured);
    tw.Frames(1);
    ExpectNear(measured->Offset(), {1, 5, -10});
    target->transform().SetPosition({0, 0, 20});
    tw.Seconds(2);
    ExpectNear(camera->transform().Position(), {1, 5, 10});

    CamFollow* manual = Make({50, 50, 50}, [](CamFollow& f) { f.offsetManuel = {0, 3, -4}; });
    EXPECT_EQ(CamFollow::Instance.Get(), manual);  // the one created last
    tw.Frames(1);
    ExpectNear(manual->Offset(), {0, 3, -4});
}

TEST_F(Follow, LockXHoldsTheCamerasXAndTheLookPoint) {
    CamFollow* follow = Make({2, 5, -10}, [](CamFollow& f) {
        f.lockX = true;
        f.lookAtTarget = true;
        f.lookOffset = {1, 0, 0};
    });
    tw.Frames(1);
    for (int i = 1; i <= 30; ++i) {
        target->transform().SetPosition({0.5f * float(i), 0, 0.2f * float(i)});
        tw.Frames(1);
        EXPECT_NEAR(camera->transform().Position().x, 2, 1e-4f);
    }
    tw.Seconds(2);
    // The look point's x is the initial x - offset x + look offset x = 2 - 2 + 1.
    const Vec3 lookPoint{1, 0, target->transform().Position().z};
    ExpectNear(camera->transform().Forward(), glm::normalize(lookPoint - camera->transform().Position()));
    EXPECT_NEAR(follow->InitialPosition().x, 2, 1e-6f);
}

TEST_F(Follow, TurnSwingsOffsetAndRotationTogetherOverOneSecond) {
    CamFollow* follow = Make({0, 5, -10}, [](CamFollow&) {});
    tw.Frames(1, 0.02f);
    // Looking down, so that turning about the world's vertical and about the camera's own differ.
    camera->transform().SetRotation(engine::Euler({30, 0, 0}));
    const engine::Quat startRotation = camera->transform().Rotation();
    const engine::Quat turn = engine::Euler({0, 90, 0});

    follow->TurnCamera({0, 0, 1}, {1, 0, 0});
    tw.Frames(24, 0.02f);  // 25 physics steps of 0.02 s: half way
    // Half way along the great circle: the length kept, the direction 45 degrees round the vertical.
    EXPECT_NEAR(glm::length(follow->Offset()), glm::length(Vec3(0, 5, -10)), 1e-3f);
    EXPECT_NEAR(engine::SignedAngle({0, 0, -1}, {follow->Offset().x, 0, follow->Offset().z}, {0, 1, 0}), 45, 0.1f);
    EXPECT_NEAR(engine::Angle(camera->transform().Rotation(), startRotation), 45, 0.1f);

    tw.Frames(30, 0.02f);
    ExpectNear(follow->Offset(), {-10, 5, 0});
    EXPECT_NEAR(engine::Angle(camera->transform().Rotation(), turn * startRotation), 0, 0.01f);
    tw.Seconds(2, 0.02f);
    ExpectNear(camera->transform().Position(), {-10, 5, 0}, 1e-2f);  // the follow used the turned offset
}

TEST_F(Follow, TurnWithEqualDirectionsOrWhileNotFollowingChangesNothing) {
    CamFollow* follow = Make({0, 5, -10}, [](CamFollow&) {});
    tw.Frames(1, 0.02f);
    follow->TurnCamera({0, 0, 1}, {0, 0, 1});
    tw.Seconds(1.5f, 0.02f);
    ExpectNear(follow->Offset(), {0, 5, -10});

    follow->isFollowing = false;
    follow->TurnCamera({0, 0, 1}, {1, 0, 0});
    target->transform().SetPosition({4, 0, 4});
    tw.Seconds(1.5f, 0.02f);
    ExpectNear(follow->Offset(), {0, 5, -10});
    ExpectNear(camera->transform().Position(), {0, 5, -10});  // frozen where it was
}
