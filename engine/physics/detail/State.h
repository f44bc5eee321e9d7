// The Bullet side of each physics component, kept next to the component that owns it and managed by
// PhysicsWorld. Only engine/physics includes this.
#pragma once

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace engine {
class Joint;
class PhysicsWorld;
class RigidBody;
}

namespace engine::detail {

enum class ObjectKind : uint8_t {
    Body,     // a rigid body and its solid colliders
    Static,   // a collider without a body
    Trigger,  // a trigger collider of a body, a collision object of its own that follows the body
};

struct BodyState;

// Which hooks would hear a collider's contacts, as contact delivery last found them (ContactTracker::SideHooks).
struct HeardHooks {
    uint64_t stamp = 0;  // the delivery stamp they were found at; 0: never
    uint32_t hooks = 0;
};

// What a Bullet collision object's user pointer leads to. Contact delivery decides a pair from the two tags
// alone: a waiting crowd's thousands of pairs, which nobody hears, then reach no collider, body or component.
struct ObjectTag {
    ObjectKind kind = ObjectKind::Static;
    bool soleTrigger = false;          // `sole` is a trigger
    RigidBody* body = nullptr;         // Body, Trigger: the body
    BodyState* bodyState = nullptr;    // Body, Trigger: the body's state
    Collider* collider = nullptr;      // Static, Trigger: the collider
    // The one collider all of the object's contacts are on: the collider of a Static or Trigger object, the
    // solid of a body of one (set as its shape is built); null for a body of several, whose contacts name
    // their colliders by child index.
    Collider* sole = nullptr;
    uint64_t soleId = 0;
    HeardHooks heard;  // sole's
};

inline void SetSole(ObjectTag& tag, Collider* sole) {
    tag.sole = sole;
    tag.soleId = sole ? sole->id() : 0;
    tag.soleTrigger = sole && sole->isTrigger();
    tag.heard = {};
}

inline const ObjectTag& TagOf(const btCollisionObject* o) { return *static_cast<const ObjectTag*>(o->getUserPointer()); }

struct ColliderState {
    PhysicsWorld* world = nullptr;  // set while joined
    ObjectTag tag;
    ShapeDesc shape;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // Static and Trigger
    RigidBody* owner = nullptr;                 // the body it is part of, null when static
    btTransform inBody = btTransform::getIdentity();  // owned colliders: the shape's frame in the body frame
    uint32_t version = 0;  // transform version last pushed (static colliders)
    int layer = -1;        // layer last filtered by (standalone objects)
    int listIndex = -1;    // in the world's static list
    bool joined = false;   // enabled on an active object, known to the world
    bool placed = false;   // in the world: part of a body or a standalone object
    bool pending = false;  // waiting to be (re)placed
    bool rebuildShape = false;  // placed again even where it already is: its shape or settings changed
    // As a child of a body of several colliders: the hooks that would hear its contacts (a standalone object's
    // and a body's one solid are in their tag).
    HeardHooks heard;
};

struct BodyState {
    // Cut from the objects' blocks, so a new body's state lies right after its component (made in the
    // component's constructor): the line of the component's pointer to it is often the state's first.
    static void* operator new(size_t size) { return TakeSpareBlock(size); }
    static void operator delete(void* p, size_t size) { GiveSpareBlock(p, size); }

    // What every step reads of every body (the push, the pull, a guy's velocity) first, in a few lines together;
    // the shape's and the joints' bookkeeping after.
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btRigidBody> rb;
    uint32_t version = 0;  // transform version last pushed or written
    int layer = -1;
    float reach = 0;       // distance from the body origin to the farthest point of its colliders
    bool offsetIsIdentity = true;
    bool awake = false;    // moved by the last step (so its pose is written back once more as it falls asleep)
    bool placed = false;
    bool pending = false;
    int settlingIndex = -1;  // in the world's settling bodies (SettlingBodies), or -1
    std::vector<Collider*> triggers;
    btVector3 velocityBefore{0, 0, 0};  // linear velocity as the step began: what contacts report
    Vec3 scale{1};         // the object's world scale the shapes were built for
    btTransform offset = btTransform::getIdentity();  // the body frame in the object's (unscaled) frame
    btTransform offsetInverse = btTransform::getIdentity();  // kept with it: every pose written back needs it
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> solids;    // compound child i is solids[i]
    int listIndex = -1;
    int depth = 0;         // hierarchy depth of a body under another body's object; 0 for the others
    std::vector<Joint*> joints;  // joints whose constraint uses this body
    bool joined = false;
    bool shapeDirty = false;
};

static_assert(alignof(BodyState) <= 16, "the objects' blocks are aligned to 16 bytes");

struct JointState {
    PhysicsWorld* world = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    RigidBody* bodyA = nullptr;  // the bodies the constraint was built on
    RigidBody* bodyB = nullptr;
    // The joint frame in each object's unscaled frame, fixed when the joint first comes into the world.
    btTransform frameInA, frameInB;
    bool framesKnown = false;
    bool worldAnchor = false;  // frameInB is in world space
    bool joined = false;
    bool pending = false;
    bool warned = false;
};

} // namespace engine::detail
