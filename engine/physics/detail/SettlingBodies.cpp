/*
 * Keeps a dense, unordered list whose bodies each store their own index, so adding and removing
 * take constant time.
 */
#include "engine/physics/detail/SettlingBodies.h"

#include "engine/physics/detail/State.h"

namespace engine::detail {

void SettlingBodies::Note(BodyState& s, bool settling) {
    if (settling == (s.settlingIndex >= 0)) return;
    if (settling) {
        s.settlingIndex = int(bodies_.size());
        bodies_.push_back(s.rb.get());
        states_.push_back(&s);
        return;
    }
    const size_t at = size_t(s.settlingIndex);
    bodies_[at] = bodies_.back();
    states_[at] = states_.back();
    // When s is itself last, this rewrites its own index, so the reset comes after.
    states_[at]->settlingIndex = int(at);
    bodies_.pop_back();
    states_.pop_back();
    s.settlingIndex = -1;
}

} // namespace engine::detail
