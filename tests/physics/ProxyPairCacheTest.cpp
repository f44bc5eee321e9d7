// The pair cache that keeps each proxy's partners holds exactly the pairs Bullet's own cache does, through
// objects that move, come, go and change filters, and knows each proxy's pairs without walking them all.
#include "engine/physics/detail/ProxyPairCache.h"

#include "engine/physics/detail/BulletHeap.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// While one lives, every block Bullet allocates has pages of its own, and a freed block becomes unreadable
// instead of going back to the heap: a read of a destroyed proxy (Bullet reads its pair id) stops the test
// at once in every build. Without it such a read is seen only by chance, when the heap has put other data there.
class GuardedBulletHeap {
public:
    GuardedBulletHeap() {
        engine::detail::UseBulletHeap();  // so that no world made meanwhile puts the engine's back
        btAlignedAllocSetCustomAligned(&Alloc, &Free);
    }
    ~GuardedBulletHeap() {
        btAlignedAllocSetCustomAligned(&engine::detail::BulletHeapAllocate, &engine::detail::BulletHeapFree);
        for (const auto& [block, length] : Blocks()) munmap(block, length);
        Blocks().clear();
    }
    GuardedBulletHeap(const GuardedBulletHeap&) = delete;
    GuardedBulletHeap& operator=(const GuardedBulletHeap&) = delete;

private:
    static std::unordered_map<void*, size_t>& Blocks() {
        static std::unordered_map<void*, size_t> blocks;
        return blocks;
    }
    static void* Alloc(size_t size, int /*alignment: pages are aligned enough*/) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t length = (std::max<size_t>(size, 1) + page - 1) / page * page;
        void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return nullptr;
        Blocks()[block] = length;
        return block;
    }
    static void Free(void* block) {
        auto it = Blocks().find(block);
        if (it != Blocks().end()) mprotect(block, it->second, PROT_NONE);
    }
};

// One collision world of spheres on its own broadphase; objects are named by their index.
struct Scene {
    explicit Scene(btOverlappingPairCache* cache) : broadphase(cache), dispatcher(&config), world(&dispatcher, &broadphase, &config) {}
    ~Scene() {
        for (auto& o : objects)
            if (o && o->getBroadphaseHandle()) world.removeCollisionObject(o.get());
    }

    void Add(int index, btVector3 at, int group = 1, int mask = -1) {
        if (objects.size() <= size_t(index)) objects.resize(size_t(index) + 1);
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setUserIndex(index);
        world.addCollisionObject(o.get(), group, mask);
        objects[size_t(index)] = std::move(o);
    }
    void Remove(int index) {
        world.removeCollisionObject(objects[size_t(index)].get());
        objects[size_t(index)].reset();
    }
    void Move(int index, btVector3 to) {
        objects[size_t(index)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
        world.updateSingleAabb(objects[size_t(index)].get());
    }
    void Refilter(int index, int group, int mask) {
        btBroadphaseProxy* proxy = objects[size_t(index)]->getBroadphaseHandle();
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        world.refreshBroadphaseProxy(objects[size_t(index)].get());
    }
    // The pairs whose boxes meet: the broadphase drops the ones that came apart in full every step here (by
    // default it works through a share of them a step, in an order that depends on the cache's).
    std::set<std::pair<int, int>> Pairs() {
        broadphase.m_cupdates = 100;
        broadphase.m_needcleanup = true;
        world.performDiscreteCollisionDetection();
        std::set<std::pair<int, int>> out;
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = cache->getOverlappingPairArray()[i];
            int a = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject)->getUserIndex();
            int b = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject)->getUserIndex();
            out.insert({std::min(a, b), std::max(a, b)});
        }
        return out;
    }

    btSphereShape shape{0.6f};
    btDefaultCollisionConfiguration config;
    btDbvtBroadphase broadphase;
    btCollisionDispatcher dispatcher;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST(ProxyPairCache, HoldsBulletsPairsAndEachProxysOwn) {
    GuardedBulletHeap heap;  // first: it outlives every Bullet object here
    engine::detail::ProxyPairCache tracked;
    Scene mine(&tracked);
    Scene reference(nullptr);  // Bullet's own cache
    auto both = [&](auto&& step) {
        step(mine);
        step(reference);
        ASSERT_EQ(mine.Pairs(), reference.Pairs());
    };
    // A 10 x 10 grid, each sphere overlapping its neighbours.
    both([](Scene& s) {
        for (int i = 0; i < 100; ++i) s.Add(i, btVector3(btScalar(i % 10), 0, btScalar(i / 10)));
    });
    ASSERT_GT(mine.Pairs().size(), 300u);
    auto partnersOk = [&] {
        const auto pairs = mine.Pairs();
        for (const auto& o : mine.objects) {
            if (!o) continue;
            const int self = o->getUserIndex();
            size_t expected = 0;
            for (const auto& [a, b] : pairs) expected += (a == self || b == self) ? 1 : 0;
            EXPECT_EQ(tracked.PartnerCount(o->getBroadphaseHandle()), expected) << "object " << self;
        }
    };
    partnersOk();
    // Rows drift apart and back, some leave, some stop meeting group 1, new ones land where others were.
    for (int round = 0; round < 6; ++round) {
        both([&](Scene& s) {
            for (int i = round; i < 100; i += 7)
                if (s.objects[size_t(i)]) s.Move(i, btVector3(btScalar(i % 10) + 0.3f * btScalar(round % 3), 0, btScalar(i / 10)));
        });
        both([&](Scene& s) {
            for (int i = round * 3; i < 100; i += 11)
                if (s.objects[size_t(i)]) s.Remove(i);
        });
        both([&](Scene& s) {
            for (int i = round * 5 + 1; i < 100; i += 13)
                if (s.objects[size_t(i)]) s.Refilter(i, 2, round % 2 ? 2 : -1);
        });
        both([&](Scene& s) {
            for (int i = round * 3; i < 100; i += 11)
                if (!s.objects[size_t(i)]) s.Add(i, btVector3(btScalar(i % 10), 0, btScalar(i / 10)));
        });
        partnersOk();
    }
    // The whole crowd packed onto one more object and spread again, over and over.
    both([](Scene& s) { s.Add(200, btVector3(50, 0, 0)); });
    for (int pass = 0; pass < 20; ++pass) {
        both([&](Scene& s) {
            for (int i = 0; i < 100; ++i)
                if (s.objects[size_t(i)]) s.Move(i, btVector3(pass % 2 ? 50 : btScalar(i % 10), 0, btScalar(i / 10) * (pass % 2 ? 0.01f : 1)));
        });
    }
    partnersOk();
    both([](Scene& s) {
        for (size_t i = 0; i < s.objects.size(); ++i)
            if (s.objects[i]) s.Remove(int(i));
    });
    EXPECT_EQ(tracked.getNumOverlappingPairs(), 0);
}

// The engine's broadphase makes each proxy's entry as it makes the proxy, so the first pairs (a tower's, as a
// crowd arrives) find their room ready, and an entry whose pairs all go at once keeps it for the next ones.
TEST(ProxyPairCache, AProxysRoomComesWithItAndStaysWhenItsPairsGoAtOnce) {
    GuardedBulletHeap heap;
    engine::detail::ProxyPairCache tracked;
    Scene s(&tracked);
    s.Add(0, btVector3(100, 0, 0));
    btBroadphaseProxy* lone = s.objects[0]->getBroadphaseHandle();
    tracked.Track(lone);
    const size_t room = tracked.PartnerRoom(lone);
    ASSERT_GE(room, 20u);
    EXPECT_EQ(tracked.PartnerCount(lone), 0u);

    auto countsAre = [&](size_t loneCount, size_t eachCount) {
        s.Pairs();
        EXPECT_EQ(tracked.PartnerCount(lone), loneCount);
        for (int i = 1; i <= 20; ++i) EXPECT_EQ(tracked.PartnerCount(s.objects[size_t(i)]->getBroadphaseHandle()), eachCount) << i;
    };
    for (int i = 1; i <= 20; ++i) s.Add(i, btVector3(100 + 0.01f * btScalar(i), 0, 0));  // all overlap all
    countsAre(20, 20);
    EXPECT_EQ(tracked.PartnerRoom(lone), room);

    // Its pairs taken away while it lives (a new shape, another layer): none left, the room kept, and the
    // others' records of it no longer count.
    tracked.removeOverlappingPairsContainingProxy(lone, &s.dispatcher);
    EXPECT_EQ(tracked.PartnerRoom(lone), room);
    EXPECT_EQ(tracked.PartnerCount(lone), 0u);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(tracked.PartnerCount(s.objects[size_t(i)]->getBroadphaseHandle()), 19u) << i;
    // Away and back: the same pairs again, each once.
    s.Move(0, btVector3(300, 0, 0));
    countsAre(0, 19);
    s.Move(0, btVector3(100, 0, 0));
    countsAre(20, 20);
    EXPECT_EQ(tracked.PartnerRoom(lone), room);

    // Destroyed and forgotten: no entry; the others' pairs with it are gone.
    s.Remove(0);
    tracked.Forget(lone);
    EXPECT_EQ(tracked.PartnerRoom(lone), 0u);
    s.Pairs();
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(tracked.PartnerCount(s.objects[size_t(i)]->getBroadphaseHandle()), 19u) << i;
}

// A batch of found pairs leaves the cache as Bullet's own cache leaves it, taking them one call at a time: the
// same pairs in the same order (the order decides the order of contacts), and each proxy's own pairs known.
TEST(ProxyPairCache, TakesABatchOfFoundPairsAsBulletsOwnCacheTakesThemOneByOne) {
    engine::detail::ProxyPairCache tracked;
    btHashedOverlappingPairCache reference;
    std::vector<std::unique_ptr<btDbvtProxy>> proxies;
    for (int i = 0; i < 40; ++i) {
        // Every fifth proxy is in group 2, which group 1 does not meet: such pairs are turned away.
        const int group = i % 5 == 4 ? 2 : 1;
        proxies.push_back(std::make_unique<btDbvtProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, group, 1));
        proxies.back()->m_uniqueId = 3 * i + 1;
    }
    auto sameArrays = [&] {
        ASSERT_EQ(tracked.getNumOverlappingPairs(), reference.getNumOverlappingPairs());
        for (int i = 0; i < reference.getNumOverlappingPairs(); ++i) {
            EXPECT_EQ(tracked.getOverlappingPairArray()[i].m_pProxy0, reference.getOverlappingPairArray()[i].m_pProxy0) << i;
            EXPECT_EQ(tracked.getOverlappingPairArray()[i].m_pProxy1, reference.getOverlappingPairArray()[i].m_pProxy1) << i;
        }
    };
    // Batches as a moving proxy finds them: pairs new and old, either way round, some turned away, and a
    // batch so large that the table grows on the way.
    for (int round = 0; round < 6; ++round) {
        std::vector<engine::detail::ProxyPairCache::Found> batch;
        for (int k = 0; k < 40 * (round + 1); ++k) {
            const int a = (k * 7 + round) % 40;
            const int b = (k * 13 + 3 * round + 1) % 40;
            if (a == b) continue;
            batch.push_back(k % 2 ? engine::detail::ProxyPairCache::Found{proxies[size_t(a)].get(), proxies[size_t(b)].get()}
                                  : engine::detail::ProxyPairCache::Found{proxies[size_t(b)].get(), proxies[size_t(a)].get()});
        }
        tracked.AddPairs(batch);
        for (const auto& f : batch) reference.addOverlappingPair(f.a, f.b);
        sameArrays();
    }
    ASSERT_GT(reference.getNumOverlappingPairs(), 100);
    for (const auto& proxy : proxies) {
        size_t expected = 0;
        for (int i = 0; i < reference.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& p = reference.getOverlappingPairArray()[i];
            expected += (p.m_pProxy0 == proxy.get() || p.m_pProxy1 == proxy.get()) ? 1 : 0;
        }
        EXPECT_EQ(tracked.PartnerCount(proxy.get()), expected);
    }
    for (const auto& proxy : proxies) tracked.removeOverlappingPairsContainingProxy(proxy.get(), nullptr);
    EXPECT_EQ(tracked.getNumOverlappingPairs(), 0);
}

} // namespace
