// An ordered list of guys without duplicates (the level flow's waiting and fired guys) whose additions,
// look-ups and removals cost the same however long it is: each guy keeps where it stands in the list of its
// kind, and a removed guy leaves a hole that the next read closes, all holes in one pass that keeps the order.
// A read (iterating, indexing, front, back) always sees the list as a plain vector with every removal done;
// size and empty count without closing anything. A guy is listed by one list of each kind at a time as far as
// its own record goes; lists of the same kind that share a guy fall back to searching for it.
//   GuyList fired{GuyList::Kind::Fired};
//   fired.Add(guy);  fired.Remove(guy);   // no search, no shifting
//   for (const engine::Ref<GuyBehavior>& g : fired) ...
#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

class GuyBehavior;

class GuyList {
public:
    enum class Kind : uint8_t { Waiting, Fired };
    using Entry = engine::Ref<GuyBehavior>;
    using const_iterator = std::vector<Entry>::const_iterator;

    explicit GuyList(Kind kind) : kind_(kind) {}
    GuyList(const GuyList& other);
    GuyList& operator=(const GuyList& other);
    ~GuyList();

    bool Add(GuyBehavior* guy);     // false when null or already listed
    bool Remove(GuyBehavior* guy);  // false when not listed
    bool Contains(const GuyBehavior* guy) const;
    void RemoveAt(size_t index);    // also for entries whose guy has been destroyed
    void Clear();

    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return Closed().begin(); }
    const_iterator end() const { return Closed().end(); }
    const Entry& operator[](size_t i) const { return Closed()[i]; }
    const Entry& front() const { return Closed().front(); }
    const Entry& back() const { return Closed().back(); }

private:
    const std::vector<Entry>& Closed() const {
        if (holes_ > 0) Close();
        return items_;
    }
    void Close() const;
    void Punch(size_t index);                 // a hole where the entry at `index` of items_ stood
    long Find(const GuyBehavior* guy) const;  // index of the guy's live entry, or -1
    void Forget(GuyBehavior* guy) const;      // the guy's record of this list, if it is of this list

    Kind kind_;
    // Closing holes moves entries, which reads do on a const list.
    mutable std::vector<Entry> items_;
    mutable std::vector<uint8_t> removed_;  // per entry: a hole to close
    mutable size_t holes_ = 0;
    mutable size_t firstHole_ = 0;
};

// What a guy keeps for each kind of list: the list that last listed it and where.
struct GuyListPlace {
    const GuyList* list = nullptr;
    size_t index = 0;
    bool shared = false;  // another list of this kind may hold the guy too: look-ups search
};

} // namespace game
