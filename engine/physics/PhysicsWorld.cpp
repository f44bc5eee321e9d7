#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/BulletHeap.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/FetchAhead.h"
#include "engine/physics/detail/GrowAhead.h"
#include "engine/physics/detail/LayeredBroadphase.h"
#include "engine/physics/detail/PooledDispatcher.h"
#include "engine/physics/detail/PooledSolver.h"
#include "engine/physics/detail/QueryGeometry.h"
#include "engine/physics/detail/SeparatedPairs.h"
#include "engine/physics/detail/SettlingBodies.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/physics/detail/State.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace detail;

namespace {

// Below these speeds (m/s, rad/s) for Bullet's deactivation time (2 s) a body falls asleep. Bullet's defaults
// would freeze slow characters mid-slide; much lower ones keep a landed stack rocking for seconds.
constexpr btScalar kSleepLinear = 0.08f;
constexpr btScalar kSleepAngular = 0.15f;
constexpr float kDefaultFriction = 0.6f;
// Up to this many settling bodies, a wake tests each one's box instead of searching the broadphase: a few
// cache lines a body against a search that visits every moving body in the box.
constexpr size_t kFewSettling = 128;

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ObjectTag& a = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectTag& b = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // Two static colliders never interact; a body never meets its own trigger colliders.
        if (!a.body && !b.body) return false;
        return a.body != b.body;
    }
};

struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* found;
    bool process(const btBroadphaseProxy* proxy) override {
        found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* found;
    bool process(const btBroadphaseProxy* proxy) override {
        found->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Where a collision object keeps its activation state, to fetch that line ahead of reading it.
const ptrdiff_t kActivationOffset = detail::CollisionObjectPlaces::ActivationState();

// Activates every body whose broadphase box meets a box: used when a static collider moves.
struct WakeCollector : btBroadphaseAabbCallback {
    int mask = -1;  // filter groups to wake
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & mask)) return true;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (TagOf(o).kind == ObjectKind::Body) o->activate();
        return true;
    }
};

btTransform ObjectPose(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

// The collider's shape frame in world space: the object's rotation at the scaled, rotated centre.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return ToBt(t.TransformPoint(c.center()), t.Rotation());
}

ShapePose ToPose(const btTransform& t) { return {ToVec3(t.getOrigin()), ToQuat(t.getRotation())}; }

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.halfLength == b.halfLength &&
           a.axis == b.axis;
}

// The farthest a shape reaches from a point, for bounding how far a turning body's colliders sweep.
float Reach(const ShapeDesc& d, const btVector3& centre) {
    float extent = d.kind == ShapeKind::Box ? glm::length(d.halfExtents) : d.radius + d.halfLength;
    return float(centre.length()) + extent;
}

// Per-second drag as a per-second velocity retention in Bullet's form, so a body with drag d slows like
// v' = v / (1 + d·dt) every step.
btScalar DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    double keep = std::pow(1.0 / (1.0 + double(drag) * dt), 1.0 / dt);
    return btScalar(std::clamp(1.0 - keep, 0.0, 1.0));
}

} // namespace

// ---- state ------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    explicit Impl(World& w)
        : world(w), settings(w.System<PhysicsSettings>()), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config), emptyShape(false, 0) {
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&SeparatedPairs::NearCallback);  // no narrowphase for neighbours too far off
        dynamics.WatchManifolds(&contacts);  // the contacts' pairs are taken as the step gathers its manifolds
        // Bodies are pushed and pulled here; only moving objects need new bounds each step.
        dynamics.setForceUpdateAllAabbs(false);
        dynamics.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        // Friction of two surfaces is their mean (Bullet multiplies), so 0.6 against 0.6 grips like 0.6. The
        // callback is process-wide; every world sets the same one.
        gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) -> btScalar {
            return (a->getFriction() + b->getFriction()) * btScalar(0.5);
        };
        gravity = settings.gravity;
        dynamics.setGravity(ToBt(gravity));
        settingsVersion = settings.Version();
    }

    World& world;
    const PhysicsSettings& settings;
    btDefaultCollisionConfiguration config;
    PooledDispatcher dispatcher;  // pools that grow: a crowd's pairs come and go every step
    LayeredBroadphase broadphase;  // a tree of its own for each layer that never meets itself
    PooledSolver solver;  // working arrays that grow ahead of the contacts
    DynamicsWorld dynamics;  // removes a body without searching its list; no continuous-collision pass unused
    PairFilter filter;
    btCompoundShape emptyShape;

    std::vector<RigidBody*> bodies;   // bodies with no body above them, in joining order
    std::vector<RigidBody*> nested;   // bodies under another body's object, parents first
    std::vector<Collider*> statics;   // standalone static colliders
    std::vector<Joint*> joints;       // joined joints, built or waiting
    std::vector<RigidBody*> pendingBodies;
    std::vector<Collider*> pendingColliders;
    std::vector<Collider*> movedScratch;  // the colliders below an object just moved
    std::vector<RigidBody*> dirtyBodies;
    SettlingBodies settling;  // the bodies a wake could change
    std::vector<const btCollisionObject*> found;  // query scratch: see Candidates
    bool anyPending = false;
    bool jointsPending = false;
    // The objects' layer count as the push last compared every body's and collider's layer with its filter;
    // kUnchecked after anything that may leave a filter or a body's noted collider layers behind (a flush,
    // new settings), so the next push compares them all.
    static constexpr uint64_t kUnchecked = ~uint64_t(0);
    uint64_t layersChecked = kUnchecked;

    Vec3 gravity;
    uint32_t settingsVersion;
    float stepDt = 0;
    float sweep = 0;  // how far any body moved in the last step: broadphase bounds lag by up to this
    uint64_t steps = 0;
    ContactTracker contacts;

    static BodyState& S(RigidBody& b) { return *b.state_; }

    // The per-body passes' chain, fetched ahead (ForEachFetchedAhead): the component, then its state and
    // its object's transform, then what the pass reads of Bullet's body.
    static void FetchComponent(RigidBody& b) { PrefetchRange<sizeof(RigidBody)>(&b); }
    static void FetchStateAndTransform(RigidBody& b) {
        const BodyState& s = *b.state_;
        PrefetchRange<offsetof(BodyState, velocityBefore) + sizeof(btVector3)>(&s);
        PrefetchRange<sizeof(btTransform)>(&s.offsetInverse);
        const SceneObject& o = b.sceneObject();
        __builtin_prefetch(&o);
        PrefetchRange<80>(&o.transform());
    }
    static void FetchVelocities(RigidBody& b) { PrefetchRange<2 * sizeof(btVector3)>(&b.state_->rb->getLinearVelocity()); }
    static void FetchPoseAndVelocities(RigidBody& b) {
        const btRigidBody& rb = *b.state_->rb;
        PrefetchRange<sizeof(btTransform)>(&rb.getWorldTransform());
        __builtin_prefetch(reinterpret_cast<const char*>(&rb) + kActivationOffset);
        FetchVelocities(b);
    }
    static ColliderState& S(Collider& c) { return *c.state_; }
    static JointState& S(Joint& j) { return *j.state_; }

    // ---- filtering ----
    static int GroupOf(int layer) { return int(1u << layer); }
    int MaskOf(int layer) const { return int(settings.CollisionMask(layer)); }

    void Refilter(btCollisionObject& o, int group, int mask) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        if (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return;
        proxy->m_collisionFilterGroup = group;
        proxy->m_collisionFilterMask = mask;
        // A new proxy drops pairs that are now filtered out and finds the ones now let in.
        dynamics.refreshBroadphaseProxy(&o);
    }

    void RefilterBody(RigidBody& b) {
        BodyState& s = S(b);
        s.layer = b.sceneObject().layer();
        bool empty = s.solids.empty();
        Refilter(*s.rb, empty ? 0 : GroupOf(s.layer), empty ? 0 : MaskOf(s.layer));
    }

    void RefilterStandalone(Collider& c) {
        ColliderState& s = S(c);
        s.layer = c.sceneObject().layer();
        Refilter(*s.object, GroupOf(s.layer), MaskOf(s.layer));
    }

    // ---- lists ----
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }

    void MarkPending(Collider& c) {
        ColliderState& s = S(c);
        if (s.pending) return;
        s.pending = true;
        pendingColliders.push_back(&c);
        anyPending = true;
    }

    void MarkDirty(RigidBody& b) {
        BodyState& s = S(b);
        if (s.shapeDirty) return;
        s.shapeDirty = true;
        dirtyBodies.push_back(&b);
        anyPending = true;
    }

    // ---- bodies ----
    void ApplyDamping(RigidBody& b) {
        S(b).rb->setDamping(DampingFor(b.drag_, stepDt), DampingFor(b.angularDrag_, stepDt));
    }

    void ApplyGravity(RigidBody& b) {
        btRigidBody& rb = *S(b).rb;
        if (b.useGravity_) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(ToBt(gravity));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    void ApplyMass(RigidBody& b) {
        BodyState& s = S(b);
        btRigidBody& rb = *s.rb;
        if (b.isKinematic_) {
            rb.setMassProps(0, btVector3(0, 0, 0));
        } else {
            btVector3 inertia(0, 0, 0);
            if (s.solids.empty()) {
                // No solid shape: inertia of a half-metre ball, so torques still turn it.
                btScalar i = 0.1f * b.mass_;
                inertia.setValue(i, i, i);
            } else {
                rb.getCollisionShape()->calculateLocalInertia(b.mass_, inertia);
            }
            rb.setMassProps(b.mass_, inertia);
        }
        rb.updateInertiaTensor();
        // setMassProps rescales gravity by the new mass; the flags decide whether it applies.
        ApplyGravity(b);
    }

    void ApplySettings(RigidBody& b) {
        BodyState& s = S(b);
        btRigidBody& rb = *s.rb;
        int flags = rb.getCollisionFlags();
        if (b.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        ApplyMass(b);
        btVector3 linear(b.freezePosition_[0] ? 0 : 1, b.freezePosition_[1] ? 0 : 1, b.freezePosition_[2] ? 0 : 1);
        btVector3 angular(b.freezeRotation_[0] ? 0 : 1, b.freezeRotation_[1] ? 0 : 1, b.freezeRotation_[2] ? 0 : 1);
        rb.setLinearFactor(linear);
        rb.setAngularFactor(angular);
        // A body that cannot turn has no gyroscopic torque; Bullet would still work it out every step.
        if (angular.isZero()) rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        else rb.setFlags(rb.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // A frozen axis has no velocity either.
        rb.setLinearVelocity(rb.getLinearVelocity() * linear);
        rb.setAngularVelocity(rb.getAngularVelocity() * angular);
        ApplyDamping(b);
        rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
        if (b.isKinematic_) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
            rb.activate(true);
        }
    }

    static int DepthOf(const SceneObject& o) {
        int depth = 0;
        for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++depth;
        return depth;
    }

    static bool HasBodyAbove(const SceneObject& o) {
        for (const SceneObject* p = o.Parent(); p; p = p->Parent())
            if (p->GetComponent<RigidBody>()) return true;
        return false;
    }

    void PlaceBody(RigidBody& b) {
        BodyState& s = S(b);
        s.tag = {.kind = ObjectKind::Body, .body = &b, .bodyState = &s};
        btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, &emptyShape, btVector3(0, 0, 0));
        info.m_friction = kDefaultFriction;
        s.rb = std::make_unique<btRigidBody>(info);
        s.rb->setUserPointer(&s.tag);
        s.offset.setIdentity();
        s.offsetInverse.setIdentity();
        s.offsetIsIdentity = true;
        btTransform pose = ObjectPose(b.transform());
        s.rb->setWorldTransform(pose);
        s.rb->setInterpolationWorldTransform(pose);
        s.version = b.transform().Version();
        s.scale = b.transform().WorldScale();
        s.layer = b.sceneObject().layer();
        s.awake = true;
        dynamics.addRigidBody(s.rb.get(), 0, 0);
        ApplySettings(b);
        s.placed = true;
        if (HasBodyAbove(b.sceneObject())) {
            s.depth = DepthOf(b.sceneObject());
            auto at = std::upper_bound(nested.begin(), nested.end(), s.depth,
                                       [](int d, RigidBody* other) { return d < S(*other).depth; });
            nested.insert(at, &b);
        } else {
            s.depth = 0;
            s.listIndex = int(bodies.size());
            bodies.push_back(&b);
        }
        // Colliders below now belong to this body (or still to a nearer one; they sort that out when placed).
        for (Collider* c : b.sceneObject().GetComponentsInTree<Collider>())
            if (S(*c).joined) MarkPending(*c);
        MarkDirty(b);
        jointsPending = true;
    }

    // Bodies asleep against something that goes away or changes must notice.
    void WakeAround(const btCollisionObject& o, const btVector3* extraMin = nullptr, const btVector3* extraMax = nullptr) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        // Only what may collide with it can rest on it: with nothing (a body just placed, before its first
        // shape), the query would wake nothing.
        if (!proxy || proxy->m_collisionFilterMask == 0) return;
        btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
        if (extraMin) lo.setMin(*extraMin);
        if (extraMax) hi.setMax(*extraMax);
        const int mask = proxy->m_collisionFilterMask;
        // Activating a body that moves changes nothing, so only the settling ones in the box need it.
        if (settling.Bodies().size() <= kFewSettling) {
            const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
            for (btRigidBody* rb : settling.Bodies()) {
                const btBroadphaseProxy* other = rb->getBroadphaseHandle();
                if (other && (other->m_collisionFilterGroup & mask) && broadphase.Finds(other, box, uint32_t(mask))) rb->activate();
            }
            return;
        }
        WakeCollector wake;
        wake.mask = mask;
        broadphase.AabbTest(lo, hi, wake, uint32_t(mask));
    }

    void RemoveBody(RigidBody& b) {
        BodyState& s = S(b);
        layersChecked = kUnchecked;
        while (!s.joints.empty()) DropConstraint(*s.joints.back());
        WakeAround(*s.rb);
        settling.Remove(s);
        dynamics.removeRigidBody(s.rb.get());
        // Its colliders stay behind as static ones (or join a body further up) at the next flush.
        for (Collider* c : s.solids) {
            S(*c).placed = false;
            S(*c).owner = nullptr;
            MarkPending(*c);
        }
        for (Collider* c : s.triggers) {
            ColliderState& cs = S(*c);
            dynamics.removeCollisionObject(cs.object.get());
            cs.object.reset();
            cs.placed = false;
            cs.owner = nullptr;
            MarkPending(*c);
        }
        s.solids.clear();
        s.triggers.clear();
        s.rb.reset();
        s.compound.reset();
        s.placed = false;
        if (s.shapeDirty) {
            s.shapeDirty = false;
            Erase(dirtyBodies, &b);
        }
        if (s.depth > 0) {
            Erase(nested, &b);
        } else {
            RigidBody* last = bodies.back();
            bodies[size_t(s.listIndex)] = last;
            S(*last).listIndex = s.listIndex;
            bodies.pop_back();
            s.listIndex = -1;
        }
    }

    // Queries by layer find a body's colliders by their own layers, which may differ from the body's.
    void NoteColliderLayers(BodyState& s) {
        uint32_t layers = 0;
        for (Collider* c : s.solids) layers |= 1u << c->sceneObject().layer();
        broadphase.NoteColliderLayers(s.rb->getBroadphaseHandle(), layers);
    }

    void UpdateTriggers(BodyState& s) {
        const btTransform& pose = s.rb->getWorldTransform();
        for (Collider* c : s.triggers) {
            ColliderState& cs = S(*c);
            cs.object->setWorldTransform(pose * cs.inBody);
        }
    }

    void RebuildShape(RigidBody& b) {
        BodyState& s = S(b);
        s.shapeDirty = false;
        WakeAround(*s.rb);
        std::sort(s.solids.begin(), s.solids.end(), [](Collider* x, Collider* y) { return x->id() < y->id(); });
        const btTransform objectPose = ObjectPose(b.transform());
        const btTransform toObject = objectPose.inverse();
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = &emptyShape;
        s.offset.setIdentity();
        float reach = 0;
        if (s.solids.size() == 1) {
            // One collider: the body frame is the collider's own, so Bullet sees the plain shape.
            ColliderState& cs = S(*s.solids[0]);
            s.offset = toObject * ColliderPose(*s.solids[0]);
            cs.inBody.setIdentity();
            shape = cs.btShape.get();
            reach = Reach(cs.shape, btVector3(0, 0, 0));
        } else if (s.solids.size() > 1) {
            // Several: a compound about the mean of the collider centres.
            btVector3 mean(0, 0, 0);
            std::vector<btTransform> local;
            local.reserve(s.solids.size());
            for (Collider* c : s.solids) {
                local.push_back(toObject * ColliderPose(*c));
                mean += local.back().getOrigin();
            }
            mean /= btScalar(s.solids.size());
            s.offset.setOrigin(mean);
            compound = std::make_unique<btCompoundShape>(s.solids.size() > 8, int(s.solids.size()));
            for (size_t i = 0; i < s.solids.size(); ++i) {
                ColliderState& cs = S(*s.solids[i]);
                local[i].setOrigin(local[i].getOrigin() - mean);
                cs.inBody = local[i];
                compound->addChildShape(local[i], cs.btShape.get());
                reach = std::max(reach, Reach(cs.shape, local[i].getOrigin()));
            }
            shape = compound.get();
        }
        s.offsetIsIdentity = s.offset == btTransform::getIdentity();
        s.offsetInverse = s.offset.inverse();
        s.rb->setCollisionShape(shape);
        s.compound = std::move(compound);
        SetSole(s.tag, s.solids.size() == 1 ? s.solids[0] : nullptr);
        for (Collider* c : s.solids) S(*c).heard = {};
        const btTransform pose = objectPose * s.offset;
        s.rb->setWorldTransform(pose);
        s.rb->setInterpolationWorldTransform(pose);
        s.version = b.transform().Version();
        s.scale = b.transform().WorldScale();
        ApplyMass(b);
        Collider* first = s.solids.empty() ? nullptr : s.solids[0];
        s.rb->setFriction(first ? std::max(0.0f, first->friction()) : kDefaultFriction);
        s.rb->setRestitution(first ? std::clamp(first->bounciness(), 0.0f, 1.0f) : 0);
        for (Collider* c : s.triggers) {
            ColliderState& cs = S(*c);
            cs.inBody = pose.inverse() * ColliderPose(*c);
            reach = std::max(reach, Reach(cs.shape, cs.inBody.getOrigin()));
        }
        s.reach = reach;
        UpdateTriggers(s);
        // New bounds and pairs for the new shape, then the filter for its layer.
        s.layer = b.sceneObject().layer();
        btBroadphaseProxy* proxy = s.rb->getBroadphaseHandle();
        bool empty = s.solids.empty();
        proxy->m_collisionFilterGroup = empty ? 0 : GroupOf(s.layer);
        proxy->m_collisionFilterMask = empty ? 0 : MaskOf(s.layer);
        dynamics.refreshBroadphaseProxy(s.rb.get());
        NoteColliderLayers(s);
        // Joint frames live in the body frame, which may have moved.
        while (!s.joints.empty()) DropConstraint(*s.joints.back());
        if (!b.isKinematic_) s.rb->activate(true);
    }

    // A body of one solid collider (no triggers, no joints) resized by its scale: the collider's shape takes the
    // new size (in place but for a box) and the body keeps its place in the broadphase and its pairs, where a
    // full rebuild would give it a new proxy (a walk over every pair) twice. A gate's new guys grow in like
    // this every step.
    bool Rescale(RigidBody& b) {
        BodyState& s = S(b);
        if (s.solids.size() != 1 || !s.triggers.empty() || !s.joints.empty() || s.shapeDirty) return false;
        Collider& c = *s.solids[0];
        ColliderState& cs = S(c);
        if (cs.pending || c.isTrigger()) return false;
        const Transform& t = b.transform();
        const Vec3 scale = t.WorldScale();
        const ShapeDesc desc = c.Shape(c.transform().WorldScale());
        if (desc.kind != cs.shape.kind || desc.axis != cs.shape.axis) return false;
        // Neighbours asleep against it must notice it shrink. An awake body shares its island with everything
        // its box overlaps, so Bullet keeps those awake itself; a sleeping or kinematic one does not.
        const bool shrinks = scale.x < s.scale.x || scale.y < s.scale.y || scale.z < s.scale.z;
        if (shrinks && (b.isKinematic_ || !s.rb->isActive())) WakeAround(*s.rb);
        Reshape(*s.rb, cs.btShape, desc);
        cs.shape = desc;
        const btTransform objectPose = ObjectPose(t);
        s.offset = objectPose.inverse() * ColliderPose(c);
        s.offsetIsIdentity = s.offset == btTransform::getIdentity();
        s.offsetInverse = s.offset.inverse();
        const btTransform pose = objectPose * s.offset;
        s.rb->setWorldTransform(pose);
        s.rb->setInterpolationWorldTransform(pose);
        s.version = t.Version();
        s.scale = scale;
        s.reach = Reach(desc, btVector3(0, 0, 0));
        ApplyMass(b);
        if (!b.isKinematic_) s.rb->activate(true);
        // The step's own pass gives an awake body its new bounds (a growing guy's would move its broadphase
        // leaf twice a step); one it passes over takes them now.
        if (b.isKinematic_ || !s.rb->isActive()) dynamics.updateSingleAabb(s.rb.get());
        return true;
    }

    // ---- colliders ----
    RigidBody* OwnerOf(Collider& c) {
        for (SceneObject* o = &c.sceneObject(); o; o = o->Parent())
            for (const auto& comp : o->Components()) {
                if (comp->IsDestroyed()) continue;
                if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && S(*b).placed) return b;
            }
        return nullptr;
    }

    void Unplace(Collider& c) {
        ColliderState& s = S(c);
        if (!s.placed) return;
        s.placed = false;
        if (RigidBody* owner = s.owner) {
            BodyState& bs = S(*owner);
            s.owner = nullptr;
            if (c.isTrigger() && s.object) {
                dynamics.removeCollisionObject(s.object.get());
                Erase(bs.triggers, &c);
            } else {
                Erase(bs.solids, &c);
                // At once: the body must not keep using this collider's shape.
                const bool wasDirty = bs.shapeDirty;
                RebuildShape(*owner);
                if (wasDirty) Erase(dirtyBodies, owner);
            }
        } else {
            WakeAround(*s.object);
            dynamics.removeCollisionObject(s.object.get());
            Collider* last = statics.back();
            statics[size_t(s.listIndex)] = last;
            S(*last).listIndex = s.listIndex;
            statics.pop_back();
            s.listIndex = -1;
        }
        s.object.reset();
    }

    void Place(Collider& c, RigidBody* owner) {
        ColliderState& s = S(c);
        s.shape = c.Shape(c.transform().WorldScale());
        s.btShape = BuildShape(s.shape);
        s.owner = owner;
        s.placed = true;
        const btTransform pose = ColliderPose(c);
        if (owner && !c.isTrigger()) {
            S(*owner).solids.push_back(&c);
            MarkDirty(*owner);
            return;
        }
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.btShape.get());
        s.object->setWorldTransform(pose);
        s.object->setInterpolationWorldTransform(pose);
        s.object->setFriction(std::max(0.0f, c.friction()));
        s.object->setRestitution(std::clamp(c.bounciness(), 0.0f, 1.0f));
        s.object->setUserPointer(&s.tag);
        int flags = c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        s.layer = c.sceneObject().layer();
        if (owner) {
            // A trigger of a body: its own object, moved along with the body after every step.
            BodyState& bs = S(*owner);
            s.tag = {.kind = ObjectKind::Trigger, .body = owner, .bodyState = &bs, .collider = &c};
            s.object->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            s.object->forceActivationState(DISABLE_DEACTIVATION);
            s.inBody = bs.rb->getWorldTransform().inverse() * pose;
            bs.triggers.push_back(&c);
            bs.reach = std::max(bs.reach, Reach(s.shape, s.inBody.getOrigin()));
        } else {
            s.tag = {.kind = ObjectKind::Static, .collider = &c};
            s.object->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
            // Static objects sleep: Bullet then skips them unless something awake comes near.
            s.object->forceActivationState(ISLAND_SLEEPING);
            s.version = c.transform().Version();
            s.listIndex = int(statics.size());
            statics.push_back(&c);
        }
        SetSole(s.tag, &c);
        dynamics.addCollisionObject(s.object.get(), GroupOf(s.layer), MaskOf(s.layer));
    }

    // Places a collider that was marked pending, or leaves it where it is when nothing changed.
    void Settle(Collider& c, bool rebuild) {
        ColliderState& s = S(c);
        if (!s.joined || c.IsDestroyed()) return;
        RigidBody* owner = OwnerOf(c);
        if (s.placed && owner == s.owner && !rebuild) return;
        Unplace(c);
        Place(c, owner);
    }

    void MoveStatic(Collider& c) {
        ColliderState& s = S(c);
        const Transform& t = c.transform();
        s.version = t.Version();
        const ShapeDesc desc = c.Shape(t.WorldScale());
        const bool resized = !SameShape(desc, s.shape);
        // Moved under a body, or now of another kind: place it again.
        if (OwnerOf(c) || (resized && (desc.kind != s.shape.kind || desc.axis != s.shape.axis))) {
            s.rebuildShape = true;
            MarkPending(c);
            return;
        }
        btVector3 oldMin = s.object->getBroadphaseHandle()->m_aabbMin, oldMax = s.object->getBroadphaseHandle()->m_aabbMax;
        if (resized) {
            // Only its size changed (a gate's punch, every step of it): a shape of the new size on the same
            // object, which keeps its proxy and its pairs, where removing and adding it walks every pair twice.
            Reshape(*s.object, s.btShape, desc);
            s.shape = desc;
        }
        s.object->setWorldTransform(ColliderPose(c));
        dynamics.updateSingleAabb(s.object.get());
        WakeAround(*s.object, &oldMin, &oldMax);
    }

    // ---- joints ----
    void DropConstraint(Joint& j) {
        JointState& js = S(j);
        if (!js.constraint) return;
        dynamics.removeConstraint(js.constraint.get());
        if (js.bodyA) Erase(S(*js.bodyA).joints, &j);
        if (js.bodyB) Erase(S(*js.bodyB).joints, &j);
        js.constraint.reset();
        js.bodyA = js.bodyB = nullptr;
        if (js.joined) {
            jointsPending = true;
            anyPending = true;
        }
    }

    void TryBuild(Joint& j) {
        JointState& js = S(j);
        if (!js.joined || js.constraint || j.IsDestroyed()) return;
        RigidBody* a = j.GetComponent<RigidBody>();
        if (!a) {
            if (!js.warned)
                Log::Error(j.Type().Name() + " on \"" + j.sceneObject().Path() +
                           "\" needs a RigidBody on the same object; add one (the joint does nothing until then)");
            js.warned = true;
            return;
        }
        RigidBody* b = j.connectedBody();
        if (b == a) {
            if (!js.warned)
                Log::Error(j.Type().Name() + " on \"" + j.sceneObject().Path() +
                           "\" is connected to its own body; connect it to another body or to none");
            js.warned = true;
            return;
        }
        if (!S(*a).placed || (b && !S(*b).placed)) return;  // waits for its bodies
        if (!js.framesKnown || js.worldAnchor != (b == nullptr)) {
            const Transform& ta = a->transform();
            Vec3 axis = ta.TransformDirection(j.axis());
            if (!(glm::dot(axis, axis) > 1e-12f)) {
                Log::Error(j.Type().Name() + " on \"" + j.sceneObject().Path() + "\" has a zero axis; using the local x axis");
                axis = ta.TransformDirection({1, 0, 0});
            }
            btVector3 n = ToBt(glm::normalize(axis)), p, q;
            btPlaneSpace1(n, p, q);
            btMatrix3x3 basis;
            // Ball joints twist about their frame's x axis, hinges turn about z.
            if (j.Kind() == JointKind::Ball) basis.setValue(n.x(), p.x(), q.x(), n.y(), p.y(), q.y(), n.z(), p.z(), q.z());
            else basis.setValue(p.x(), q.x(), n.x(), p.y(), q.y(), n.y(), p.z(), q.z(), n.z());
            btTransform frame(basis, ToBt(ta.TransformPoint(j.anchor())));
            js.frameInA = ObjectPose(ta).inverse() * frame;
            js.frameInB = b ? ObjectPose(b->transform()).inverse() * frame : frame;
            js.worldAnchor = b == nullptr;
            js.framesKnown = true;
        }
        BodyState& sa = S(*a);
        btTransform fa = sa.offsetInverse * js.frameInA;
        btRigidBody& rbB = b ? *S(*b).rb : btTypedConstraint::getFixedBody();
        btTransform fb = b ? S(*b).offsetInverse * js.frameInB : js.frameInB;
        if (j.Kind() == JointKind::Ball) {
            auto& ball = static_cast<BallJoint&>(j);
            auto c = std::make_unique<btConeTwistConstraint>(*sa.rb, rbB, fa, fb);
            float swing = glm::radians(std::clamp(ball.swingLimit(), 0.0f, 180.0f));
            float twist = glm::radians(std::clamp(ball.twistLimit(), 0.0f, 180.0f));
            c->setLimit(swing, swing, twist);
            js.constraint = std::move(c);
        } else {
            auto& hinge = static_cast<HingeJoint&>(j);
            auto c = std::make_unique<btHingeConstraint>(*sa.rb, rbB, fa, fb, false);
            if (hinge.useLimits()) c->setLimit(glm::radians(hinge.minAngle()), glm::radians(hinge.maxAngle()));
            js.constraint = std::move(c);
        }
        dynamics.addConstraint(js.constraint.get(), !j.enableCollision());
        js.bodyA = a;
        js.bodyB = b;
        sa.joints.push_back(&j);
        if (b) S(*b).joints.push_back(&j);
        if (!a->isKinematic_) sa.rb->activate(true);
        if (b && !b->isKinematic_) S(*b).rb->activate(true);
    }

    // ---- flush ----
    void Flush() {
        if (!anyPending) return;
        anyPending = false;
        layersChecked = kUnchecked;
        for (size_t i = 0; i < pendingBodies.size(); ++i) {
            RigidBody& b = *pendingBodies[i];
            BodyState& s = S(b);
            s.pending = false;
            if (s.joined && !s.placed && !b.IsDestroyed()) PlaceBody(b);
        }
        pendingBodies.clear();
        for (size_t i = 0; i < pendingColliders.size(); ++i) {
            Collider& c = *pendingColliders[i];
            ColliderState& s = S(c);
            s.pending = false;
            bool rebuild = s.rebuildShape;
            s.rebuildShape = false;
            Settle(c, rebuild);
        }
        pendingColliders.clear();
        for (size_t i = 0; i < dirtyBodies.size(); ++i) {
            RigidBody& b = *dirtyBodies[i];
            if (S(b).placed && S(b).shapeDirty) RebuildShape(b);
        }
        dirtyBodies.clear();
        if (jointsPending) {
            jointsPending = false;
            for (Joint* j : joints) TryBuild(*j);
        }
    }

    // ---- the step ----
    void Push() {
        // Layers change rarely (a guy fired or dying), so with none changed anywhere since the last look, a
        // step skips every body's layer and its colliders' (cold lines of each body's pieces).
        const bool checkLayers = layersChecked != detail::layersVersion;
        layersChecked = detail::layersVersion;
        auto pushBody = [&](RigidBody* b) {
            BodyState& s = S(*b);
            const Transform& t = b->transform();
            if (t.Version() != s.version) {
                s.version = t.Version();
                if (t.WorldScale() != s.scale) {
                    // Rescaled: every shape is rebuilt at the flush below, which also places the body, unless
                    // the body's one shape can simply take its new size.
                    if (!Rescale(*b)) {
                        for (Collider* c : s.solids) { S(*c).rebuildShape = true; MarkPending(*c); }
                        for (Collider* c : s.triggers) { S(*c).rebuildShape = true; MarkPending(*c); }
                        MarkDirty(*b);
                    }
                } else {
                    // Moved by the game: a teleport for a dynamic body, the next target for a kinematic one (Bullet
                    // derives its velocity from the move).
                    btTransform pose = ObjectPose(t);
                    if (!s.offsetIsIdentity) pose = Compose(pose, s.offset);
                    s.rb->setWorldTransform(pose);
                    if (!b->isKinematic_) {
                        s.rb->setInterpolationWorldTransform(pose);
                        s.rb->activate();
                    }
                    UpdateTriggers(s);
                }
            }
            s.velocityBefore = s.rb->getLinearVelocity();
            if (!checkLayers) return;
            if (b->sceneObject().layer() != s.layer) RefilterBody(*b);
            NoteColliderLayers(s);
            for (Collider* c : s.triggers)
                if (c->sceneObject().layer() != S(*c).layer) RefilterStandalone(*c);
        };
        for (auto* list : {&bodies, &nested})
            ForEachFetchedAhead(*list, FetchComponent, FetchStateAndTransform, FetchVelocities, pushBody);
        for (size_t i = 0; i < statics.size(); ++i) {
            Collider& c = *statics[i];
            ColliderState& s = S(c);
            if (c.transform().Version() != s.version) MoveStatic(c);
            if (checkLayers && s.placed && !s.owner && c.sceneObject().layer() != s.layer) RefilterStandalone(c);
        }
    }

    void Pull(float dt) {
        float sweepMax = 0;
        auto pullBody = [&](RigidBody* b) {
            BodyState& s = S(*b);
            if (b->isKinematic_) return;
            btRigidBody& rb = *s.rb;
            const bool active = rb.isActive();
            if (!active && !s.awake) return;
            s.awake = active;
            settling.Note(s, SettlingBodies::Settling(rb));
            btTransform pose = rb.getWorldTransform();
            if (!s.offsetIsIdentity) pose = Compose(pose, s.offsetInverse);
            Transform& t = b->transform();
            t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
            s.version = t.Version();
            if (!s.triggers.empty()) UpdateTriggers(s);
            float moved = float(rb.getLinearVelocity().length() + rb.getAngularVelocity().length() * s.reach) * dt;
            sweepMax = std::max(sweepMax, moved);
        };
        for (auto* list : {&bodies, &nested})
            ForEachFetchedAhead(*list, FetchComponent, FetchStateAndTransform, FetchPoseAndVelocities, pullBody);
        sweep = sweepMax;
    }

    void Refresh() {
        if (settings.gravity != gravity) {
            gravity = settings.gravity;
            dynamics.setGravity(ToBt(gravity));
            for (RigidBody* b : bodies) ApplyGravity(*b);
            for (RigidBody* b : nested) ApplyGravity(*b);
        }
        if (settings.Version() != settingsVersion) {
            settingsVersion = settings.Version();
            for (auto* list : {&bodies, &nested})
                for (RigidBody* b : *list) {
                    S(*b).layer = -1;  // refiltered by the push
                }
            for (Collider* c : statics) S(*c).layer = -1;
            layersChecked = kUnchecked;
            for (auto* list : {&bodies, &nested})
                for (RigidBody* b : *list)
                    for (Collider* c : S(*b).triggers) S(*c).layer = -1;
        }
    }

    // ---- queries ----
    // The query scratch, empty, with room for every object in the world (each is found at most once), so
    // queries allocate only as the world grows, not as their candidates do.
    std::vector<const btCollisionObject*>& Candidates() {
        found.clear();
        const size_t objects = size_t(dynamics.getNumCollisionObjects());
        GrowAhead(found, objects);
        return found;
    }

    // Broadphase bounds are computed before each step's integration, so they trail moving bodies by up to
    // `sweep`; candidate searches widen by that much and the exact tests decide.
    void ForEachCandidateCollider(const std::vector<const btCollisionObject*>& objects, uint32_t layerMask,
                                  QueryTriggers triggers, const auto& test) {
        for (const btCollisionObject* o : objects) {
            const ObjectTag& tag = TagOf(o);
            auto consider = [&](Collider* c, const btTransform& pose) {
                if (!(layerMask & (1u << c->sceneObject().layer()))) return;
                if (triggers == QueryTriggers::Ignore && c->isTrigger()) return;
                test(*c, ToPose(pose));
            };
            if (tag.kind == ObjectKind::Body) {
                const btTransform& bodyPose = o->getWorldTransform();
                for (Collider* c : tag.bodyState->solids) consider(c, bodyPose * S(*c).inBody);
            } else {
                consider(tag.collider, o->getWorldTransform());
            }
        }
    }
};

// ---- the system ---------------------------------------------------------------------------------------

// Bullet's heap first: the world's members allocate as they are built.
PhysicsWorld::PhysicsWorld(World& world) : impl_((detail::UseBulletHeap(), std::make_unique<Impl>(world))) {}

PhysicsWorld::~PhysicsWorld() {
    // Normally empty by now (objects go before systems); release whatever is left so components never reach
    // back into a world that is gone.
    Impl& w = *impl_;
    for (Joint* j : std::vector<Joint*>(w.joints)) Leave(*j);
    for (RigidBody* b : std::vector<RigidBody*>(w.bodies)) Leave(*b);
    for (RigidBody* b : std::vector<RigidBody*>(w.nested)) Leave(*b);
    for (RigidBody* b : std::vector<RigidBody*>(w.pendingBodies)) Leave(*b);
    for (Collider* c : std::vector<Collider*>(w.statics)) Leave(*c);
    for (Collider* c : std::vector<Collider*>(w.pendingColliders)) Leave(*c);
}

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    return w ? w->FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::Slept(RigidBody& b) { impl_->settling.Note(*b.state_, true); }

void PhysicsWorld::ObjectMoved(SceneObject& moved) {
    // A collider below the moved object may now belong to another body, or to none: each is settled at the
    // next flush, where one whose nearest body is still its own stays as it is.
    std::vector<Collider*>& below = impl_->movedScratch;
    below.clear();
    moved.GetComponentsInTree(below);
    for (Collider* c : below)
        if (Impl::S(*c).joined) impl_->MarkPending(*c);
}

void PhysicsWorld::PhysicsSimulate(float fixedDt) {
    Impl& w = *impl_;
    if (!(fixedDt > 0)) return;
    if (fixedDt != w.stepDt) {
        w.stepDt = fixedDt;
        for (RigidBody* b : w.bodies) w.ApplyDamping(*b);
        for (RigidBody* b : w.nested) w.ApplyDamping(*b);
    }
    w.Refresh();
    w.Flush();
    w.Push();
    w.Flush();  // rescaled bodies and colliders
    // One substep of exactly the fixed step: with maxSubSteps 0 Bullet steps once by the given time.
    w.dynamics.stepSimulation(fixedDt, 0);
    ++w.steps;
    w.Pull(fixedDt);
    w.contacts.Collect(w.dispatcher, w.dispatcher.ManifoldCapacity());
}

void PhysicsWorld::PhysicsEvents() { impl_->contacts.Deliver(); }

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    const Impl& w = *impl_;
    Stats s;
    s.bodies = w.bodies.size() + w.nested.size();
    s.staticColliders = w.statics.size();
    for (Joint* j : w.joints)
        if (Impl::S(*j).constraint) ++s.joints;
    s.touchingPairs = w.contacts.TouchingPairs();
    s.steps = w.steps;
    return s;
}

// ---- queries ------------------------------------------------------------------------------------------

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers,
                                 std::vector<Collider*>& out) {
    Impl& w = *impl_;
    out.clear();
    w.Flush();
    AabbCollector collect;
    collect.found = &w.Candidates();
    btVector3 reach(radius + w.sweep + 1e-4f, radius + w.sweep + 1e-4f, radius + w.sweep + 1e-4f);
    w.broadphase.AabbTest(ToBt(centre) - reach, ToBt(centre) + reach, collect, layerMask);
    w.ForEachCandidateCollider(w.found, layerMask, triggers, [&](Collider& c, const ShapePose& pose) {
        if (SphereTouches(Impl::S(c).shape, pose, centre, radius)) out.push_back(&c);
    });
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                           RaycastHit& hit) {
    Impl& w = *impl_;
    w.Flush();
    // Broadphase rays need an end; beyond this nothing of a level lies.
    constexpr float kFar = 1e5f;
    float length = std::min(maxDistance, kFar);
    btVector3 from = ToBt(origin);
    btVector3 dir = ToBt(direction);
    RayCollector collect;
    collect.found = &w.Candidates();
    for (int i = 0; i < 3; ++i) {
        collect.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0;
    }
    collect.m_lambda_max = length;
    btVector3 widen(w.sweep + 1e-4f, w.sweep + 1e-4f, w.sweep + 1e-4f);
    w.broadphase.RayTest(from, from + dir * length, collect, -widen, widen, layerMask);
    bool any = false;
    float best = 0;
    w.ForEachCandidateCollider(w.found, layerMask, triggers, [&](Collider& c, const ShapePose& pose) {
        float d;
        Vec3 n;
        if (!RayEnters(Impl::S(c).shape, pose, origin, direction, maxDistance, d, n)) return;
        if (any && (d > best || (d == best && c.id() > hit.collider->id()))) return;
        any = true;
        best = d;
        hit.point = origin + direction * d;
        hit.normal = n;
        hit.distance = d;
        hit.collider = &c;
        hit.rigidbody = Impl::S(c).owner;
    });
    return any;
}

// ---- membership ---------------------------------------------------------------------------------------

void PhysicsWorld::Join(Collider& c) {
    ColliderState& s = Impl::S(c);
    s.world = this;
    s.joined = true;
    impl_->MarkPending(c);
}

void PhysicsWorld::Leave(Collider& c) {
    Impl& w = *impl_;
    ColliderState& s = Impl::S(c);
    if (s.pending) {
        Impl::Erase(w.pendingColliders, &c);
        s.pending = false;
    }
    s.rebuildShape = false;
    w.Unplace(c);
    s.joined = false;
    s.world = nullptr;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
    ColliderState& s = Impl::S(c);
    if (!s.joined) return;
    s.rebuildShape = true;
    impl_->MarkPending(c);
}

void PhysicsWorld::Join(RigidBody& b) {
    Impl& w = *impl_;
    BodyState& s = Impl::S(b);
    s.world = this;
    s.joined = true;
    if (s.placed || s.pending) return;
    s.pending = true;
    w.pendingBodies.push_back(&b);
    w.anyPending = true;
}

void PhysicsWorld::Leave(RigidBody& b) {
    Impl& w = *impl_;
    BodyState& s = Impl::S(b);
    if (s.pending) {
        Impl::Erase(w.pendingBodies, &b);
        s.pending = false;
    }
    if (s.placed) w.RemoveBody(b);
    s.joined = false;
    s.world = nullptr;
}

void PhysicsWorld::SettingsChanged(RigidBody& b) {
    BodyState& s = Impl::S(b);
    if (s.placed) impl_->ApplySettings(b);
}

void PhysicsWorld::Join(Joint& j) {
    Impl& w = *impl_;
    JointState& s = Impl::S(j);
    s.world = this;
    if (s.joined) return;
    s.joined = true;
    w.joints.push_back(&j);
    w.jointsPending = true;
    w.anyPending = true;
}

void PhysicsWorld::Leave(Joint& j) {
    Impl& w = *impl_;
    JointState& s = Impl::S(j);
    if (!s.joined) return;
    s.joined = false;
    w.DropConstraint(j);
    Impl::Erase(w.joints, &j);
    s.world = nullptr;
}

void PhysicsWorld::SettingsChanged(Joint& j) {
    Impl& w = *impl_;
    JointState& s = Impl::S(j);
    if (!s.joined) return;
    w.DropConstraint(j);
    w.jointsPending = true;
    w.anyPending = true;
}

} // namespace engine
