// The bodies of a live engine world copied into a bare Bullet world (bench::RawBullet), so a whole game
// frame can be timed against Bullet stepping exactly the same bodies: same shapes at the same scale, mass,
// axis locks, layer filtering (the project's collision matrix), poses and velocities. `Sync` (untimed) brings
// the copy up to date with the engine after its frame: bodies that came or went, layer and scale changes,
// then every pose and velocity; `Step` is the raw step to time. A body whose colliders are all on its own
// object uses its one shape directly (what a bare Bullet program would write); more colliders make a compound.
// The copy uses Bullet's tree broadphase, or sweep and prune over the world's bounds (`SweepAndPrune`).
//   bench::RawMirror raw;                 // or auto raw = bench::RawMirror::SweepAndPrune(world);
//   world.RunFrame(0.02f);  raw.Sync(world);  raw.Step(0.02f);
#pragma once

#include "bench/RawBullet.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RigidBody.h"

#include <glm/gtc/quaternion.hpp>

#include <map>
#include <memory>
#include <vector>

namespace bench {

class RawMirror {
public:
    RawBullet raw;

    RawMirror() = default;
    RawMirror(const btVector3& worldMin, const btVector3& worldMax) : raw(worldMin, worldMax) {}

    // A copy on sweep and prune, over a box around every collider the world has now, `margin` metres wider.
    static std::unique_ptr<RawMirror> SweepAndPrune(engine::World& world, float margin = 60) {
        btVector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (engine::Collider* c : world.FindComponents<engine::Collider>()) {
            const btVector3 p = Bt(c->transform().Position());
            lo.setMin(p);
            hi.setMax(p);
        }
        if (lo.x() > hi.x()) lo = hi = btVector3(0, 0, 0);
        const btVector3 wide(margin, margin, margin);
        return std::make_unique<RawMirror>(lo - wide, hi + wide);
    }
    RawMirror(const RawMirror&) = delete;
    RawMirror& operator=(const RawMirror&) = delete;
    // The objects leave the raw world before the shapes they point at are freed.
    ~RawMirror() { raw.Clear(); }

    void Sync(engine::World& world) {
        settings_ = &world.System<engine::PhysicsSettings>();
        ++generation_;
        for (engine::Collider* c : world.FindComponents<engine::Collider>()) {
            if (!c->enabled()) continue;
            engine::RigidBody* body = c->attachedBody();
            if (body && !c->isTrigger()) {
                Body& b = bodies_[body];
                if (b.ref.Get() != body) Forget(b, body);  // a new body where an old one lived
                if (b.seen != generation_) {
                    b.seen = generation_;
                    b.colliders.clear();
                }
                b.colliders.push_back(c);
            } else {
                Loose& l = loose_[c];
                if (l.ref.Get() != c) Forget(l, c);
                l.seen = generation_;
                l.body = body;
            }
        }
        Sweep(bodies_, [this](engine::RigidBody& body, Body& b) { SyncBody(body, b); });
        Sweep(loose_, [this](engine::Collider& c, Loose& l) { SyncLoose(c, l); });
    }

    void Step(float dt) { raw.Step(dt); }

    // A bare program steering its bodies before a step, as the game steers its waiting guys: each body for
    // which `velocity(body, centre, out)` gives a velocity is set to it and kept awake.
    template <class Velocity>
    void Steer(Velocity&& velocity) {
        for (auto& [body, b] : bodies_) {
            if (!b.rb || !b.ref) continue;
            btVector3 v;
            if (!velocity(*body, b.rb->getWorldTransform().getOrigin(), v)) continue;
            b.rb->setLinearVelocity(v);
            b.rb->activate();
        }
    }

    size_t Bodies() const { return bodies_.size(); }

private:
    const engine::PhysicsSettings* settings_ = nullptr;
    struct Body {
        engine::Ref<engine::RigidBody> ref;
        uint64_t seen = 0;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        std::vector<engine::Collider*> colliders;
        std::vector<engine::Collider*> built;  // the colliders the shape was made from
        engine::Vec3 scale{0};
        int layer = -1;
        btRigidBody* rb = nullptr;
        btTransform offset = btTransform::getIdentity();  // shape frame in the body object's frame
    };
    struct Loose {
        engine::Ref<engine::Collider> ref;
        uint64_t seen = 0;
        std::unique_ptr<btCollisionShape> shape;
        engine::RigidBody* body = nullptr;  // carries this trigger, if any
        engine::Vec3 scale{0};
        int layer = -1;
        btCollisionObject* object = nullptr;
    };

    static btVector3 Bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
    static btQuaternion Bt(engine::Quat q) { return {q.x, q.y, q.z, q.w}; }
    static btTransform Pose(const engine::Transform& t) { return btTransform(Bt(t.Rotation()), Bt(t.Position())); }
    static btTransform ColliderPose(const engine::Collider& c) {
        const engine::Transform& t = c.transform();
        return btTransform(Bt(t.Rotation()), Bt(t.TransformPoint(c.center())));
    }
    static int Group(int layer) { return int(1u << layer); }
    int Mask(int layer) const { return int(settings_->CollisionMask(layer)); }

    std::unique_ptr<btCollisionShape> MakeShape(const engine::Collider& c) {
        const engine::detail::ShapeDesc d = c.Shape(c.transform().WorldScale());
        constexpr float kMin = 1e-4f;
        switch (d.kind) {
        case engine::detail::ShapeKind::Box:
            return std::make_unique<btBoxShape>(btVector3(std::max(d.halfExtents.x, kMin), std::max(d.halfExtents.y, kMin),
                                                          std::max(d.halfExtents.z, kMin)));
        case engine::detail::ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(d.radius, kMin));
        case engine::detail::ShapeKind::Capsule:
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(std::max(d.radius, kMin), 2 * d.halfLength);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(std::max(d.radius, kMin), 2 * d.halfLength);
            return std::make_unique<btCapsuleShape>(std::max(d.radius, kMin), 2 * d.halfLength);
        }
        return nullptr;
    }

    // Drops the copies of what this sync did not see, and brings the rest up to date.
    template <class Map, class Update>
    void Sweep(Map& map, Update update) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->second.seen != generation_) {
                Drop(it->second);
                it = map.erase(it);
                continue;
            }
            update(*it->first, it->second);
            ++it;
        }
    }

    template <class Entry, class Key>
    void Forget(Entry& e, Key* key) {
        Drop(e);
        e = Entry{};
        e.ref = key;
    }
    void Drop(Body& b) {
        if (b.rb) raw.Remove(b.rb);
        b.rb = nullptr;
        b.shapes.clear();
    }
    void Drop(Loose& l) {
        if (l.object) raw.Remove(l.object);
        l.object = nullptr;
        l.shape.reset();
    }

    void BuildBody(engine::RigidBody& body, Body& b) {
        Drop(b);
        const btTransform bodyPose = Pose(body.transform());
        btCollisionShape* shape = nullptr;
        auto own = [&](std::unique_ptr<btCollisionShape> s) {
            b.shapes.push_back(std::move(s));
            return b.shapes.back().get();
        };
        if (b.colliders.size() == 1 && &b.colliders[0]->sceneObject() == &body.sceneObject()) {
            shape = own(MakeShape(*b.colliders[0]));
            b.offset = bodyPose.inverse() * ColliderPose(*b.colliders[0]);
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (engine::Collider* c : b.colliders) compound->addChildShape(bodyPose.inverse() * ColliderPose(*c), own(MakeShape(*c)));
            shape = own(std::move(compound));
            b.offset.setIdentity();
        }
        b.layer = body.sceneObject().layer();
        b.scale = body.transform().WorldScale();
        b.built = b.colliders;
        const float mass = body.isKinematic() ? 0 : body.mass();
        b.rb = raw.AddBody(shape, mass, bodyPose * b.offset, Group(b.layer), Mask(b.layer));
        if (body.isKinematic()) {
            b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.rb->setActivationState(DISABLE_DEACTIVATION);
        }
        ApplyLocks(body, *b.rb);
        if (!body.useGravity()) b.rb->setGravity(btVector3(0, 0, 0));
    }

    // The body's axis locks as Bullet's linear and angular factors.
    static void ApplyLocks(const engine::RigidBody& body, btRigidBody& rb) {
        const engine::RigidBodyConstraints k = body.constraints();
        using C = engine::RigidBodyConstraints;
        auto free = [k](C lock) { return engine::HasAny(k, lock) ? 0.0f : 1.0f; };
        rb.setLinearFactor(btVector3(free(C::FreezePositionX), free(C::FreezePositionY), free(C::FreezePositionZ)));
        rb.setAngularFactor(btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY), free(C::FreezeRotationZ)));
    }

    void SyncBody(engine::RigidBody& body, Body& b) {
        if (!b.rb || b.built != b.colliders || body.transform().WorldScale() != b.scale) BuildBody(body, b);
        const int layer = body.sceneObject().layer();
        if (layer != b.layer) Refilter(*b.rb, b.layer = layer);
        ApplyLocks(body, *b.rb);
        const btTransform pose = Pose(body.transform()) * b.offset;
        b.rb->setWorldTransform(pose);
        b.rb->setInterpolationWorldTransform(pose);
        if (!body.isKinematic()) {
            b.rb->setLinearVelocity(Bt(body.Velocity()));
            b.rb->setAngularVelocity(Bt(glm::radians(body.AngularVelocity())));
            if (body.IsSleeping()) b.rb->setActivationState(ISLAND_SLEEPING);
            else b.rb->activate(true);
        }
    }

    void SyncLoose(engine::Collider& c, Loose& l) {
        const engine::Vec3 scale = c.transform().WorldScale();
        if (!l.object || scale != l.scale) {
            Drop(l);
            l.scale = scale;
            l.layer = c.sceneObject().layer();
            l.shape = MakeShape(c);
            if (c.isTrigger()) l.object = raw.AddTrigger(l.shape.get(), ColliderPose(c), Group(l.layer), Mask(l.layer));
            else l.object = raw.AddBody(l.shape.get(), 0, ColliderPose(c), Group(l.layer), Mask(l.layer));
        }
        const int layer = c.sceneObject().layer();
        if (layer != l.layer) Refilter(*l.object, l.layer = layer);
        l.object->setWorldTransform(ColliderPose(c));
    }

    void Refilter(btCollisionObject& o, int layer) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        proxy->m_collisionFilterGroup = Group(layer);
        proxy->m_collisionFilterMask = Mask(layer);
        raw.world.refreshBroadphaseProxy(&o);
    }

    uint64_t generation_ = 0;
    std::map<engine::RigidBody*, Body> bodies_;
    std::map<engine::Collider*, Loose> loose_;
};

} // namespace bench
