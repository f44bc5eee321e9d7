#include "src/gameplay/GuyList.h"

#include "src/gameplay/GuyBehavior.h"

namespace game {

GuyList::GuyList(const GuyList& other) : kind_(other.kind_) { *this = other; }

GuyList& GuyList::operator=(const GuyList& other) {
    if (this == &other) return *this;
    Clear();
    kind_ = other.kind_;
    for (const Entry& e : other) {
        // A destroyed guy's entry is copied as it stands; a live one is listed in this list too.
        items_.push_back(e);
        removed_.push_back(0);
        if (GuyBehavior* g = e.Get()) {
            GuyListPlace& place = g->listPlaces[size_t(kind_)];
            place.shared = true;
        }
    }
    return *this;
}

GuyList::~GuyList() { Clear(); }

void GuyList::Clear() {
    for (const Entry& e : items_)
        if (GuyBehavior* g = e.Get()) Forget(g);
    items_.clear();
    removed_.clear();
    holes_ = 0;
    firstHole_ = 0;
}

void GuyList::Forget(GuyBehavior* guy) const {
    GuyListPlace& place = guy->listPlaces[size_t(kind_)];
    if (place.list == this) place.list = nullptr;
}

long GuyList::Find(const GuyBehavior* guy) const {
    if (!guy) return -1;
    const GuyListPlace& place = guy->listPlaces[size_t(kind_)];
    if (place.list == this && place.index < items_.size() && !removed_[place.index] && items_[place.index] == guy)
        return long(place.index);
    if (!place.shared) return -1;  // no other list of this kind took it over: it is not here
    for (size_t i = 0; i < items_.size(); ++i)
        if (!removed_[i] && items_[i] == guy) return long(i);
    return -1;
}

bool GuyList::Contains(const GuyBehavior* guy) const { return Find(guy) >= 0; }

bool GuyList::Add(GuyBehavior* guy) {
    if (!guy || Find(guy) >= 0) return false;
    GuyListPlace& place = guy->listPlaces[size_t(kind_)];
    // The guy's record of another list is lost: from now on that list searches for it.
    if (place.list && place.list != this) place.shared = true;
    place.list = this;
    place.index = items_.size();
    items_.emplace_back(guy);
    removed_.push_back(0);
    return true;
}

bool GuyList::Remove(GuyBehavior* guy) {
    const long at = Find(guy);
    if (at < 0) return false;
    Punch(size_t(at));
    return true;
}

void GuyList::RemoveAt(size_t index) {
    if (holes_ > 0) Close();  // an index is one of the list as read
    if (index < items_.size()) Punch(index);
}

void GuyList::Punch(size_t index) {
    if (GuyBehavior* g = items_[index].Get()) Forget(g);
    items_[index] = nullptr;
    removed_[index] = 1;
    if (holes_ == 0 || index < firstHole_) firstHole_ = index;
    ++holes_;
}

void GuyList::Close() const {
    size_t to = firstHole_;
    for (size_t from = firstHole_; from < items_.size(); ++from) {
        if (removed_[from]) continue;
        if (to != from) {
            items_[to] = std::move(items_[from]);
            removed_[to] = 0;
            if (GuyBehavior* g = items_[to].Get()) {
                GuyListPlace& place = g->listPlaces[size_t(kind_)];
                if (place.list == this) place.index = to;
            }
        }
        ++to;
    }
    items_.resize(to);
    removed_.resize(to);
    holes_ = 0;
    firstHole_ = 0;
}

} // namespace game
