// The physics of one World: a single-threaded Bullet dynamics world stepped once per fixed step (the world's
// fixedDeltaTime, one substep), with the rigid bodies, colliders and joints of the world's live objects.
// Created on first use (`world.System<PhysicsWorld>()`); it owns every Bullet object, the components own
// their settings. Components join when enabled and leave when disabled or removed; joining takes effect at
// the next step or query (`Flush`), leaving at once.
//
// Each step: pending joins; transforms moved by the game are pushed to their bodies and static colliders
// (teleports; kinematic bodies follow); layer and matrix changes refilter; the simulation; dynamic bodies
// write their poses back to their transforms; touching pairs are collected. The events are delivered after
// the step (`PhysicsEvents`): trigger enter once per pair entry and contact begin then stay, to both sides,
// ordered by the pair's collider ids. A pair needs at least one rigid body. A pair starts when the shapes
// touch (within 5 mm) and lasts while they stay within 2 cm. A contact's relative velocity is the other body's
// velocity minus the receiver's as the step began, so it tells how hard they met.
//   auto& physics = world.System<engine::PhysicsWorld>();
//   physics.PhysicsSimulate(world.time().fixedDeltaTime);  physics.PhysicsEvents();   // what the loop does
#pragma once

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Joint;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    // The current world's physics, or null when nothing physical was ever made in it.
    static PhysicsWorld* Current();

    int Order() const override { return -100; }
    void PhysicsSimulate(float fixedDt) override;
    void PhysicsEvents() override;
    void ObjectMoved(SceneObject& moved) override;

    // Queries as documented in Physics.h; `direction` is unit length here.
    void OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, QueryTriggers triggers, std::vector<Collider*>& out);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers, RaycastHit& hit);

    struct Stats {
        size_t bodies = 0;
        size_t staticColliders = 0;
        size_t joints = 0;
        size_t touchingPairs = 0;  // collected at the last step
        uint64_t steps = 0;
    };
    Stats GetStats() const;

    // Brings in everything waiting to join. Steps and queries call it; so do body accessors.
    void Flush();

private:
    // What the physics components tell their world.
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    void Join(Collider& c);
    void Leave(Collider& c);
    void ShapeChanged(Collider& c);
    void Join(RigidBody& b);
    void Leave(RigidBody& b);
    void SettingsChanged(RigidBody& b);  // mass, drag, gravity, kinematic flag or axis locks
    void Slept(RigidBody& b);            // put to sleep by the game
    void Join(Joint& j);
    void Leave(Joint& j);
    void SettingsChanged(Joint& j);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
