// The number a counting label shows part way through its count: from `from` towards `to`, eased out so it
// slows into the end, and exactly `to` at the end. Worked in 64 bits, so totals near the int limits neither
// wrap nor overshoot.
//   label->SetText(std::to_string(CountUpValue(total, total + reward, t / seconds)));
#pragma once

namespace game {

// progress 0..1 (clamped): 0 gives `from`, 1 gives `to`; every value lies between the two.
int CountUpValue(int from, int to, float progress);

} // namespace game
