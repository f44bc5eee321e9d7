// A working list given room ahead of need: when it is short of `needed`, it gets room for twice as many, so a
// list whose need creeps up to a new largest size reallocates a few times, not at every new high. Works for
// Bullet's arrays and the standard vector alike. Only engine/physics uses this.
//   GrowAhead(m_tmpSolverContactConstraintPool, points);
#pragma once

namespace engine::detail {

template <class List, class Count>
void GrowAhead(List& list, Count needed) {
    if (list.capacity() < needed) list.reserve(2 * needed);
}

} // namespace engine::detail
