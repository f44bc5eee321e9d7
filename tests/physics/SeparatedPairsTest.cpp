// The near callback that leaves apart pairs untested gives every pair exactly the contact points Bullet's own
// gives it, step after step, for a crowd that walks through itself, while holding manifolds only for the pairs
// that touch or nearly do.
#include "engine/physics/detail/SeparatedPairs.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// One collision world (no dynamics: every step places each object where the test says) of the same shapes.
struct Scene {
    explicit Scene(bool separated) : dispatcher(&config), world(&dispatcher, &broadphase, &config) {
        if (separated) dispatcher.setNearCallback(&engine::detail::SeparatedPairs::NearCallback);
        // As the physics world runs it: only awake objects get new boxes, so a static one keeps its first box,
        // which Bullet does not widen by the contact margin.
        world.setForceUpdateAllAabbs(false);
    }
    ~Scene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Add(btCollisionShape* shape, const btTransform& pose, bool still) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(pose);
        if (still) o->setActivationState(ISLAND_SLEEPING);
        o->setUserIndex(int(objects.size()));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }

    // Every pair's points after the step, by the two objects' indices: their distances, in order.
    std::map<std::pair<int, int>, std::vector<btScalar>> Step(const std::vector<btTransform>& poses) {
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->setWorldTransform(poses[i]);
        world.performDiscreteCollisionDetection();
        std::map<std::pair<int, int>, std::vector<btScalar>> points;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int a = m->getBody0()->getUserIndex();
            const int b = m->getBody1()->getUserIndex();
            auto& list = points[{std::min(a, b), std::max(a, b)}];
            for (int k = 0; k < m->getNumContacts(); ++k) list.push_back(m->getContactPoint(k).getDistance());
        }
        std::erase_if(points, [](const auto& entry) { return entry.second.empty(); });
        for (auto& [pair, list] : points) std::sort(list.begin(), list.end());  // a compound's manifolds come in any order
        return points;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

TEST(SeparatedPairs, EveryPairGetsBulletsOwnPointsWithManifoldsOnlyWhereThingsTouch) {
    // Upright capsules packed in a square, a few spheres and boxes among them, a compound of two boxes, and
    // large crates and pillars whose pairs keep points farther out than the broadphase boxes' margins.
    btCapsuleShape capsule(0.3f, 0.6f);
    btSphereShape sphere(0.35f);
    btBoxShape box(btVector3(0.3f, 0.3f, 0.3f));
    btBoxShape crate(btVector3(4, 4, 4));
    btCapsuleShape pillar(2, 4);
    btCompoundShape compound;
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.4f, 0, 0)), &box);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-0.4f, 0, 0)), &box);

    constexpr int kSide = 14;
    struct Walker {
        btCollisionShape* shape;
        btVector3 start, velocity;
        float turn;  // radians a step
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < kSide * kSide; ++i) {
        const int x = i % kSide, z = i / kSide;
        btCollisionShape* shape = i % 29 == 3 ? static_cast<btCollisionShape*>(&sphere)
                                  : i % 31 == 5 ? static_cast<btCollisionShape*>(&box)
                                  : i == 100    ? static_cast<btCollisionShape*>(&compound)
                                                : static_cast<btCollisionShape*>(&capsule);
        // Walking in every direction at up to 2 m/s, so neighbours close in, touch and part again.
        const float angle = float(i) * 2.39996f;
        const float speed = 0.5f + 1.5f * float((i * 7) % 11) / 10;
        walkers.push_back({shape, btVector3(float(x) * 0.62f, 0.6f, float(z) * 0.62f),
                           btVector3(std::cos(angle), 0, std::sin(angle)) * speed, 0.01f * float(i % 5)});
    }
    // Crates sliding towards each other, at 5 cm a step, through the distances where they may keep points,
    // the first also past a crate that stands still.
    walkers.push_back({&crate, btVector3(-20, 4, 0), btVector3(1.5f, 0, 0), 0});
    walkers.push_back({&crate, btVector3(-8.15f, 4, 0), btVector3(-1, 0, 0), 0});
    walkers.push_back({&crate, btVector3(-30.35f, 4, 0), btVector3(0, 0, 0), 0});
    // A pillar swaying 5 to 45 cm from one that stands still: they keep points out to about 10 cm.
    walkers.push_back({&pillar, btVector3(-40, 4, 20), btVector3(0, 0, 0), 0});
    walkers.push_back({&pillar, btVector3(-35.75f, 4, 20), btVector3(0.2f / 1.5f, 0, 0), 0});

    auto poses = [&](int step) {
        std::vector<btTransform> out;
        const float t = float(step) * 0.02f;
        for (const Walker& w : walkers) {
            // Back and forth over 3 s, so the crowd goes through itself and comes back.
            const float phase = std::sin(t * 2.1f);
            out.emplace_back(btQuaternion(btVector3(0, 1, 0), w.turn * float(step)), w.start + w.velocity * (phase * 1.5f));
        }
        return out;
    };

    Scene bullet(false), separated(true);
    for (Scene* scene : {&bullet, &separated})
        for (const btTransform& pose : poses(0)) {
            const Walker& w = walkers[scene->objects.size()];
            scene->Add(w.shape, pose, w.velocity.isZero());
        }

    int touching = 0, fewerManifolds = 0;
    for (int step = 0; step < 200; ++step) {
        const auto want = bullet.Step(poses(step));
        const auto got = separated.Step(poses(step));
        ASSERT_EQ(got.size(), want.size()) << "step " << step;
        for (const auto& [pair, distances] : want) {
            auto it = got.find(pair);
            ASSERT_NE(it, got.end()) << "step " << step << ": pair " << pair.first << "-" << pair.second;
            ASSERT_EQ(it->second.size(), distances.size()) << "step " << step;
            for (size_t k = 0; k < distances.size(); ++k) EXPECT_FLOAT_EQ(it->second[k], distances[k]) << "step " << step;
        }
        touching += int(want.size());
        // Both find the same pairs; only the apart ones lose their manifolds.
        EXPECT_EQ(separated.world.getPairCache()->getNumOverlappingPairs(), bullet.world.getPairCache()->getNumOverlappingPairs());
        fewerManifolds += separated.dispatcher.getNumManifolds() < bullet.dispatcher.getNumManifolds();
    }
    EXPECT_GT(touching, 200 * 50);  // a crowd that touches itself throughout
    EXPECT_GT(fewerManifolds, 150);
}

} // namespace
