// The currency labels, the flying coin icons and the star pops.
#include "src/hud/CountUp.h"
#include "src/hud/StarsManager.h"
#include "src/hud/UICollectibleBehavior.h"
#include "src/hud/UICollectiblesHandler.h"
#include "src/hud/UIMoveFromTo.h"

#include "tests/hud/HudFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace game;

namespace {

// These tests check the HUD's money and reward displays: two currency labels, a coin icon that
// flies to the counter, stars that pop in turn, and the function that counts a number up. The
// tests built on the fixture run in a headless 540 by 960 world, where time moves only when a test
// runs frames. Durations set on components therefore become frame counts, at 1/60 s a frame unless
// a test changes dt. The count-up test needs no world and calls its function directly.
struct Currency : ::testing::Test {
    test::HudWorld hw{{540, 960}};
};

// Builds the icon as a detached object inside a template, so the handler has something to copy and
// each test picks its own times. A death time longer than the flight time leaves a span in which
// the icon can be seen resting at its destination.
std::shared_ptr<engine::Template> CoinIcon(float flightTime, float deathTime) {
    auto t = std::make_shared<engine::Template>();
    t->root = engine::SceneObject::CreateDetached("Coin Icon");
    t->root->AddComponent<engine::RectTransform>()->sizeDelta = {80, 80};
    t->root->AddComponent<engine::Image>()->sprite = "coin";
    auto* move = t->root->AddComponent<UIMoveFromTo>();
    move->time = flightTime;
    // Linear easing makes the position after one frame a plain fraction of the path, which the
    // flight test computes by hand.
    move->easeType = engine::Ease::Linear;
    t->root->AddComponent<UICollectibleBehavior>()->deathTime = deathTime;
    return t;
}

} // namespace

TEST_F(Currency, LabelsShowTheRunningTotalAndTheLevelsAmount) {
    auto* handler = hw.Element("Currency").AddComponent<UICollectiblesHandler>();
    handler->currencyText = hw.Label("Total");
    handler->currencyFinalText = hw.Label("Final");
    EXPECT_EQ(UICollectiblesHandler::instance.Get(), handler);
    // The first label shows the sum, 120 + 15 = 135, and the second shows the level's amount
    // alone.
    handler->UpdateCurrency(120, 15);
    EXPECT_EQ(handler->currencyText->Text(), "135");
    EXPECT_EQ(handler->currencyFinalText->Text(), "15");
    // A second call replaces the first one's numbers instead of adding to them: 40 - 3 = 37. A
    // negative amount keeps its sign.
    handler->UpdateCurrency(40, -3);
    EXPECT_EQ(handler->currencyText->Text(), "37");
    EXPECT_EQ(handler->currencyFinalText->Text(), "-3");
}

TEST_F(Currency, WithoutLabelsNothingChangesAndNothingIsReported) {
    auto* handler = hw.Element("Currency").AddComponent<UICollectiblesHandler>();
    engine::LogCapture log;
    handler->UpdateCurrency(1, 2);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Currency, IconFliesFromTheScaledScreenPointToTheCounterThenEnds) {
    auto* handler = hw.Element("Currency").AddComponent<UICollectiblesHandler>();
    engine::SceneObject& container = hw.Element("Icons");
    engine::SceneObject& counter = hw.Element("Counter");
    hw.Frame();  // layout: the counter's world position is where it is drawn
    handler->UICollectibleContainer = &container;
    handler->collectibleDestinationPoint = &counter;
    handler->UICollectible = CoinIcon(0.5f, 0.8f);

    const engine::Vec3 destination = counter.transform().Position();
    // Right after creation the icon still holds the raw pixel point. The scaling to canvas units,
    // 1080 / 540 = 2, shows only once a frame has run.
    handler->CreateUICollectible({100, 200, 0});
    ASSERT_EQ(container.ChildCount(), 1);
    engine::SceneObject* icon = &container.Child(0);
    auto* move = icon->GetComponent<UIMoveFromTo>();
    EXPECT_EQ(move->from, engine::Vec3(100, 200, 0));
    EXPECT_EQ(move->to, destination);

    hw.Frame();  // on a 540-pixel-wide screen the start is twice the pixel point, in canvas units
    const engine::Vec3 start{200, 400, 0};
    // One frame of 1/60 s in a 0.5 s flight is 1/30 of the way.
    const float t = hw.dt / 0.5f;
    const engine::Vec3 expected = start + (destination - start) * t;
    EXPECT_NEAR(icon->transform().Position().x, expected.x, 0.5f);
    EXPECT_NEAR(icon->transform().Position().y, expected.y, 0.5f);

    // The Ref turns false when the icon is destroyed, which the raw pointer can't show, so it is
    // checked before the pointer is used again.
    engine::Ref<engine::SceneObject> alive = icon;
    hw.Idle(30);  // 0.52 s: arrived
    ASSERT_TRUE(alive);
    EXPECT_NEAR(icon->transform().Position().x, destination.x, 1e-2f);
    EXPECT_NEAR(icon->transform().Position().y, destination.y, 1e-2f);
    hw.Idle(18);  // 0.82 s after its start
    EXPECT_FALSE(alive);
}

TEST_F(Currency, StarsPopOneAfterAnother) {
    auto* stars = hw.Element("Stars").AddComponent<StarsManager>();
    stars->filledStar = "star_filled";
    for (const char* name : {"Star 0", "Star 1", "Star 2"}) {
        auto* image = hw.Element(name).AddComponent<engine::Image>();
        image->sprite = "star";
        stars->starImages.push_back(image);
    }
    stars->FillStars(0);
    // At 0.01 s a frame the frame counts below read as hundredths of a second, and these 100
    // frames give a full second in which no star may change.
    hw.dt = 0.01f;
    hw.Idle(100);
    for (const auto& s : stars->starImages) EXPECT_EQ(s->sprite, "star");

    stars->FillStars(2);
    auto scale = [&](int i) { return stars->starImages[size_t(i)]->transform().LocalScale().x; };
    auto filled = [&](int i) { return stars->starImages[size_t(i)]->sprite == "star_filled"; };
    hw.Idle(15);  // 0.15 s: the first star swells, the second waits its 0.2 s
    EXPECT_GT(scale(0), 1.2f);
    EXPECT_FLOAT_EQ(scale(1), 1);
    hw.Idle(20);  // 0.35 s: the first shrinks back, the second swells
    EXPECT_LT(scale(0), scale(1));
    // The filled sprite comes at the end of a pop, not at its start: at 0.35 s the first star is
    // still shrinking and still shows the old one.
    EXPECT_FALSE(filled(0));
    hw.Idle(10);  // 0.45 s: the first pop is over
    EXPECT_TRUE(filled(0));
    EXPECT_FLOAT_EQ(scale(0), 1);
    EXPECT_FALSE(filled(1));
    hw.Idle(20);  // 0.65 s
    EXPECT_TRUE(filled(1));
    EXPECT_FALSE(filled(2));
    EXPECT_FLOAT_EQ(scale(2), 1);
}

TEST_F(Currency, FillingMoreStarsThanThereAreIsOneError) {
    auto* stars = hw.Element("Stars").AddComponent<StarsManager>();
    stars->filledStar = "star_filled";
    stars->starImages.push_back(hw.Element("Star").AddComponent<engine::Image>());
    engine::LogCapture log;
    // Three stars are asked of a single image. The shortage is logged once, not once for each
    // missing star, and the star that exists is still filled.
    stars->FillStars(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    hw.Idle(40);
    EXPECT_EQ(stars->starImages[0]->sprite, "star_filled");
}

TEST(CountUp, RunsFromStartToTargetWithoutOvershootingOrWrapping) {
    struct Case {
        int from, to;
        float progress;
        int shown;
    };
    // The halfway row works out as 30 * 0.75 = 22.5, shown as 123, so a half rounds up. Near the
    // limit 10 * 0.75 = 7.5 becomes 8, giving INT_MAX - 2. The widest span doesn't fit in an int,
    // so a plain int subtraction would overflow.
    const Case cases[] = {
        {100, 130, 0, 100},
        {100, 130, 1, 130},
        {100, 130, 0.5f, 123},                       // eased out: three quarters of the way at half time
        {100, 130, 2, 130},                          // late frames stay at the target
        {100, 130, -1, 100},
        {0, 0, 0.5f, 0},
        {INT_MAX - 10, INT_MAX, 0.5f, INT_MAX - 2},  // near the limit, no wrap
        {INT_MAX - 10, INT_MAX, 1, INT_MAX},
        {INT_MIN, INT_MAX, 1, INT_MAX},              // the widest span
        {INT_MIN, INT_MAX, 0, INT_MIN},
        {50, 20, 1, 20},                             // counting down ends at its target too
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountUpValue(c.from, c.to, c.progress), c.shown) << c.from << " to " << c.to << " at " << c.progress;
    // NaN as progress gives the start value.
    EXPECT_EQ(CountUpValue(5, 9, std::numeric_limits<float>::quiet_NaN()), 5);
    int last = 0;
    for (int i = 0; i <= 100; ++i) {
        const int v = CountUpValue(0, 30, float(i) / 100);
        EXPECT_GE(v, last) << "never counts back";
        last = v;
    }
}
