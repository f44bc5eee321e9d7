// The drag-handling example sums scaled drags with the opposite sign of the runner and drops inactive ones.
#include "src/runner/ControlHandlingExample.h"

#include "tests/runner/RunnerRig.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlHandlingExample, SumsScaledDragsNegatedAndDropsThemWhileInactive) {
    test::RunnerRig rig(540);
    auto* control = rig.character->AddComponent<game::ControlHandlingExample>();
    control->isActive = true;
    rig.Drag(10);
    // The idle frames let the drag arrive before the value is read: 10 pixels at 0.04 units each,
    // negated, give -0.4.
    rig.Still();
    EXPECT_NEAR(control->sceenCoef, 2.0f, 1e-6f);
    EXPECT_NEAR(control->XAmount(), -0.4f, 1e-5f) << "a drag to the right lowers the value";

    control->isActive = false;
    rig.Drag(10);
    // These frames must pass while the control is still inactive, or the drag would arrive after
    // reactivation and count.
    rig.Still();
    control->isActive = true;
    rig.Still();
    EXPECT_NEAR(control->XAmount(), -0.4f, 1e-5f) << "drags of inactive frames are gone";

    // Values accumulate: -0.4 plus 5 * 0.04 is -0.2.
    rig.Drag(-5);
    rig.Still();
    EXPECT_NEAR(control->XAmount(), -0.2f, 1e-5f);

    rig.world.DestroyNow(rig.character);
    EXPECT_TRUE(game::InputHandler::OnMove.Empty());
}

} // namespace
