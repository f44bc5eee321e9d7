// A bare Bullet world, the baseline the engine's physics step and whole game frames are measured against:
// Bullet's default collision configuration, its dynamic-tree broadphase (or, given world bounds, its
// sweep-and-prune one) and sequential-impulse solver, stepped once per call by exactly the given time, with the engine's friction (0.6) and sleep thresholds so both
// sides sleep and grip alike. It owns its shapes and objects; filter groups and masks are layer bits, as
// the engine sets them.
//   bench::RawBullet raw;                                  // or RawBullet raw(btVector3(-100, -50, -50), btVector3(100, 50, 250));
//   btRigidBody* guy = raw.AddBody(raw.Own(std::make_unique<btCapsuleShape>(0.15f, 0.2f)), 1, pose, 1 << 8, -1);
//   raw.Step(0.02f);
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace bench {

struct RawBullet {
    static constexpr float kFriction = 0.6f;
    static constexpr float kSleepLinear = 0.08f, kSleepAngular = 0.15f;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    RawBullet() : RawBullet(std::make_unique<btDbvtBroadphase>()) {}
    // Sweep and prune over a box that holds everything the world will ever have, with room for 16,383 objects.
    RawBullet(const btVector3& worldMin, const btVector3& worldMax)
        : RawBullet(std::make_unique<btAxisSweep3>(worldMin, worldMax, 16384)) {}
    explicit RawBullet(std::unique_ptr<btBroadphaseInterface> phase)
        : broadphase(std::move(phase)), world(&dispatcher, broadphase.get(), &solver, &config) {}
    RawBullet(const RawBullet&) = delete;
    RawBullet& operator=(const RawBullet&) = delete;
    ~RawBullet() { Clear(); }

    btCollisionShape* Own(std::unique_ptr<btCollisionShape> shape) {
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    // A dynamic body (mass > 0) or a static one (mass 0).
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = kFriction;
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        btRigidBody* raw = body.get();
        world.addRigidBody(raw, group, mask);
        objects.push_back(std::move(body));
        return raw;
    }

    // A collision object that reports overlaps and pushes nothing (a trigger volume).
    btCollisionObject* AddTrigger(btCollisionShape* shape, const btTransform& pose, int group, int mask) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(pose);
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        btCollisionObject* raw = object.get();
        world.addCollisionObject(raw, group, mask);
        objects.push_back(std::move(object));
        return raw;
    }

    void Remove(btCollisionObject* object) {
        if (auto* body = btRigidBody::upcast(object)) world.removeRigidBody(body);
        else world.removeCollisionObject(object);
        std::erase_if(objects, [&](const auto& o) { return o.get() == object; });
    }

    void Clear() {
        for (auto& o : objects) {
            if (auto* body = btRigidBody::upcast(o.get())) world.removeRigidBody(body);
            else world.removeCollisionObject(o.get());
        }
        objects.clear();
    }

    // One step of exactly `dt`, as the engine steps.
    void Step(float dt) { world.stepSimulation(dt, 0); }

    // How many contact points a probe shape has with objects of `mask` at `pose`: Bullet's own overlap test.
    int ContactCount(btCollisionObject& probe, int mask) {
        struct Count : btCollisionWorld::ContactResultCallback {
            int count = 0;
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                ++count;
                return 0;
            }
        } found;
        found.m_collisionFilterMask = mask;
        world.contactTest(&probe, found);
        return found.count;
    }

    // Touching pairs after the last step (manifolds with at least one point).
    int TouchingPairs() const {
        int n = 0;
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) n += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return n;
    }
};

} // namespace bench
