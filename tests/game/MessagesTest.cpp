// Floating messages over time: grow, drift, shrink, destroy; praise and world-position texts.
#include "tests/game/GameFlowRig.h"

#include "engine/render/Camera.h"

#include "engine/ui/Ui.h"
#include "src/game/CanvasMessageText.h"
#include "src/game/WorldPosCanvasText.h"

#include <gtest/gtest.h>

using game::CanvasHandler;

namespace {

// Plays floating texts frame by frame and checks their scale and position at chosen moments of
// game time. Each test notes the start time right before it creates a text, then runs frames up to
// offsets that fall inside the growth, the full-size span or the shrink, or after the end. Texts
// are held through references that turn false once the object is destroyed, which is how the tests
// see a life end. SetUp runs one frame, so the canvas has started before a test uses it.
struct Messages : ::testing::Test, test::GameFlowRig {
    CanvasHandler* canvas = nullptr;
    void SetUp() override {
        canvas = test::BuildLevelCanvas(world);
        Frames(1);
    }
    double Now() const { return world.time().time; }
    // Runs frames until `seconds` of game time have passed since `start`.
    void Until(double start, double seconds) {
        while (Now() - start < seconds - 1e-6) world.RunFrame(1.0f / 60);
    }
};

// Reads x alone, so it stands for the whole scale only while the axes are scaled alike.
float ScaleOf(const engine::Ref<engine::SceneObject>& o) { return o->transform().LocalScale().x; }

TEST_F(Messages, ACanvasMessageGrowsDriftsShrinksAndIsGone) {
    const double t0 = Now();
    canvas->DisplayUIMessage({0, 0, 0}, "Hi", {0.1f, 0, 0});  // defaults: size 1, life 1, 0.3, 0.3, 0.2
    engine::Ref<engine::SceneObject> m = &canvas->UIMessagePoint->sceneObject().Child(0);
    auto* rect = m->GetComponent<engine::RectTransform>();
    EXPECT_EQ(ScaleOf(m), 0);
    Until(t0, 0.15);
    EXPECT_GT(ScaleOf(m), 0.2f);
    EXPECT_LT(ScaleOf(m), 1);
    EXPECT_GT(rect->AnchoredPosition().x, 0) << "drifting";
    EXPECT_LT(rect->AnchoredPosition().x, 100);
    // Growth and move both take 0.3 s, so both are done. The move of 0.1 ends at 100 on the
    // canvas, a factor of 1000.
    Until(t0, 0.5);
    EXPECT_FLOAT_EQ(ScaleOf(m), 1);
    EXPECT_NEAR(rect->AnchoredPosition().x, 100, 1e-3f) << "arrived after the move time";
    // The shrink starts at life minus growth time, 1 - 0.3 = 0.7 s, and takes 0.2 s.
    Until(t0, 0.68);
    EXPECT_FLOAT_EQ(ScaleOf(m), 1) << "full size until the shrink at 0.7 s";
    Until(t0, 0.8);
    ASSERT_TRUE(m);
    EXPECT_GT(ScaleOf(m), 0);
    EXPECT_LT(ScaleOf(m), 1);
    Until(t0, 0.95);
    EXPECT_FALSE(m) << "destroyed once the shrink is done, at 0.9 s";
}

TEST_F(Messages, ALifeShorterThanTheGrowthShrinksAtOnce) {
    const double t0 = Now();
    // Size 2, life 0.1 s, move and growth 0.3 s, shrink 0.2 s. Life minus growth is 0.1 - 0.3 =
    // -0.2, so the shrink has no wait and ends at about 0.2 s.
    canvas->DisplayUIMessage({0, 0, 0}, "Quick", {0, 0, 0}, 2, 0.1f, 0.3f, 0.3f, 0.2f);
    engine::Ref<engine::SceneObject> m = &canvas->UIMessagePoint->sceneObject().Child(0);
    float largest = 0;
    while (m && Now() - t0 < 0.5) {
        world.RunFrame(1.0f / 60);
        // The frame just run may have destroyed the message, so it is checked again before its
        // scale is read.
        if (m) largest = std::max(largest, ScaleOf(m));
    }
    EXPECT_FALSE(m);
    EXPECT_LE(Now() - t0, 0.25) << "gone after the scale-out time, started at once";
    EXPECT_LT(largest, 2) << "never reached its full size";
}

TEST_F(Messages, AWorldMessageDriftsAndAlwaysFacesTheCamera) {
    auto& camera = world.CreateObject("Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPosition({0, 5, -10});
    const double t0 = Now();
    canvas->DisplayWorldMessage({1, 0, 0}, "+2", false, {0, 3, 0}, 3, 1.0f, 0.6f, 0.2f, 0.1f);
    engine::Ref<engine::SceneObject> m = &world.FindComponents<game::MessageWorld>()[0]->sceneObject();
    auto facing = [&] {
        const engine::Vec3 to = glm::normalize(camera.transform().Position() - m->transform().Position());
        // Both vectors have length 1, so the result is the cosine of the angle between them: 1
        // means the message's forward axis points straight at the camera.
        return glm::dot(m->transform().Forward(), to);
    };
    world.RunFrame(1.0f / 60);
    EXPECT_NEAR(facing(), 1, 1e-4f) << "faces the camera from its first frame";
    // Moving the camera mid-life shows that the message keeps turning towards it, not just when it
    // is created.
    camera.transform().SetPosition({8, 2, -3});
    Until(t0, 0.3);
    EXPECT_NEAR(facing(), 1, 1e-4f);
    EXPECT_FLOAT_EQ(ScaleOf(m), 3);
    Until(t0, 0.65);
    ASSERT_TRUE(m);
    // The 0.6 s move is over, and its offset counts in world units: y went from 0 to 3, x stayed
    // at 1.
    EXPECT_NEAR(m->transform().Position().y, 3, 1e-3f);
    EXPECT_NEAR(m->transform().Position().x, 1, 1e-5f);
    Until(t0, 0.95);
    EXPECT_FALSE(m) << "life 1 with a 0.2 s growth: shrinks from 0.8 s, gone at 0.9 s";
}

std::shared_ptr<engine::Template> TextTemplate(engine::Vec3 scale) {
    auto t = std::make_shared<engine::Template>();
    t->name = "Text";
    t->root = engine::SceneObject::CreateDetached("Text");
    t->root->AddComponent<engine::RectTransform>();
    t->root->AddComponent<engine::TextLabel>();
    // This scale is the full size of a praise text: with 2, it starts at 0.2 and grows back to 2.
    t->root->transform().SetLocalScale(scale);
    return t;
}

TEST_F(Messages, PraiseTextIsVisibleForAboutASecond) {
    auto& service = world.CreateObject("Praise", &canvas->sceneObject());
    auto* praise = service.AddComponent<game::CanvasMessageText>();
    EXPECT_EQ(game::CanvasMessageText::instance.Get(), praise);
    auto& point = world.CreateObject("Point", &canvas->sceneObject());
    point.transform().SetPosition({540, 1400, 0});
    praise->messagePoint = &point;
    praise->textTemplate = TextTemplate(engine::Vec3(2));
    const double t0 = Now();
    praise->CreateText("Great!");
    ASSERT_EQ(service.ChildCount(), 1);
    engine::Ref<engine::SceneObject> text = &service.Child(0);
    EXPECT_EQ(text->GetComponent<engine::TextLabel>()->Text(), "Great!");
    EXPECT_NEAR(text->transform().Position().x, 540, 1e-3f);
    EXPECT_NEAR(text->transform().Position().y, 1400, 1e-3f);
    EXPECT_FLOAT_EQ(ScaleOf(text), 0.2f) << "a tenth of its own scale";
    Until(t0, 0.35);
    EXPECT_FLOAT_EQ(ScaleOf(text), 2);
    Until(t0, 0.88);
    EXPECT_FLOAT_EQ(ScaleOf(text), 2);
    Until(t0, 1.0);
    ASSERT_TRUE(text);
    EXPECT_LT(ScaleOf(text), 2);
    Until(t0, 1.15);
    EXPECT_FALSE(text);
}

TEST_F(Messages, WorldPositionTextAppearsBesideTheProjectedPoint) {
    // A fixed projection stands in for a camera: (3, 4, 0) maps to (100 + 30, 200 + 40, 5) = (130,
    // 240, 5).
    engine::Ui::SetWorldToScreen([](engine::Vec3 w) { return engine::Vec3(100 + 10 * w.x, 200 + 10 * w.y, 5); });
    auto& service = world.CreateObject("Counts", &canvas->sceneObject());
    auto* counts = service.AddComponent<game::WorldPosCanvasText>();
    EXPECT_EQ(game::WorldPosCanvasText::instance.Get(), counts);
    counts->textTemplate = TextTemplate(engine::Vec3(1));
    const double t0 = Now();
    counts->CreateText({3, 4, 0}, "");
    counts->CreateText({3, 4, 0}, "+5");
    ASSERT_EQ(service.ChildCount(), 2);
    engine::Ref<engine::SceneObject> first = &service.Child(0);
    EXPECT_EQ(first->GetComponent<engine::TextLabel>()->Text(), "+1");
    EXPECT_EQ(service.Child(1).GetComponent<engine::TextLabel>()->Text(), "+5");
    const engine::Vec3 expected = engine::Ui::WorldToCanvas({3, 4, 0}) + engine::Vec3(50, 0, 0);
    EXPECT_NEAR(first->transform().Position().x, expected.x, 1e-3f);
    EXPECT_NEAR(first->transform().Position().y, expected.y, 1e-3f);
    Until(t0, 0.45);
    EXPECT_FALSE(first) << "starts shrinking at 0.2 s, gone at 0.4 s";
}

} // namespace
