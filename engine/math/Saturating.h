// Integer sums that stop at the type's limits instead of wrapping: stored counters (the player's level,
// currency, the screenshot number) come from files and can sit anywhere in range.
//   int next = engine::SaturatingAdd(level, 1);   // INT_MAX stays INT_MAX
#pragma once

#include <limits>

namespace engine {

constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

} // namespace engine
