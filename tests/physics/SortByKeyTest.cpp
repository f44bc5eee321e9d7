// Contact pairs are delivered in collider id order: the radix sort of their keys agrees with a stable
// comparison sort for ids of any size, equal keys keeping the order they came in.
#include "engine/physics/detail/ContactTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::detail::KeyedIndex;

std::vector<uint32_t> Sorted(std::vector<KeyedIndex> items) {
    std::vector<KeyedIndex> scratch;
    engine::detail::SortByKey(items, scratch);
    std::vector<uint32_t> order;
    for (const KeyedIndex& item : items) order.push_back(item.index);
    return order;
}

std::vector<uint32_t> StableSorted(std::vector<KeyedIndex> items) {
    std::stable_sort(items.begin(), items.end(), [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; });
    std::vector<uint32_t> order;
    for (const KeyedIndex& item : items) order.push_back(item.index);
    return order;
}

TEST(SortByKey, AgreesWithAStableComparisonSort) {
    struct Case {
        const char* name;
        uint64_t idRange;  // ids drawn below this, then offset
        uint64_t offset;
        int count;
    };
    const Case cases[] = {
        {"a crowd's ids, many equal keys", 40, 1, 500},
        {"ids across several digits", uint64_t(1) << 30, 7, 3000},
        {"ids near the top of the range", uint64_t(1) << 20, ~uint64_t(0) - (uint64_t(1) << 21), 2000},
        {"ids of every size", ~uint64_t(0), 0, 3000},
        {"one pair", 10, 0, 1},
        {"all keys equal", 1, 12345, 50},
    };
    std::mt19937_64 random(21);
    for (const Case& c : cases) {
        std::vector<KeyedIndex> items;
        for (int i = 0; i < c.count; ++i) {
            uint64_t a = c.offset + random() % c.idRange, b = c.offset + random() % c.idRange;
            if (a > b) std::swap(a, b);
            items.push_back({{a, b}, uint32_t(i)});
        }
        EXPECT_EQ(Sorted(items), StableSorted(items)) << c.name;
    }
    // Keys that differ only in the higher id's top bits, or only in the lower id's lowest.
    std::vector<KeyedIndex> items = {{{5, uint64_t(1) << 63}, 0}, {{5, 9}, 1}, {{4, 9}, 2}, {{5, (uint64_t(1) << 62) + 9}, 3}};
    EXPECT_EQ(Sorted(items), (std::vector<uint32_t>{2, 1, 3, 0}));
}

} // namespace
