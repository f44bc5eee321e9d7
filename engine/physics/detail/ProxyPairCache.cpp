#include "engine/physics/detail/ProxyPairCache.h"

#include <algorithm>

namespace engine::detail {

btBroadphasePair* ProxyPairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    // A pair found again (a layer's tree meets the others' every step) is left as it is, as Bullet's would be,
    // without asking the filter first: its verdict reads both objects and what they point to.
    if (btBroadphasePair* pair = findPair(a, b)) return pair;
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
        Link(a, b);
        Link(b, a);
    }
    return pair;
}

namespace {
// Room for a packed crowd's neighbours.
constexpr size_t kPartnerRoom = 48;
// Partners of a list that grows rather than sheds a few stale ones at a time (see Link).
constexpr size_t kLongList = 1024;

// The slot of Bullet's hash table that a look-up of the pair with these ids (the lower first) starts from:
// Bullet's hash of the two ids, taken to the table's size, a power of two.
int SlotOf(unsigned lower, unsigned higher, int tableSize) {
    unsigned key = lower | (higher << 16);
    key += ~(key << 15);
    key ^= key >> 10;
    key += key << 3;
    key ^= key >> 6;
    key += ~(key << 11);
    key ^= key >> 16;
    return int(key & unsigned(tableSize - 1));
}
} // namespace

void ProxyPairCache::AddPairs(const std::vector<Found>& found) {
    // The slots first, then the pairs they lead to, then the look-ups themselves; fetches are hints only, so a
    // table that grows in between costs no more than time.
    const int tableSize = getOverlappingPairArray().capacity();
    slots_.clear();
    for (const Found& f : found) {
        const int x = f.a->getUid();
        const int y = f.b->getUid();
        const int slot = tableSize > 0 ? SlotOf(unsigned(std::min(x, y)), unsigned(std::max(x, y)), tableSize) : -1;
        slots_.push_back(slot);
        if (slot >= 0 && slot < m_hashTable.size()) __builtin_prefetch(&m_hashTable[slot]);
    }
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (const int slot : slots_) {
        if (slot < 0 || slot >= m_hashTable.size()) continue;
        const int index = m_hashTable[slot];
        if (index != BT_NULL_PAIR && index < pairs.size()) __builtin_prefetch(&pairs[index]);
    }
    for (const Found& f : found) addOverlappingPair(f.a, f.b);
}

// The entry of a live proxy; one left by a proxy that had this memory before is emptied.
ProxyPairCache::Partners& ProxyPairCache::EntryOf(btBroadphaseProxy* proxy) {
    Partners& p = partners_[proxy];
    if (p.uid != proxy->m_uniqueId) {
        p.list.clear();
        p.live = 0;
        p.uid = proxy->m_uniqueId;
    }
    if (p.list.capacity() == 0) p.list.reserve(kPartnerRoom);
    return p;
}

void ProxyPairCache::Track(btBroadphaseProxy* proxy) { EntryOf(proxy); }

void ProxyPairCache::Forget(const btBroadphaseProxy* proxy) { partners_.erase(proxy); }

void ProxyPairCache::Link(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
    Partners& p = EntryOf(proxy);
    // A full list sheds its stale entries before it grows. A long one grows as well when they were less than
    // half of it: a gate with a crowd inside holds thousands of live partners, and shedding the few stale ones
    // each time the list filled again had it sort thousands every few links. A guy's short list in a packed
    // crowd sheds and stays, so a waiting crowd does not allocate.
    if (p.list.size() == p.list.capacity() && p.list.size() > size_t(p.live)) {
        Prune(proxy, p);
        if (p.list.capacity() >= kLongList && 2 * p.list.size() > p.list.capacity()) p.list.reserve(2 * p.list.capacity());
    }
    p.list.push_back({partner, partner->m_uniqueId});
    ++p.live;
}

bool ProxyPairCache::Exists(const Partner& partner) const {
    auto it = partners_.find(partner.proxy);
    return it != partners_.end() && it->second.uid == partner.uid;
}

void* ProxyPairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
        for (const btBroadphaseProxy* side : {a, b}) {
            auto it = partners_.find(side);
            if (it != partners_.end()) CountOff(side, it->second);
        }
    }
    return info;
}

void ProxyPairCache::CountOff(const btBroadphaseProxy* proxy, Partners& p) {
    --p.live;
    if (p.list.size() > 2 * size_t(std::max(p.live, 0)) + 16) Prune(proxy, p);
}

// Keeps the partners it still has a pair with, once each.
void ProxyPairCache::Prune(const btBroadphaseProxy* proxy, Partners& p) {
    auto* self = const_cast<btBroadphaseProxy*>(proxy);
    // The stale entries go first, so the sort (whose order the removals of all a proxy's pairs follow) takes
    // only what is left: a gate that a crowd flew through holds thousands, most of them gone.
    std::erase_if(p.list, [&](const Partner& partner) { return !Exists(partner) || !findPair(self, partner.proxy); });
    std::sort(p.list.begin(), p.list.end());
    p.list.erase(std::unique(p.list.begin(), p.list.end()), p.list.end());
    p.live = int(p.list.size());
}

void ProxyPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    Partners& own = it->second;
    // The list is taken out first and the id cleared: the removals below count off the partners' entries,
    // and this entry, emptied, keeps its room for the pairs to come.
    taking_.clear();
    std::swap(taking_, own.list);
    own.uid = 0;
    // One look-up of each partner's entry serves both the check and the count: this entry's own count is
    // cleared below.
    for (const Partner& partner : taking_) {
        auto at = partners_.find(partner.proxy);
        if (at == partners_.end() || at->second.uid != partner.uid) continue;
        const int before = getNumOverlappingPairs();
        btHashedOverlappingPairCache::removeOverlappingPair(proxy, partner.proxy, dispatcher);
        if (getNumOverlappingPairs() < before) CountOff(partner.proxy, at->second);
    }
    own.live = 0;
    std::swap(taking_, own.list);
    own.list.clear();
}

void ProxyPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (proxy == cleanLeft_) return;
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    for (const Partner& partner : it->second.list) {
        if (!Exists(partner)) continue;
        if (btBroadphasePair* pair = findPair(proxy, partner.proxy)) cleanOverlappingPair(*pair, dispatcher);
    }
}

size_t ProxyPairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
    auto it = partners_.find(proxy);
    if (it == partners_.end()) return 0;
    size_t n = 0;
    auto* self = const_cast<btBroadphaseProxy*>(proxy);
    std::vector<Partner> seen = it->second.list;
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (const Partner& partner : seen)
        n += Exists(partner) && const_cast<ProxyPairCache*>(this)->findPair(self, partner.proxy) ? 1 : 0;
    return n;
}

size_t ProxyPairCache::PartnerRoom(const btBroadphaseProxy* proxy) const {
    auto it = partners_.find(proxy);
    return it == partners_.end() ? 0 : it->second.list.capacity();
}

} // namespace engine::detail
