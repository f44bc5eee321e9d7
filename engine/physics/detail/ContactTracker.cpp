#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/FetchAhead.h"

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
    gathered_ = false;
}

void ContactTracker::AddPair(const Side& x, const Side& y, const btPersistentManifold& m, uint8_t pointMask,
                             bool trigger, int8_t touching) {
    const bool aIsLo = x.id < y.id;
    const Side& lo = aIsLo ? x : y;
    const Side& hi = aIsLo ? y : x;
    const uint32_t hears =
        (SideHooks(*lo.heard, lo.collider, lo.body) | SideHooks(*hi.heard, hi.collider, hi.body)) & Component::kEventHooks;
    order_.push_back({{lo.id, hi.id}, uint32_t(pairs_.size()), hears | (trigger ? kTrigger : 0)});
    pairs_.push_back({.lo = lo.collider, .hi = hi.collider, .loBody = lo.body, .hiBody = hi.body, .loHeard = lo.heard,
                      .hiHeard = hi.heard, .manifold = &m, .pointMask = pointMask, .aIsLo = aIsLo, .trigger = trigger,
                      .touching = touching});
}

bool ContactTracker::Touching(const Pair& p) {
    for (int k = 0; k < 4; ++k)
        if ((p.pointMask & (1u << k)) && p.manifold->getContactPoint(k).getDistance() <= kTouchDistance) return true;
    return false;
}

void ContactTracker::AddManifoldPairs(const btPersistentManifold& m) {
    const int n = m.getNumContacts();
    // The tags are all a pair of one collider each needs; the colliders are reached only if a hook hears it.
    ObjectTag& a = const_cast<ObjectTag&>(TagOf(m.getBody0()));
    ObjectTag& b = const_cast<ObjectTag&>(TagOf(m.getBody1()));
    // Most manifolds are between two objects of one collider each: all their points are one pair's.
    if (a.sole && b.sole) {
        if (a.sole == b.sole) return;
        const int count = std::min(n, 4);
        AddPair({a.sole, a.soleId, &a.heard, a.body}, {b.sole, b.soleId, &b.heard, b.body}, m,
                uint8_t((1u << count) - 1), a.soleTrigger || b.soleTrigger, -1);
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
    // A collider's remembered hooks: in its object's tag when it is the object's only one.
    auto side = [](ObjectTag& tag, Collider* c) -> Side {
        return {c, c->id(), tag.sole == c ? &tag.heard : &c->state_->heard, tag.body};
    };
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
        AddPair(side(a, x), side(b, y), m, mask, x->isTrigger() || y->isTrigger(), touching ? 1 : 0);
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
        if ((order_[i].bits & (kDeliver | kTrigger)) != kDeliver) continue;
        Pair& p = pairs_[order_[i].index];
        if (!p.filled) Fill(p);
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

void ContactTracker::Begin(size_t manifolds) {
    Reserve(manifolds);
    pairs_.clear();
    points_.clear();
    order_.clear();
    RefreshSideHooks();
    collectStamp_ = stamp_;
}

void ContactTracker::Gathering(const btDispatcher& dispatcher, int room) {
    Begin(size_t(std::max(room, dispatcher.getNumManifolds())));
    gathered_ = true;
}

void ContactTracker::Walk(btDispatcher& dispatcher, int manifoldRoom) {
    Begin(size_t(std::max(manifoldRoom, dispatcher.getNumManifolds())));
    const int manifolds = dispatcher.getNumManifolds();
    // Each manifold leads to its two objects and on to their tags, three steps that each wait on memory a
    // crowd's step has long left behind: the manifolds further on are fetched ahead, one step a stage.
    btPersistentManifold* const* all = dispatcher.getInternalManifoldPointer();
    auto at = [all](int i) { return all[i]; };
    for (int i = 0; i < manifolds; ++i) {
        if (i + 8 < manifolds) BulletLines::ManifoldBodies(at(i + 8));
        if (i + 4 < manifolds) {
            const btPersistentManifold* ahead = at(i + 4);
            BulletLines::UserPointer(ahead->getBody0());
            BulletLines::UserPointer(ahead->getBody1());
        }
        if (i + 2 < manifolds) {
            const btPersistentManifold* ahead = at(i + 2);
            __builtin_prefetch(ahead->getBody0()->getUserPointer());
            __builtin_prefetch(ahead->getBody1()->getUserPointer());
        }
        const btPersistentManifold* m = at(i);
        if (m->getNumContacts() > 0) AddManifoldPairs(*m);
    }
}

void ContactTracker::Collect(btDispatcher& dispatcher, int manifoldRoom) {
    if (!gathered_) Walk(dispatcher, manifoldRoom);
    gathered_ = false;
    SortByKey(order_, sortRoom_);
    // A pair begins when it first touches and goes on while Bullet keeps points for it.
    nextActive_.clear();
    size_t ai = 0;
    for (Order& o : order_) {
        while (ai < active_.size() && active_[ai] < o.key) ++ai;
        const bool was = ai < active_.size() && active_[ai] == o.key;
        if (!was) {
            const Pair& p = pairs_[o.index];
            if (!(p.touching < 0 ? Touching(p) : p.touching)) continue;
        }
        o.bits |= was ? kDeliver : kDeliver | kBegins;
        nextActive_.push_back(o.key);
    }
    active_.swap(nextActive_);
}

namespace {
// The hooks its live components hear. The hook bits first: whether a component is destroyed lives in another
// block, read only for those that add a hook.
uint32_t ObjectHooks(const SceneObject& object) {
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

void ContactTracker::RefreshSideHooks() {
    if (stamp_ == 0 || heardAt_ != listenersVersion) ForgetSideHooks();
}

void ContactTracker::ForgetSideHooks() {
    heardAt_ = listenersVersion;
    stamp_ = ++gSideStamp;
}

uint32_t ContactTracker::FindSideHooks(HeardHooks& heard, const Collider* self, const RigidBody* body) {
    uint32_t hooks = 0;
    if (!self->IsDestroyed()) {
        const SceneObject& own = self->sceneObject();
        hooks = ObjectHooks(own);
        if (body && !body->IsDestroyed() && &body->sceneObject() != &own) hooks |= ObjectHooks(body->sceneObject());
    }
    heard = {stamp_, hooks};
    return hooks;
}

void ContactTracker::DeliverSide(Pair& p, bool fromLo, bool begins) {
    Collider* self = fromLo ? p.lo : p.hi;
    Collider* other = fromLo ? p.hi : p.lo;
    RigidBody* body = fromLo ? p.loBody : p.hiBody;
    HeardHooks& heard = *(fromLo ? p.loHeard : p.hiHeard);
    const bool trigger = p.trigger;
    const uint32_t hook = trigger ? kHookTriggerEnter : begins ? kHookContactBegin : kHookContactStay;
    // Most pairs of a packed crowd reach nobody: no event is built for them.
    if (!(SideHooks(heard, self, body) & hook)) return;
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
    bool called = false;
    auto deliverTo = [&](SceneObject& object) {
        for (size_t i = 0; i < object.Components().size(); ++i) {
            if (object.IsDestroyed() || self->IsDestroyed() || other->IsDestroyed()) return false;
            Component* c = object.Components()[i].get();
            if (c->IsDestroyed() || !(c->Hooks() & hook)) continue;
            called = true;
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
        return true;
    };
    bool asked = deliverTo(own);
    if (asked && body && !body->IsDestroyed() && !self->IsDestroyed() && &body->sceneObject() != &own)
        asked = deliverTo(body->sceneObject());
    // Every component on the side was asked and none hears the hook any more: remembered so.
    if (asked && !called) heard.hooks &= ~hook;
}

void ContactTracker::Deliver() {
    RefreshSideHooks();  // more may hear since the pairs were collected
    hooksRan_ = false;
    for (size_t i = 0; i < order_.size(); ++i) {
        const uint32_t bits = order_[i].bits;
        if (!(bits & kDeliver)) continue;
        cursor_ = i;
        const bool trigger = bits & kTrigger, begins = bits & kBegins;
        if (trigger && !begins) continue;  // triggers report entries only
        const uint32_t hook = trigger ? kHookTriggerEnter : begins ? kHookContactBegin : kHookContactStay;
        if (!(bits & hook) && stamp_ == collectStamp_) continue;  // nobody heard it, and nobody more hears since
        Pair& p = pairs_[order_[i].index];
        if (!(SideHooks(*p.loHeard, p.lo, p.loBody) & hook) && !(SideHooks(*p.hiHeard, p.hi, p.hiBody) & hook))
            continue;  // nobody hears it
        if (p.lo->IsDestroyed() || p.hi->IsDestroyed()) continue;
        DeliverSide(p, true, begins);
        if (p.lo->IsDestroyed() || p.hi->IsDestroyed()) continue;
        DeliverSide(p, false, begins);
    }
}

} // namespace engine::detail
