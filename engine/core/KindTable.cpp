/*
 * Adds answers to a hash table keyed by type_info address; a type already learnt keeps its first
 * answer.
 */
#include "engine/core/KindTable.h"

namespace engine::detail {

void KindTable::Learn(const std::type_info* type, bool is) {
    if (Find(type) != kUnknown) return;
    // Probing in Find and Place ends at an empty slot, so some must remain: the ninth entry grows
    // 16 slots to 32.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Entry{});
        used_ = 0;
        for (const Entry& e : old)
            if (e.type) Place(e.type, e.is);
    }
    Place(type, is);
}

void KindTable::Place(const std::type_info* type, bool is) {
    const size_t mask = slots_.size() - 1;
    size_t i = Slot(type) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = {type, is};
    ++used_;
}

} // namespace engine::detail
