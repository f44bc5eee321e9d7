// Bullet's hashed pair cache that also keeps each proxy's partners, so taking one object's pairs away (it is
// removed, or changes shape or layer) visits its own pairs instead of every pair in the world: with a crowd's
// thousands of pairs, each of a gate's new guys, each guy that dies and each that changes layer walked them
// all. Pairs are still Bullet's, added and removed through the cache's own calls. Only engine/physics uses this.
//   detail::ProxyPairCache cache;
//   btDbvtBroadphase broadphase(&cache);   // the cache outlives the broadphase
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <compare>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class ProxyPairCache final : public btHashedOverlappingPairCache {
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Adds pairs found together (a moving proxy's, by the broadphase), in order, as addOverlappingPair would
    // one by one, fetching the table slots and pairs they look up ahead of the look-ups: a proxy that moves
    // in a packed crowd finds again a handful of pairs, each a chain of misses (the other proxy, a slot, a
    // pair) that had waited on the one before.
    struct Found {
        btBroadphaseProxy* a;
        btBroadphaseProxy* b;
    };
    void AddPairs(const std::vector<Found>& found);
    // Pairs a batch holds without growing: more than a proxy packed in a crowd ever finds, so that a crowd's
    // steps allocate nothing.
    static constexpr size_t kBatchRoom = 256;

    ProxyPairCache() { slots_.reserve(kBatchRoom); }

    // A new proxy's entry, with room for a packed crowd's partners, made as the proxy is: its first pairs,
    // many steps later (a tower's as the crowd arrives), then cost no allocation. Forget drops the entry of a
    // destroyed proxy, whose memory may become another's. Both are optional: an entry is also made by the
    // first pair, and a destroyed proxy's entry is only an empty husk until its memory is reused.
    void Track(btBroadphaseProxy* proxy);
    void Forget(const btBroadphaseProxy* proxy);

    // Bullet's removal of an object cleans its pairs (drops their algorithms) and then destroys its proxy, whose
    // removal of the pairs drops each one's algorithm anyway: a dying guy's pairs were looked up twice. A world
    // that removes an object names its proxy here first (nullptr after), and that clean is left to the removal,
    // which drops the same algorithms in the same order.
    void LeaveCleanToRemoval(const btBroadphaseProxy* proxy) { cleanLeft_ = proxy; }

    // The proxies `proxy` has a pair with, and how many partners its list holds without growing; for tests.
    size_t PartnerCount(const btBroadphaseProxy* proxy) const;
    size_t PartnerRoom(const btBroadphaseProxy* proxy) const;

private:
    // A proxy's partners so far. A pair that goes is only counted off: finding it in a list would cost as much
    // as a gate's hundreds of guys. The lists are checked against the cache wherever they are used, and pruned
    // once they hold more than twice the live pairs, so each stays a small multiple of its pairs. Each partner
    // is kept with its pair id and read only while its entry here has that id: one destroyed since has no
    // entry, or its memory holds a new proxy of another id (Bullet would read that proxy's id as the pair's).
    struct Partner {
        btBroadphaseProxy* proxy;
        int uid;
        auto operator<=>(const Partner&) const = default;
    };
    struct Partners {
        std::vector<Partner> list;
        int live = 0;
        int uid = 0;  // the owner's pair id
    };
    Partners& EntryOf(btBroadphaseProxy* proxy);
    void Link(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
    void Prune(const btBroadphaseProxy* proxy, Partners& p);
    bool Exists(const Partner& partner) const;  // the same proxy still has an entry here
    void CountOff(const btBroadphaseProxy* proxy, Partners& p);  // one of its pairs went

    // A proxy's entry stays until it is forgotten; when all its pairs are taken away at once its list is
    // emptied and its id cleared (records of it in other lists no longer count), keeping the list's room.
    std::unordered_map<const btBroadphaseProxy*, Partners> partners_;
    std::vector<Partner> taking_;  // the list being taken away, so that its own entry sees no removals
    std::vector<int> slots_;       // the table slots of the pairs being added
    const btBroadphaseProxy* cleanLeft_ = nullptr;
};

} // namespace engine::detail
