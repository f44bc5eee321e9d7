// The field-of-view fit to the screen's shape, and the depth switch.
#include "src/presentation/CameraDepthSwitch.h"
#include "src/presentation/PerspCamScaler.h"

#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

struct Scaler : ::testing::Test {
    engine::LogCapture quiet;  // the screen width line
    test::TestWorld tw;
    // The screen size is set first and the camera is built detached, so that everything is in
    // place when the single frame at the end runs the scaler's start.
    engine::Camera* MakeCamera(engine::Vec2 screen, float maxRatio, float fieldOfView = 40) {
        engine::Ui::SetScreenSize(screen);
        auto o = engine::SceneObject::CreateDetached("Camera");
        auto* cam = o->AddComponent<engine::Camera>();
        cam->fieldOfView = fieldOfView;
        auto* s = o->AddComponent<PerspCamScaler>();
        s->baseSize = {1080, 1920};
        s->minRatio = 0.1f;
        s->maxRatio = maxRatio;
        tw.world.AddRoot(std::move(o));
        tw.Frames(1);
        return cam;
    }
};

} // namespace

TEST_F(Scaler, FieldOfViewFollowsTheScreensShapeWithinTheClamps) {
    struct Case { engine::Vec2 screen; float maxRatio; float factor; };
    // The factor is the screen's height over width, clamped to the two ratios, divided by the
    // reference's 1920 / 1080. For 1080 x 2340 that is 2.1667 / 1.7778 = 1.21875, so 40 degrees
    // become 48.75. With the ratio capped at 1.1 it is 1.1 / 1.7778 = 0.61875.
    const Case cases[] = {
        {{1080, 2340}, 2.5f, 1.21875f},  // taller than the reference: wider view
        {{1080, 2340}, 1.1f, 0.61875f},  // the default upper clamp
        {{1080, 1920}, 2.5f, 1.0f},      // the reference shape keeps the camera's view
        {{540, 960}, 2.5f, 1.0f},        // only the shape matters
        {{2000, 100}, 2.5f, 0.05625f},   // the lower clamp of 0.1
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, because several share the width 1080 and an earlier
        // case's line would otherwise satisfy the check.
        engine::LogCapture log;
        engine::Camera* cam = MakeCamera(c.screen, c.maxRatio);
        EXPECT_NEAR(cam->fieldOfView, 40 * c.factor, 1e-3f) << c.screen.x << " x " << c.screen.y;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, std::to_string(int(c.screen.x))));
        tw.world.DestroyNow(&cam->sceneObject());
    }
}

TEST_F(Scaler, ActsOnlyAtStart) {
    engine::Camera* cam = MakeCamera({1080, 1920}, 2.5f);
    engine::Ui::SetScreenSize({1080, 2340});
    // A scaler that kept following the screen would reach 48.75 here.
    tw.Frames(3);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
}

TEST_F(Scaler, DepthSwitchAsksForTheDepthTexture) {
    auto& o = tw.world.CreateObject("Camera");
    auto* cam = o.AddComponent<engine::Camera>();
    o.AddComponent<CameraDepthSwitch>();
    // Attaching the component changes nothing yet; the switch happens during the first frame.
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::None);
    tw.Frames(1);
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::Depth);
}
