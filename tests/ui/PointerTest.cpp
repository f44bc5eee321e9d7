// Pointer hit testing in draw order, canvas-group blocking, and button clicks from pointer frames.
#include "tests/ui/UiFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>* gCalls = nullptr;

// The receiver of content-bound click listeners.
class ClickLog : public Component {
    TOPPLE_COMPONENT(ClickLog)
public:
    void Restart() { gCalls->push_back("Restart"); }
    void Level(int n) { gCalls->push_back("Level " + std::to_string(n)); }
    static void Describe(TypeInfo<ClickLog>& t) { t.Method("Restart", &ClickLog::Restart).Method("Level", &ClickLog::Level); }
};
TOPPLE_REGISTER_COMPONENT(ClickLog)

// A 1080 x 1920 screen: a full-screen backdrop, a 600-unit panel in the middle holding a 300 x 120 button
// with a label, and a second canvas, drawn on top, with a badge at the button's right end.
struct Scene : test::UiWorld {
    SceneObject& canvas = MakeCanvas("Hud", 0);
    Image* backdrop = MakeImage(canvas, "Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Image* panel = MakeImage(canvas, "Panel", {.sizeDelta = {600, 600}});
    Image* buttonImage = MakeImage(panel->sceneObject(), "Button", {.sizeDelta = {300, 120}});
    Button* button = buttonImage->sceneObject().AddComponent<Button>();
    TextLabel* label = MakeRect(buttonImage->sceneObject(), "Label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})
                           ->sceneObject().AddComponent<TextLabel>();
    SceneObject& overlay = MakeCanvas("Overlay", 5);
    Image* badge = MakeImage(overlay, "Badge", {.anchoredPosition = {120, 0}, .sizeDelta = {100, 100}});

    std::vector<std::string> calls;
    Scene() {
        gCalls = &calls;
        auto* receiver = world.CreateObject("Receiver").AddComponent<ClickLog>();
        button->onClick.push_back({.target = receiver, .method = "Restart"});
        button->onClick.push_back({.target = receiver, .method = "Level", .hasArgument = true, .argument = 3});
        button->AddListener([this] { calls.push_back("listener"); });
    }
    ~Scene() { gCalls = nullptr; }

    std::string Hit(Vec2 p) {
        SceneObject* o = Ui::HitTest(p);
        return o ? o->name() : "none";
    }
};

const Vec2 kButtonCentre{540, 960}, kBadge{650, 960}, kPanelOnly{540, 1200}, kCorner{100, 100};

TEST(Pointer, HitsTheTopmostTargetInDrawOrder) {
    Scene s;
    EXPECT_EQ(s.Hit(kButtonCentre), "Button");  // the label is no raycast target by default
    EXPECT_EQ(s.Hit(kBadge), "Badge");          // the later canvas is on top
    EXPECT_EQ(s.Hit(kPanelOnly), "Panel");
    EXPECT_EQ(s.Hit(kCorner), "Backdrop");

    s.label->raycastTarget = true;
    EXPECT_EQ(s.Hit(kButtonCentre), "Label");   // children draw after their parent
    s.backdrop->sceneObject().SetSiblingIndex(2);
    EXPECT_EQ(s.Hit(kButtonCentre), "Backdrop"); // now drawn last, over the panel
    s.backdrop->sceneObject().SetSiblingIndex(0);

    s.overlay.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(s.Hit(kBadge), "Label");
    s.panel->raycastTarget = false;
    EXPECT_EQ(s.Hit(kPanelOnly), "Backdrop");
    s.backdrop->SetEnabled(false);
    EXPECT_EQ(s.Hit(kCorner), "none");
}

TEST(Pointer, CanvasGroupsAndInactiveObjectsLetPressesThrough) {
    Scene s;
    auto* group = s.panel->sceneObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(s.Hit(kButtonCentre), "Backdrop");  // the whole subtree passes the press on
    group->SetEnabled(false);
    EXPECT_EQ(s.Hit(kButtonCentre), "Button");
    // A group with alpha 0 still blocks; only blocksRaycasts decides.
    group->SetEnabled(true);
    group->blocksRaycasts = true;
    group->alpha = 0;
    EXPECT_EQ(s.Hit(kButtonCentre), "Button");
    s.panel->sceneObject().SetActive(false);
    EXPECT_EQ(s.Hit(kButtonCentre), "Backdrop");
}

TEST(Pointer, HitsFollowRotatedAndScaledRectangles) {
    test::UiWorld ui({540, 960});
    auto& canvas = ui.MakeCanvas();
    Image* bar = ui.MakeImage(canvas, "Bar", {.sizeDelta = {400, 40}});
    bar->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)));
    // Canvas centre (540, 960) is pixel (270, 480); the bar now stands upright, 400 units tall.
    EXPECT_TRUE(Ui::IsPointerOverControl(Vec2(270, 480 + 90)));
    EXPECT_FALSE(Ui::IsPointerOverControl(Vec2(270 + 90, 480)));
    bar->transform().SetLocalScale(Vec3(0));
    EXPECT_FALSE(Ui::IsPointerOverControl(Vec2(270, 480)));
}

TEST(Pointer, CurrentPointerIsOverAControl) {
    Scene s;
    s.backdrop->raycastTarget = false;
    EXPECT_FALSE(Ui::IsPointerOverControl());  // no pointer yet
    s.Pointer(kButtonCentre, false, false, false);
    EXPECT_TRUE(Ui::IsPointerOverControl());
    s.Pointer(kCorner, false, false, false);
    EXPECT_FALSE(Ui::IsPointerOverControl());
    Ui::FeedFrame({.screenSize = {1080, 1920}});
    EXPECT_FALSE(Ui::IsPointerOverControl());
}

TEST(Pointer, ClickIsPressAndReleaseOverTheSameButton) {
    Scene s;
    s.Tap(kButtonCentre, kButtonCentre + Vec2(-100, 20));  // anywhere on the button
    EXPECT_EQ(s.calls, (std::vector<std::string>{"Restart", "Level 3", "listener"}));

    struct Case {
        const char* name;
        Vec2 down, up;
    } noClick[] = {
        {"released elsewhere", kButtonCentre, kPanelOnly},
        {"pressed elsewhere", kPanelOnly, kButtonCentre},
        {"released on a control drawn over it", kButtonCentre, kBadge},
    };
    for (const Case& c : noClick) {
        SCOPED_TRACE(c.name);
        s.calls.clear();
        s.Tap(c.down, c.up);
        EXPECT_TRUE(s.calls.empty());
    }

    // Leaving and coming back before the release still clicks; a press on the label reaches the button.
    s.calls.clear();
    s.label->raycastTarget = true;
    s.Pointer(kButtonCentre, true, true, false);
    EXPECT_TRUE(s.button->IsPressed());
    EXPECT_EQ(s.button->CurrentTint(), s.button->pressedColor);
    s.Pointer(kCorner, true, false, false);
    s.Pointer(kButtonCentre, false, false, true);
    EXPECT_EQ(s.calls.size(), 3u);
    EXPECT_FALSE(s.button->IsPressed());

    // A cancelled press (neither held nor released) never clicks.
    s.calls.clear();
    s.Pointer(kButtonCentre, true, true, false);
    s.Pointer(kButtonCentre, false, false, false);
    s.Pointer(kButtonCentre, false, false, true);
    EXPECT_TRUE(s.calls.empty());
}

TEST(Pointer, OnlyInteractableButtonsClick) {
    Scene s;
    auto tapCounts = [&] {
        s.calls.clear();
        s.Tap(kButtonCentre, kButtonCentre);
        return !s.calls.empty();
    };
    s.button->interactable = false;
    EXPECT_FALSE(tapCounts());
    EXPECT_EQ(s.button->CurrentTint(), s.button->disabledColor);
    s.button->interactable = true;

    auto* group = s.panel->sceneObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(tapCounts());
    group->interactable = true;
    EXPECT_TRUE(tapCounts());

    // A disabled button takes no clicks but its image still takes the press.
    s.button->SetEnabled(false);
    EXPECT_FALSE(tapCounts());
    EXPECT_TRUE(Ui::IsPointerOverControl(kButtonCentre));
    s.button->SetEnabled(true);

    // Turned off between press and release.
    s.calls.clear();
    s.Pointer(kButtonCentre, true, true, false);
    s.button->interactable = false;
    s.Pointer(kButtonCentre, false, false, true);
    EXPECT_TRUE(s.calls.empty());
}

TEST(Pointer, ListenersCanBeRemovedAndUnboundCallsAreReported) {
    Scene s;
    s.button->onClick.clear();
    int a = 0, b = 0;
    int idA = s.button->AddListener([&] { ++a; });
    s.button->AddListener([&] { ++b; });
    s.button->RemoveListener(idA);
    s.button->onClick.push_back({.method = "Restart"});
    LogCapture log;
    s.Tap(kButtonCentre, kButtonCentre);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("without a target"));
}

TEST(Pointer, TheCanvasTakesPressesOverControls) {
    Scene s;
    s.backdrop->raycastTarget = false;
    s.Pointer(kCorner, true, true, false);
    EXPECT_FALSE(Ui::PressTakenByCanvas());
    s.Pointer(kCorner, false, false, true);

    s.Pointer(kPanelOnly, true, true, false);
    EXPECT_TRUE(Ui::PressTakenByCanvas());
    s.Pointer(kCorner, true, false, false);  // dragged off: still the canvas's press
    EXPECT_TRUE(Ui::PressTakenByCanvas());
    s.Pointer(kCorner, false, false, true);
    EXPECT_TRUE(Ui::PressTakenByCanvas());   // through the release frame
    s.Pointer(kCorner, false, false, false);
    EXPECT_FALSE(Ui::PressTakenByCanvas());
}

} // namespace
