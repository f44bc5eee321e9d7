// Multiplier gates: labels, a single activation that gives `amount` born and fired guys beside the first
// guy through, the count message, the look, and Reset.
#include "tests/gameplay/GameplayRig.h"

#include <algorithm>

using namespace engine;
using namespace game;

namespace {

// Puts multiplier gates on a level of two platforms and one level flow, and checks what passing
// one does. AddGate builds each gate around the shared `born` template. A test then either fires
// guys with Hold and Release and steps frames until `isActive` turns true, or calls Activate
// directly. Results are read from the level flow's fired list, the world's guy count, the labels
// and haptics, and the on or off state of the gate's images. Start has to come before Hold, and
// the level flow and the world are fresh for each test.
struct GateLevel : test::GameplayTest {
    PlatformBehavior* p0 = AddPlatform({0, 0, 0});
    PlatformBehavior* p1 = AddPlatform({0, 0, 20});
    LevelFlow* lf = AddLevelFlow({p0, p1});
    std::shared_ptr<Template> born = GuyTemplate();

    // The gate is put together detached and enters the world only at AddRoot, so its operation,
    // amount, template and child references are already set by then. The world takes over the
    // object, and the returned raw pointer stays usable until the object is destroyed.
    MultiplierBehavior* AddGate(Operation operation, int amount, Vec3 position = {0, 0.5f, 10}) {
        auto o = Detached("Gate", "Multiplier", "Multiplier");
        o->transform().SetPosition(position);
        auto* trigger = o->AddComponent<BoxCollider>();
        trigger->SetSize({4, 2, 0.5f});
        trigger->SetTrigger(true);
        auto* gate = o->AddComponent<MultiplierBehavior>();
        gate->operation = operation;
        gate->amount = amount;
        gate->guyTemplate = born;
        // The reference comes from what AddDetachedChild returns, because `c` is empty once it has
        // been moved.
        auto child = [&](const char* name, bool active) {
            auto c = SceneObject::CreateDetached(name);
            c->SetActive(active);
            return Ref<SceneObject>(&o->AddDetachedChild(std::move(c)));
        };
        auto label = child("Label", true);
        gate->multiplierText = label->AddComponent<TextLabel>();
        // These two start states are the look of an unused gate: activation swaps them, and Reset
        // has to bring them back.
        gate->inactiveImage = child("Inactive", true);
        gate->activeImage = child("Active", false);
        world.AddRoot(std::move(o));
        return gate;
    }
};

} // namespace

TEST_F(GateLevel, LabelsShowTheKindAndAmount) {
    struct Case {
        Operation operation;
        int amount;
        const char* label;
    } cases[] = {{Operation::MULTIPLY, 3, "x3"}, {Operation::ADD, 5, "+5"}, {Operation::ADD, 0, "+0"}};
    // Earlier gates stay in the world, so each check reads its own gate's label instead of
    // searching by text.
    for (const Case& k : cases) {
        MultiplierBehavior* gate = AddGate(k.operation, k.amount);
        Frames(1);
        EXPECT_EQ(gate->multiplierText->text, k.label);
        EXPECT_TRUE(gate->multiplierText->enabled());
        EXPECT_EQ(gate->UniqueID().size(), 6u);
    }
    MultiplierBehavior* gate = AddGate(Operation::MULTIPLY, 2);
    Frames(1);
    gate->operation = Operation::ADD;
    gate->amount = 7;
    // No frame runs between the changed fields and the check, so "+7" has to come from this call
    // itself.
    gate->UpdateText();
    EXPECT_EQ(gate->multiplierText->text, "+7");
}

TEST_F(GateLevel, FirstFiredGuyThroughSpawnsAmountFiredGuysOnce) {
    MultiplierBehavior* gate = AddGate(Operation::MULTIPLY, 3);
    AddGuy();
    test::GuySetup second;
    second.position = {0.6f, 0.3f, 4};
    AddGuy(second);
    Start();
    haptics->Clear();
    Hold(12);  // both guys fired, 0.15 s apart
    Release();
    ASSERT_EQ(lf->FiredGuyCount(), 2);
    GuyBehavior* first = lf->firedGuys[0].Get();
    // Stops on the very frame the gate turns active, so `where` below is the guy's position at the
    // birth. After 60 frames without activation the assert ends the test.
    for (int f = 0; f < 60 && !gate->isActive; ++f) Frames(1);
    ASSERT_TRUE(gate->isActive);
    const Vec3 where = first->transform().Position();
    // Two fired guys plus three born ones. MULTIPLY by 3 adds three guys; it does not turn the two
    // into six.
    EXPECT_EQ(lf->FiredGuyCount(), 5);
    for (auto& g : lf->firedGuys) {
        if (g.Get() == first || !g->IsBorn()) continue;
        EXPECT_TRUE(g->isFired);
        EXPECT_EQ(g->sceneObject().layer(), Layer("Guy"));
        const Vec3 d = g->transform().Position() - where;
        EXPECT_LE(std::hypot(d.x, d.z), 1.2f + 0.6f);  // a disc around the guy
    }
    // The gate's own label reads "x3", so the one "+3" is the count message.
    EXPECT_EQ(LabelsReading("+3"), 1);
    EXPECT_EQ(HapticCount(HapticTypes::MediumImpact), 1);
    EXPECT_TRUE(gate->activeImage->ownActive());
    EXPECT_FALSE(gate->inactiveImage->ownActive());

    // The second guy and the born ones pass through without effect.
    Frames(40);
    // Forty frames later the total is still 2 + 3, so neither the second guy nor a born one set
    // off another birth.
    EXPECT_EQ(world.FindComponents<GuyBehavior>().size(), 5u);
    EXPECT_EQ(lf->ActiveGuyCount(), 0);
}

TEST_F(GateLevel, ActivationLooksAndReset) {
    struct Case {
        bool unvisible;
        int amount;
    } cases[] = {{false, 0}, {true, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.unvisible);
        MultiplierBehavior* gate = AddGate(Operation::ADD, k.amount, {30, 0.5f, 10});
        gate->unvisibleActivation = k.unvisible;
        GuyBehavior* guy = AddGuy({.position = {30, 0.3f, 10}});
        Start(2);
        const size_t guysBefore = world.FindComponents<GuyBehavior>().size();
        // Called twice in a row to show that only the first call counts: with an amount of 2 the
        // total grows by 2, not 4. An amount of 0 bears nobody, yet still changes the look and
        // shows its message.
        gate->Activate(*guy);
        gate->Activate(*guy);
        EXPECT_EQ(world.FindComponents<GuyBehavior>().size(), guysBefore + size_t(k.amount));
        EXPECT_EQ(LabelsReading("+" + std::to_string(k.amount)), k.unvisible ? 1 : 2);  // the label reads it too
        EXPECT_EQ(gate->activeImage->ownActive(), !k.unvisible);
        EXPECT_EQ(gate->multiplierText->sceneObject().ownActive(), !k.unvisible);
        EXPECT_FALSE(gate->inactiveImage->ownActive());

        // Turned off by hand, so that finding it on below proves Reset did it.
        gate->GetComponent<BoxCollider>()->SetEnabled(false);
        // Reset brings back the look and the collider but does not arm the gate again, as the
        // Activate call below shows.
        gate->Reset();
        EXPECT_FALSE(gate->activeImage->ownActive());
        EXPECT_TRUE(gate->inactiveImage->ownActive());
        EXPECT_TRUE(gate->multiplierText->sceneObject().ownActive());
        EXPECT_TRUE(gate->GetComponent<BoxCollider>()->enabled());
        gate->Activate(*guy);  // still active: nothing
        EXPECT_EQ(world.FindComponents<GuyBehavior>().size(), guysBefore + size_t(k.amount));
        for (auto* g : world.FindComponents<GuyBehavior>()) DestroyNow(&g->sceneObject());
        DestroyNow(&gate->sceneObject());
        Frames(30);  // the messages fade away
    }
}

// A share past kBornPerStep is born over the next steps, that many a step, each batch around where the
// activating guy has flown to by then; the message counts the whole share at once.
TEST_F(GateLevel, AHugeShareIsBornOverTheNextStepsAroundTheMovingGuy) {
    // The totals below are written out with 48, so a changed batch size stops the test here and
    // not in a confusing count later.
    ASSERT_EQ(MultiplierBehavior::kBornPerStep, 48);
    const int amount = 2 * 48 + 5;
    MultiplierBehavior* gate = AddGate(Operation::ADD, amount);
    AddGuy();
    Start();
    Hold(1);
    Release();
    ASSERT_EQ(lf->FiredGuyCount(), 1);
    GuyBehavior* first = lf->firedGuys[0].Get();
    for (int f = 0; f < 120 && !gate->isActive; ++f) Frames(1);
    ASSERT_TRUE(gate->isActive);
    EXPECT_EQ(LabelsReading("+" + std::to_string(amount)), 2);  // the gate's label and the message
    // Totals include the activating guy. The share of 101 comes as 48, 48 and 5, giving 49, 97 and
    // 102; the repeated last value shows that nothing more is born.
    const int expected[] = {1 + 48, 1 + 96, 1 + amount, 1 + amount};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        // Read before the frame runs, since the guy flies on during it. Step 0 runs no frame,
        // because its batch was born on the activating one.
        const Vec3 where = first->transform().Position();
        // Newcomers are appended, so the entries from this index on belong to the step. Step 0
        // begins at index 1 instead, to pass over the activating guy.
        const size_t before = lf->firedGuys.size();
        if (step > 0) Frames(1);
        ASSERT_EQ(lf->FiredGuyCount(), expected[step]);
        // This step's newcomers are around the guy as it was at the start of the step.
        for (size_t i = step > 0 ? before : 1; i < lf->firedGuys.size(); ++i) {
            GuyBehavior* g = lf->firedGuys[i].Get();
            ASSERT_TRUE(g && g->IsBorn() && g->isFired);
            const Vec3 d = g->transform().Position() - where;
            EXPECT_LE(std::hypot(d.x, d.z), 1.2f + 0.6f);
        }
    }
    EXPECT_EQ(gate->UnbornCount(), 0);
    EXPECT_EQ(world.FindComponents<GuyBehavior>().size(), size_t(1 + amount));
}
