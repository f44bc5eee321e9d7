#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"

#include <algorithm>
#include <cstdint>

namespace engine::detail {
namespace {

// A pair starts touching at this separation or closer; Bullet keeps its points up to the breaking threshold,
// so a touching pair lasts until the shapes part by more than that.
constexpr float kTouchDistance = 0.005f;

Collider* ColliderAt(const ObjectTag& tag, int childIndex) {
    if (tag.kind != ObjectKind::Body) return tag.collider;
    const auto& solids = tag.bodyState->solids;
    if (solids.size() == 1) return solids[0];
    if (childIndex < 0 || size_t(childIndex) >= solids.size()) return nullptr;
    return solids[size_t(childIndex)];
}

// The one collider of a standalone object or a body of one solid; null for a compound body.
Collider* SoleCollider(const ObjectTag& tag) {
    if (tag.kind != ObjectKind::Body) return tag.collider;
    const auto& solids = tag.bodyState->solids;
    return solids.size() == 1 ? solids[0] : nullptr;
}

// The velocity the body came in with, not the one the solver left it: contacts report how hard things met.
// A kinematic body's velocity is known only once the step has derived it from its move.
Vec3 VelocityOf(const ObjectTag& tag) {
    const BodyState* s = tag.bodyState;
    if (!s || !s->rb) return Vec3(0);
    return ToVec3(s->rb->isKinematicObject() ? s->rb->getLinearVelocity() : s->velocityBefore);
}

} // namespace

void SortByKey(std::vector<KeyedIndex>& items, std::vector<KeyedIndex>& scratch) {
    if (items.size() < 2) return;
    constexpr int kBits = 11;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    uint64_t lowDiffers = 0, highDiffers = 0;
    for (const KeyedIndex& item : items) {
        lowDiffers |= item.key.first ^ items[0].key.first;
        highDiffers |= item.key.second ^ items[0].key.second;
    }
    scratch.resize(items.size());
    // Least significant first: the higher id's digits, then the lower id's; each pass keeps the order of the last.
    auto pass = [&](bool first, int shift) {
        uint32_t count[kMask + 1] = {};
        auto digit = [&](const KeyedIndex& item) { return ((first ? item.key.first : item.key.second) >> shift) & kMask; };
        for (const KeyedIndex& item : items) ++count[digit(item)];
        uint32_t at = 0;
        for (uint32_t& c : count) {
            const uint32_t n = c;
            c = at;
            at += n;
        }
        for (const KeyedIndex& item : items) scratch[count[digit(item)]++] = item;
        items.swap(scratch);
    };
    for (int shift = 0; shift < 64; shift += kBits)
        if ((highDiffers >> shift) & kMask) pass(false, shift);
    for (int shift = 0; shift < 64; shift += kBits)
        if ((lowDiffers >> shift) & kMask) pass(true, shift);
}

void ContactTracker::Clear() {
    pairs_.clear();
    points_.clear();
    order_.clear();
    active_.clear();
}

void ContactTracker::AddPair(Collider* x, Collider* y, RigidBody* xBody, RigidBody* yBody,
                             const btPersistentManifold& m, uint8_t pointMask, bool touching) {
    const bool aIsLo = x->id() < y->id();
    Pair p;
    p.lo = aIsLo ? x : y;
    p.hi = aIsLo ? y : x;
    p.loBody = aIsLo ? xBody : yBody;
    p.hiBody = aIsLo ? yBody : xBody;
    p.manifold = &m;
    p.pointMask = pointMask;
    p.aIsLo = aIsLo;
    p.trigger = x->isTrigger() || y->isTrigger();
    p.touching = touching;
    order_.push_back({{p.lo->id(), p.hi->id()}, uint32_t(pairs_.size())});
    pairs_.push_back(p);
}

void ContactTracker::AddManifoldPairs(const btPersistentManifold& m) {
    const int n = m.getNumContacts();
    const ObjectTag& a = TagOf(m.getBody0());
    const ObjectTag& b = TagOf(m.getBody1());
    // Most manifolds are between two objects of one collider each: all their points are one pair's.
    Collider* soleA = SoleCollider(a);
    Collider* soleB = SoleCollider(b);
    if (soleA && soleB) {
        if (soleA == soleB) return;
        const int count = std::min(n, 4);
        bool touching = false;
        for (int k = 0; k < count; ++k) touching = touching || m.getContactPoint(k).getDistance() <= kTouchDistance;
        AddPair(soleA, soleB, a.body, b.body, m, uint8_t((1u << count) - 1), touching);
        return;
    }
    // A manifold holds at most four points; with compound bodies they may belong to different collider pairs.
    Collider* ca[4];
    Collider* cb[4];
    bool used[4] = {false, false, false, false};
    const int count = std::min(n, 4);
    for (int k = 0; k < count; ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        ca[k] = ColliderAt(a, pt.m_index0);
        cb[k] = ColliderAt(b, pt.m_index1);
        if (!ca[k] || !cb[k] || ca[k] == cb[k]) used[k] = true;
    }
    for (int k = 0; k < count; ++k) {
        if (used[k]) continue;
        Collider* x = ca[k];
        Collider* y = cb[k];
        uint8_t mask = 0;
        bool touching = false;
        for (int q = k; q < count; ++q) {
            if (used[q] || ca[q] != x || cb[q] != y) continue;
            used[q] = true;
            mask |= uint8_t(1u << q);
            if (m.getContactPoint(q).getDistance() <= kTouchDistance) touching = true;
        }
        AddPair(x, y, a.body, b.body, m, mask, touching);
    }
}

void ContactTracker::Fill(Pair& p) {
    const btPersistentManifold& m = *p.manifold;
    const ObjectTag& a = TagOf(m.getBody0());
    const ObjectTag& b = TagOf(m.getBody1());
    p.loVelocity = p.aIsLo ? VelocityOf(a) : VelocityOf(b);
    p.hiVelocity = p.aIsLo ? VelocityOf(b) : VelocityOf(a);
    p.firstPoint = uint32_t(points_.size());
    p.pointCount = 0;
    for (int q = 0; q < 4; ++q) {
        if (!(p.pointMask & (1u << q))) continue;
        const btManifoldPoint& pt = m.getContactPoint(q);
        // Bullet's normal on B points towards A.
        const Vec3 towardsA = ToVec3(pt.m_normalWorldOnB);
        points_.push_back({(ToVec3(pt.m_positionWorldOnA) + ToVec3(pt.m_positionWorldOnB)) * 0.5f,
                           p.aIsLo ? towardsA : -towardsA, float(pt.getDistance())});
        ++p.pointCount;
    }
    p.filled = true;
}

void ContactTracker::FillRest(size_t from) {
    for (size_t i = from; i < order_.size(); ++i) {
        Pair& p = pairs_[order_[i].index];
        if (p.deliver && !p.filled && !p.trigger) Fill(p);
    }
}

namespace {
template <class T>
void Room(std::vector<T>& list, size_t needed) {
    if (list.capacity() < needed) list.reserve(needed);
}
} // namespace

void ContactTracker::Reserve(size_t manifolds) {
    Room(pairs_, manifolds);
    Room(order_, manifolds);
    Room(sortRoom_, manifolds);
    Room(active_, manifolds);
    Room(nextActive_, manifolds);
    Room(points_, 2 * manifolds);
}

void ContactTracker::Collect(btDispatcher& dispatcher, int manifoldRoom) {
    Reserve(size_t(std::max(manifoldRoom, dispatcher.getNumManifolds())));
    pairs_.clear();
    points_.clear();
    order_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() > 0) AddManifoldPairs(*m);
    }
    SortByKey(order_, sortRoom_);
    // A pair begins when it first touches and goes on while Bullet keeps points for it.
    nextActive_.clear();
    size_t ai = 0;
    for (const Order& o : order_) {
        while (ai < active_.size() && active_[ai] < o.key) ++ai;
        const bool was = ai < active_.size() && active_[ai] == o.key;
        Pair& p = pairs_[o.index];
        if (!was && !p.touching) continue;
        p.deliver = true;
        p.begins = !was;
        nextActive_.push_back(o.key);
    }
    active_.swap(nextActive_);
}

namespace {
// The hooks its live components hear. The hook bits first: whether a component is destroyed lives in another
// block, read only for those that add a hook.
uint32_t HeardHooks(const SceneObject& object) {
    uint32_t hooks = 0;
    for (const auto& c : object.Components()) {
        const uint32_t h = c->Hooks();
        if ((h & ~hooks) && !c->IsDestroyed()) hooks |= h;
    }
    return hooks;
}
} // namespace

namespace {
// One count for every tracker: a collider that changes worlds cannot carry a stamp its new tracker gave out.
uint64_t gSideStamp = 0;
} // namespace

void ContactTracker::ForgetSideHooks() {
    heardAt_ = listenersVersion;
    stamp_ = ++gSideStamp;
}

uint32_t ContactTracker::SideHooks(const Collider* self, const RigidBody* body) {
    ColliderState& state = *self->state_;
    if (state.heardStamp == stamp_) return state.heardHooks;
    uint32_t hooks = 0;
    if (!self->IsDestroyed()) {
        const SceneObject& own = self->sceneObject();
        hooks = HeardHooks(own);
        if (body && !body->IsDestroyed() && &body->sceneObject() != &own) hooks |= HeardHooks(body->sceneObject());
    }
    state.heardStamp = stamp_;
    state.heardHooks = hooks;
    return hooks;
}

void ContactTracker::DeliverSide(Pair& p, bool fromLo, bool begins) {
    Collider* self = fromLo ? p.lo : p.hi;
    Collider* other = fromLo ? p.hi : p.lo;
    RigidBody* body = fromLo ? p.loBody : p.hiBody;
    const bool trigger = p.trigger;
    const uint32_t hook = trigger ? kHookTriggerEnter : begins ? kHookContactBegin : kHookContactStay;
    // Most pairs of a packed crowd reach nobody: no event is built for them.
    if (!(SideHooks(self, body) & hook)) return;
    SceneObject& own = self->sceneObject();
    if (!trigger) {
        if (!p.filled) Fill(p);  // no hook has run yet in this delivery: the step's manifolds are as they were
        scratch_.collider = other;
        scratch_.thisCollider = self;
        scratch_.otherObject = &other->sceneObject();
        scratch_.relativeVelocity = fromLo ? p.hiVelocity - p.loVelocity : p.loVelocity - p.hiVelocity;
        scratch_.points.clear();
        for (uint32_t i = 0; i < p.pointCount; ++i) {
            const Point& pt = points_[p.firstPoint + i];
            scratch_.points.push_back({pt.position, fromLo ? pt.normal : -pt.normal, pt.separation});
        }
    }
    // Every component of the collider's object, enabled or not, then those of its body's object; only types
    // that declare the hook are called. A hook may destroy either side; delivery stops for a side once it is gone.
    auto deliverTo = [&](SceneObject& object) {
        for (size_t i = 0; i < object.Components().size(); ++i) {
            if (object.IsDestroyed() || self->IsDestroyed() || other->IsDestroyed()) return;
            Component* c = object.Components()[i].get();
            if (c->IsDestroyed() || !(c->Hooks() & hook)) continue;
            if (!hooksRan_) {
                // The hook may change the world, and Bullet's manifolds with it: the pairs still to come take
                // their points and velocities now.
                hooksRan_ = true;
                FillRest(cursor_);
            }
            if (trigger) c->OnTriggerEnter(*other);
            else if (begins) c->OnContactBegin(scratch_);
            else c->OnContactStay(scratch_);
            if (heardAt_ != listenersVersion) ForgetSideHooks();  // the hook let more hear
        }
    };
    deliverTo(own);
    if (body && !body->IsDestroyed() && !self->IsDestroyed() && &body->sceneObject() != &own) deliverTo(body->sceneObject());
}

void ContactTracker::Deliver() {
    ForgetSideHooks();  // components changed since the last delivery
    hooksRan_ = false;
    for (size_t i = 0; i < order_.size(); ++i) {
        Pair& p = pairs_[order_[i].index];
        if (!p.deliver) continue;
        cursor_ = i;
        if (p.trigger && !p.begins) continue;  // triggers report entries only
        const uint32_t hook = p.trigger ? kHookTriggerEnter : p.begins ? kHookContactBegin : kHookContactStay;
        if (!(SideHooks(p.lo, p.loBody) & hook) && !(SideHooks(p.hi, p.hiBody) & hook)) continue;  // nobody hears it
        if (p.lo->IsDestroyed() || p.hi->IsDestroyed()) continue;
        DeliverSide(p, true, p.begins);
        if (p.lo->IsDestroyed() || p.hi->IsDestroyed()) continue;
        DeliverSide(p, false, p.begins);
    }
}

} // namespace engine::detail
