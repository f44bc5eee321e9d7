// FingerSlots: maps a platform's touch identifiers (large, arbitrary numbers) to the small finger ids Input
// uses: the smallest id not in use, so ids stay small and a lone finger is always 0. Shared by the backends.
//   int id = slots.Slot(sdlFingerId, /*create=*/true);  ...  slots.Release(sdlFingerId);
#pragma once

#include <cstdint>
#include <map>

namespace engine {

class FingerSlots {
public:
    // The id of a known finger; a new one when `create`, else -1.
    int Slot(int64_t platformId, bool create) {
        if (auto it = slots_.find(platformId); it != slots_.end()) return it->second;
        if (!create) return -1;
        int id = 0;
        while (InUse(id)) ++id;
        slots_[platformId] = id;
        return id;
    }
    void Release(int64_t platformId) { slots_.erase(platformId); }
    void Clear() { slots_.clear(); }

private:
    bool InUse(int id) const {
        for (const auto& [platform, slot] : slots_)
            if (slot == id) return true;
        return false;
    }
    std::map<int64_t, int> slots_;
};

} // namespace engine
