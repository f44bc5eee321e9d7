#include "engine/physics/detail/PooledDbvtBroadphase.h"

#include "engine/physics/detail/FetchAhead.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <new>

namespace engine::detail {

namespace {

// Spare nodes kept after each new proxy, and the most kept: moves between the trees need at most one more
// node than they free, and only while one of the trees is about to empty or fill.
constexpr int kSpare = 8;
constexpr int kMostSpare = 64;

// Which child of its parent a node is.
int ChildIndex(const btDbvtNode* node) { return node->parent->childs[1] == node ? 1 : 0; }

// Bullet's tree insertion with a leaf and an inner node that are already there: down to the leaf nearest the
// new one, a new inner node in its place holding both, then the boxes above widened until one already holds it.
void InsertLeaf(btDbvt& tree, btDbvtNode* leaf, btDbvtNode* inner) {
    ++tree.m_leaves;
    if (!tree.m_root) {
        tree.m_root = leaf;
        leaf->parent = nullptr;
        return;
    }
    btDbvtNode* sibling = tree.m_root;
    while (!sibling->isleaf()) sibling = sibling->childs[Select(leaf->volume, sibling->childs[0]->volume, sibling->childs[1]->volume)];
    btDbvtNode* above = sibling->parent;
    inner->parent = above;
    Merge(leaf->volume, sibling->volume, inner->volume);
    if (above) above->childs[ChildIndex(sibling)] = inner;
    else tree.m_root = inner;
    inner->childs[0] = sibling;
    inner->childs[1] = leaf;
    sibling->parent = inner;
    leaf->parent = inner;
    for (btDbvtNode* node = inner; above && !above->volume.Contain(node->volume); node = above, above = above->parent)
        Merge(above->childs[0]->volume, above->childs[1]->volume, above->volume);
}

// Bullet's removal of a leaf: its sibling takes its parent's place, and the boxes above shrink until one stays
// as it was. Returns the parent node freed, or null when the leaf was the whole tree.
btDbvtNode* RemoveLeaf(btDbvt& tree, btDbvtNode* leaf) {
    --tree.m_leaves;
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
        return nullptr;
    }
    btDbvtNode* parent = leaf->parent;
    btDbvtNode* above = parent->parent;
    btDbvtNode* sibling = parent->childs[1 - ChildIndex(leaf)];
    sibling->parent = above;
    if (!above) {
        tree.m_root = sibling;
        return parent;
    }
    above->childs[ChildIndex(parent)] = sibling;
    for (; above; above = above->parent) {
        const btDbvtVolume before = above->volume;
        Merge(above->childs[0]->volume, above->childs[1]->volume, above->volume);
        if (!NotEqual(before, above->volume)) break;
    }
    return parent;
}

// Bullet's pair finder for a proxy that moved: every other leaf whose box meets it becomes a pair.
struct NewPairs : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    explicit NewPairs(btDbvtBroadphase& b) : broadphase(b) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
        ++broadphase.m_newpairs;
    }
};

// The same, gathering the pairs in the order found, for the pair cache to add together. The other leaf's
// proxy is fetched as it is found: its id is the first thing the look-up reads.
struct FoundPairs : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    std::vector<ProxyPairCache::Found>& found;
    FoundPairs(btDbvtBroadphase& b, std::vector<ProxyPairCache::Found>& f) : broadphase(b), found(f) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        __builtin_prefetch(a->data);
        __builtin_prefetch(b->data);
        found.push_back({static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data)});
        ++broadphase.m_newpairs;
    }
};

// The stage lists are doubly linked through each proxy's links: [0] the one before, [1] the one after.
void Unlink(btDbvtProxy* proxy, btDbvtProxy*& list) {
    if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
    else list = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
}

void LinkFirst(btDbvtProxy* proxy, btDbvtProxy*& list) {
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
}

} // namespace

PooledDbvtBroadphase::~PooledDbvtBroadphase() {
    while (spare_) {
        btDbvtNode* next = spare_->parent;
        btAlignedFree(spare_);
        spare_ = next;
    }
}

btDbvtNode* PooledDbvtBroadphase::Take() {
    if (!spare_) return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    btDbvtNode* node = spare_;
    spare_ = node->parent;
    --spareCount_;
    return node;
}

void PooledDbvtBroadphase::Give(btDbvtNode* node) {
    // Nodes are single blocks of Bullet's aligned allocator, as Bullet's own are, so either side may free one.
    if (spareCount_ >= kMostSpare) {
        btAlignedFree(node);
        return;
    }
    node->parent = spare_;
    spare_ = node;
    ++spareCount_;
}

btBroadphaseProxy* PooledDbvtBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                                     int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) {
    while (spareCount_ < kSpare) Give(new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode());
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
}

btDbvtNode* PooledDbvtBroadphase::Move(btDbvt& from, btDbvtNode* leaf, btDbvt& to, const btDbvtVolume& volume) {
    void* proxy = leaf->data;
    if (btDbvtNode* parent = RemoveLeaf(from, leaf)) Give(parent);
    leaf->volume = volume;
    leaf->data = proxy;
    leaf->childs[1] = nullptr;
    // A tree that is empty takes the leaf alone.
    btDbvtNode* inner = to.m_root ? Take() : nullptr;
    InsertLeaf(to, leaf, inner);
    return leaf;
}

void PooledDbvtBroadphase::CollideWithTrees(btDbvtProxy* proxy) {
    m_needcleanup = true;
    if (m_deferedcollide) return;
    if (!proxyPairs_) {
        NewPairs pairs(*this);
        m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, pairs);
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairs);
        return;
    }
    found_.clear();
    FoundPairs pairs(*this, found_);
    m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, pairs);
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairs);
    proxyPairs_->AddPairs(found_);
}

void PooledDbvtBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage != STAGECOUNT) {
        if (m_deferedcollide || !proxyPairs_) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        // Bullet's own move of a moving leaf, with its search for the leaf's pairs held back and done here, in
        // the same order, so that the cache takes the pairs in one batch. A move that searches counts an update
        // done, and only such a move does.
        const unsigned done = m_updates_done;
        m_deferedcollide = true;
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        m_deferedcollide = false;
        if (m_updates_done != done) CollideWithTrees(proxy);
        return;
    }
    // Moving again after a rest: into the dynamic tree with its exact box, as Bullet puts it there.
    proxy->leaf = Move(m_sets[1], proxy->leaf, m_sets[0], btDbvtVolume::FromMM(aabbMin, aabbMax));
    Unlink(proxy, m_stageRoots[STAGECOUNT]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    LinkFirst(proxy, m_stageRoots[m_stageCurrent]);
    CollideWithTrees(proxy);
}

void PooledDbvtBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    Collide(dispatcher);
    performDeferredRemoval(dispatcher);
}

// Bullet's step of the broadphase, its moves into the fixed tree carrying their nodes.
void PooledDbvtBroadphase::Collide(btDispatcher* dispatcher) {
    // A little rebalancing of each tree.
    m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);
    if (m_fixedleft) {
        const int passes = 1 + (m_sets[1].m_leaves * m_fupdates) / 100;
        m_sets[1].optimizeIncremental(passes);
        m_fixedleft = std::max(0, m_fixedleft - passes);
    }
    // The next stage's proxies have not moved for as many steps as there are stages: to the fixed tree, with
    // their own boxes (a moving leaf's box reaches ahead of it).
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    if (btDbvtProxy* resting = m_stageRoots[m_stageCurrent]) {
        while (resting) {
            btDbvtProxy* next = resting->links[1];
            Unlink(resting, m_stageRoots[resting->stage]);
            LinkFirst(resting, m_stageRoots[STAGECOUNT]);
            resting->leaf = Move(m_sets[0], resting->leaf, m_sets[1], btDbvtVolume::FromMM(resting->m_aabbMin, resting->m_aabbMax));
            resting->stage = STAGECOUNT;
            resting = next;
        }
        m_fixedleft = m_sets[1].m_leaves;
        m_needcleanup = true;
    }
    if (m_deferedcollide) {
        NewPairs pairs(*this);
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[1].m_root, pairs);
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[0].m_root, pairs);
    }
    // A share of the pairs, from where the last clean-up stopped, is checked for boxes that came apart.
    if (m_needcleanup) {
        btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
        if (pairs.size() > 0) {
            int checks = std::min(pairs.size(), std::max(m_newpairs, (pairs.size() * m_cupdates) / 100));
            // Each check reads a pair's two proxies and then their leaves, scattered over a crowd's memory: the
            // pairs further on have theirs fetched ahead, a stage apart (hints only, so the place a removal
            // moves the last pair to is of no matter).
            constexpr int stride = int(kFetchStride);
            auto ahead = [&](int k) -> const btBroadphasePair& {
                // The same place as the check's own, without a division for every pair.
                const int n = pairs.size();
                int at = m_cid + k;
                if (at >= n) at -= n;
                return pairs[at < n ? at : at % n];
            };
            for (int i = 0; i < checks; ++i) {
                if (i + 2 * stride < checks) {
                    const btBroadphasePair& p = ahead(i + 2 * stride);
                    __builtin_prefetch(&static_cast<const btDbvtProxy*>(p.m_pProxy0)->leaf);
                    __builtin_prefetch(&static_cast<const btDbvtProxy*>(p.m_pProxy1)->leaf);
                }
                if (i + stride < checks) {
                    const btBroadphasePair& p = ahead(i + stride);
                    PrefetchRange<sizeof(btDbvtVolume)>(static_cast<const btDbvtProxy*>(p.m_pProxy0)->leaf);
                    PrefetchRange<sizeof(btDbvtVolume)>(static_cast<const btDbvtProxy*>(p.m_pProxy1)->leaf);
                }
                btBroadphasePair& pair = pairs[(m_cid + i) % pairs.size()];
                auto* a = static_cast<btDbvtProxy*>(pair.m_pProxy0);
                auto* b = static_cast<btDbvtProxy*>(pair.m_pProxy1);
                if (Intersect(a->leaf->volume, b->leaf->volume)) continue;
                // The last pair takes the removed one's place and is checked next, in the same turn.
                m_paircache->removeOverlappingPair(a, b, dispatcher);
                --checks;
                --i;
            }
            m_cid = pairs.size() > 0 ? (m_cid + checks) % pairs.size() : 0;
        }
    }
    ++m_pid;
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? btScalar(m_updates_done) / btScalar(m_updates_call) : 0;
    m_updates_done /= 2;
    m_updates_call /= 2;
}

} // namespace engine::detail
