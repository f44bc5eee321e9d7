#include "engine/physics/detail/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine::detail {

namespace {

// How many steps of its last move a moving leaf's box reaches ahead. Twelve made a flying crowd's frame 4%
// cheaper (a guy re-sorted every 13th step instead of every 5th), but the longer boxes met the towers early
// enough for their partner lists and the solver's rows to grow in flight, a heap allocation in a steady frame.
constexpr btScalar kStepsAhead = 4;

// The main broadphase numbers its proxies' stages 0 to STAGECOUNT; this one marks a layer tree's proxy.
constexpr int kLayeredStage = -1;
// The layer of a proxy in no tree at all.
constexpr int kNoTree = -1;

struct LayeredProxy : btDbvtProxy {
    LayeredProxy(const btVector3& aabbMin, const btVector3& aabbMax, void* userPtr, int group, int mask, int layerIndex)
        : btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask), layer(layerIndex) {
        stage = kLayeredStage;
    }
    int layer;  // the tree it is in (or kNoTree); its filter group may change before it is destroyed
    uint32_t colliderLayers = 0;  // noted so far
    // Its object's shape is a box, a sphere or a capsule. A shape changes kind only with a new proxy.
    bool primitive = false;
};

LayeredProxy* AsLayered(btBroadphaseProxy* proxy) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    return p->stage == kLayeredStage ? static_cast<LayeredProxy*>(p) : nullptr;
}

// The tree an object belongs in: its one layer, when the matrix keeps that layer from colliding with itself;
// -1 for the main broadphase (no layer, several layers, or a layer that meets itself).
int LayerOf(int group, int mask) {
    const unsigned g = unsigned(group);
    if (g == 0 || (g & (g - 1)) != 0 || (group & mask) != 0) return -1;
    return __builtin_ctz(g);
}

bool MayPair(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return (a.m_collisionFilterGroup & b.m_collisionFilterMask) && (b.m_collisionFilterGroup & a.m_collisionFilterMask);
}

// Leaves hold their proxy as a btDbvtProxy, in every tree, as the main broadphase stores its own.
btDbvtProxy* ProxyOf(const btDbvtNode* leaf) { return static_cast<btDbvtProxy*>(leaf->data); }

// Adds the pairs a search finds in batches, in the order found, so that the cache fetches each batch's table
// slots and pairs ahead of its look-ups: a flying crowd's layer meets the towers and the crowd below with
// hundreds of pairs a step, each look-up a chain of misses that had waited on the one before. The search
// reads no pair, so adding them a few dozen later changes nothing it finds.
struct PairAdder : btDbvt::ICollide {
    // Enough for the fetches of a batch to overlap, few enough for their lines to stay at hand.
    static constexpr size_t kBatch = 64;
    static_assert(kBatch <= ProxyPairCache::kBatchRoom);
    ProxyPairCache* cache = nullptr;
    std::vector<ProxyPairCache::Found>* found = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        btDbvtProxy* pa = ProxyOf(a);
        btDbvtProxy* pb = ProxyOf(b);
        // The pair cache would filter too, but only after a look-up.
        if (!MayPair(*pa, *pb)) return;
        found->push_back({pa, pb});
        if (found->size() == kBatch) Flush();
    }
    void Flush() {
        if (found->empty()) return;
        cache->AddPairs(*found);
        found->clear();
    }
};

// Bullet's tree-against-tree pair search (btDbvt::collideTTpersistentStack), in its order, for a layer's tree
// against one of the main broadphase's, passing over the main tree's leaves that no object of the layer may pair
// with: a runway under a flying crowd meets every guy's box, and the search had gone down the crowd's whole tree
// to each guy only for the filter to turn the pair away. What it passes over would have added nothing, so the
// pairs it finds come in the order Bullet's search finds them.
void CollideWithMain(const btDbvtNode* layerRoot, const btDbvtNode* mainRoot, int layerGroups, int layerMasks,
                     btAlignedObjectArray<btDbvt::sStkNN>& stack, PairAdder& adder) {
    int depth = 1;
    int threshold = btDbvt::DOUBLE_STACKSIZE - 4;
    stack.resize(btDbvt::DOUBLE_STACKSIZE);
    stack[0] = btDbvt::sStkNN(layerRoot, mainRoot);
    do {
        const btDbvt::sStkNN p = stack[--depth];
        if (depth > threshold) {
            stack.resize(stack.size() * 2);
            threshold = stack.size() - 4;
        }
        if (p.b->isleaf()) {
            const btDbvtProxy& other = *ProxyOf(p.b);
            if (!(other.m_collisionFilterGroup & layerMasks) || !(other.m_collisionFilterMask & layerGroups)) continue;
        }
        if (!Intersect(p.a->volume, p.b->volume)) continue;
        if (p.a->isinternal()) {
            if (p.b->isinternal()) {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[0]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b->childs[1]);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b->childs[1]);
            } else {
                stack[depth++] = btDbvt::sStkNN(p.a->childs[0], p.b);
                stack[depth++] = btDbvt::sStkNN(p.a->childs[1], p.b);
            }
        } else if (p.b->isinternal()) {
            stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[0]);
            stack[depth++] = btDbvt::sStkNN(p.a, p.b->childs[1]);
        } else {
            adder.Process(p.a, p.b);
        }
    } while (depth);
}

struct AabbVisitor : btDbvt::ICollide {
    btBroadphaseAabbCallback* callback = nullptr;
    void Process(const btDbvtNode* leaf) override { callback->process(ProxyOf(leaf)); }
};

struct ProxyDeleter : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override { delete static_cast<LayeredProxy*>(ProxyOf(leaf)); }
};

} // namespace

// A leaf that leaves its box goes back in below the node this many levels above it, not from the root: a
// flying crowd's guys stay near each other in the tree, and the descent from the root through a tree of
// thousands (a cache miss at each level) was the costliest part of re-sorting a guy.
constexpr int kReinsertLevelsUp = 3;

LayeredBroadphase::Layer::Layer() { tree.m_lkhd = kReinsertLevelsUp; }

LayeredBroadphase::~LayeredBroadphase() {
    // A world removes its objects before its broadphase goes; whatever is left is only freed.
    for (Layer& layer : layers_) {
        if (!layer.tree.m_root) continue;
        ProxyDeleter deleter;
        btDbvt::enumLeaves(layer.tree.m_root, deleter);
    }
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                                  int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) {
    if (collisionFilterGroup == 0) {
        // In no filter group (a body before its colliders join it, one with none): nothing pairs with it and no
        // query wants it, so it goes in no tree. Each of a gate's new guys is one until its shape is built in
        // the same flush, and was put into the main tree and taken out again.
        auto* proxy = new LayeredProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask, kNoTree);
        proxy->leaf = nullptr;
        proxy->m_uniqueId = ++main_.m_gid;
        ++treeless_;
        return proxy;
    }
    const int index = LayerOf(collisionFilterGroup, collisionFilterMask);
    if (index < 0) {
        mainGroups_ |= collisionFilterGroup;
        btBroadphaseProxy* proxy =
            main_.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
        pairs_.Track(proxy);
        return proxy;
    }
    auto* proxy = new LayeredProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask, index);
    proxy->primitive = IsPrimitive(shapeType);
    // Pair ids come from one counter, so the pair cache's hashing and ordering see no duplicates.
    proxy->m_uniqueId = ++main_.m_gid;
    Layer& layer = layers_[size_t(index)];
    proxy->leaf = layer.tree.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), static_cast<btDbvtProxy*>(proxy));
    layer.masks |= collisionFilterMask;
    layer.groups |= collisionFilterGroup;
    pairs_.Track(proxy);
    return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    LayeredProxy* layered = AsLayered(proxy);
    if (!layered) {
        main_.destroyProxy(proxy, dispatcher);
        pairs_.Forget(proxy);
        return;
    }
    if (layered->layer == kNoTree) {
        --treeless_;
        delete layered;
        return;
    }
    getOverlappingPairCache()->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    pairs_.Forget(proxy);
    layers_[size_t(layered->layer)].tree.remove(layered->leaf);
    delete layered;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) {
    LayeredProxy* layered = AsLayered(proxy);
    if (!layered) {
        main_.setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    if (layered->layer == kNoTree) {
        layered->m_aabbMin = aabbMin;
        layered->m_aabbMax = aabbMax;
        return;
    }
    btDbvt& tree = layers_[size_t(layered->layer)].tree;
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (Intersect(layered->leaf->volume, box)) {
        // Moving: a leaf that leaves its box gets one stretched a few steps ahead along the move, so a flying
        // crowd is re-sorted into its tree every few steps rather than every step. The tree never meets
        // itself, so the larger boxes only cost in the few tests against other trees. Each side reaches by
        // its own last move: a box that only moves stretches on the side it moves to, one that grows (a new
        // guy popping in) on both, where the move of its low corner alone had it leave its leaf every step.
        if (!layered->leaf->volume.Contain(box)) {
            const btVector3 low = (aabbMin - layered->m_aabbMin) * kStepsAhead;
            const btVector3 high = (aabbMax - layered->m_aabbMax) * kStepsAhead;
            btVector3 lo = aabbMin - btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin);
            btVector3 hi = aabbMax + btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin);
            for (int i = 0; i < 3; ++i) {
                if (low[i] < 0) lo[i] += low[i];
                if (high[i] > 0) hi[i] += high[i];
            }
            btDbvtVolume reach = btDbvtVolume::FromMM(lo, hi);
            tree.update(layered->leaf, reach);
        }
    } else {
        tree.update(layered->leaf, box);  // teleported
    }
    layered->m_aabbMin = aabbMin;
    layered->m_aabbMax = aabbMax;
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    RayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax, ~0u);
}

void LayeredBroadphase::RayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax, uint32_t layers) {
    main_.rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    AabbVisitor visitor;
    visitor.callback = &rayCallback;
    for (int i = 0; i < kLayers; ++i) {
        btDbvt& tree = layers_[size_t(i)].tree;
        if (tree.m_root && (layers & ((1u << i) | layers_[size_t(i)].colliderLayers)))
            tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                                 rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, visitor);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    AabbTest(aabbMin, aabbMax, callback, ~0u);
}

void LayeredBroadphase::AabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback,
                                 uint32_t layers) {
    main_.aabbTest(aabbMin, aabbMax, callback);
    AabbVisitor visitor;
    visitor.callback = &callback;
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (int i = 0; i < kLayers; ++i) {
        btDbvt& tree = layers_[size_t(i)].tree;
        if (tree.m_root && (layers & ((1u << i) | layers_[size_t(i)].colliderLayers))) tree.collideTV(tree.m_root, box, visitor);
    }
}

bool LayeredBroadphase::HoldsPrimitive(const btBroadphaseProxy& proxy) {
    const auto& p = static_cast<const btDbvtProxy&>(proxy);
    return p.stage == kLayeredStage && static_cast<const LayeredProxy&>(p).primitive;
}

bool LayeredBroadphase::Finds(const btBroadphaseProxy* proxy, const btDbvtVolume& box, uint32_t layers) const {
    // A leaf lies within every node above it, so a search reaches each leaf that meets its box.
    const auto* p = static_cast<const btDbvtProxy*>(proxy);
    if (p->stage == kLayeredStage) {
        const auto* layered = static_cast<const LayeredProxy*>(p);
        if (layered->layer == kNoTree) return false;
        const uint32_t searched = (1u << layered->layer) | layers_[size_t(layered->layer)].colliderLayers;
        if (!(layers & searched)) return false;
    }
    return Intersect(p->leaf->volume, box);
}

void LayeredBroadphase::NoteColliderLayers(btBroadphaseProxy* proxy, uint32_t layers) {
    LayeredProxy* layered = AsLayered(proxy);
    if (!layered || layered->layer == kNoTree || !(layers & ~layered->colliderLayers)) return;
    layered->colliderLayers |= layers;
    layers_[size_t(layered->layer)].colliderLayers |= layers;
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    bool anyLayered = false;
    for (const Layer& layer : layers_) anyLayered = anyLayered || layer.tree.m_root;
    // The main broadphase's incremental clean-up drops the pairs that came apart, layered ones included; it
    // only runs when asked.
    if (anyLayered) main_.m_needcleanup = true;
    main_.calculateOverlappingPairs(dispatcher);
    if (!anyLayered) return;

    PairAdder adder;
    adder.cache = &pairs_;
    adder.found = &found_;
    found_.clear();
    for (int i = 0; i < kLayers; ++i) {
        Layer& layer = layers_[size_t(i)];
        if (!layer.tree.m_root) continue;
        layer.tree.optimizeIncremental(1);
        if (layer.masks & mainGroups_)
            for (const btDbvt& set : main_.m_sets)
                if (set.m_root) CollideWithMain(layer.tree.m_root, set.m_root, layer.groups, layer.masks, pairStack_, adder);
        for (int j = i + 1; j < kLayers; ++j) {
            Layer& other = layers_[size_t(j)];
            if (!other.tree.m_root || !(layer.masks & (1 << j)) || !(other.masks & (1 << i))) continue;
            layer.tree.collideTTpersistentStack(layer.tree.m_root, other.tree.m_root, adder);
        }
    }
    adder.Flush();
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
    bool any = false;
    auto add = [&](const btDbvtNode* root) {
        if (!root) return;
        if (any) Merge(bounds, root->volume, bounds);
        else bounds = root->volume;
        any = true;
    };
    for (const btDbvt& set : main_.m_sets) add(set.m_root);
    for (const Layer& layer : layers_) add(layer.tree.m_root);
    aabbMin = bounds.Mins();
    aabbMax = bounds.Maxs();
}

void LayeredBroadphase::resetPool(btDispatcher* dispatcher) {
    // The main broadphase restarts its id counter when it empties; layered proxies still hold ids from it.
    if (LayeredCount() == 0 && treeless_ == 0) main_.resetPool(dispatcher);
}

int LayeredBroadphase::LayeredCount() const {
    int n = 0;
    for (const Layer& layer : layers_) n += layer.tree.m_leaves;
    return n;
}

} // namespace engine::detail
