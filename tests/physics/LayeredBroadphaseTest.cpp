// The layered broadphase holds a pair for every two objects whose boxes meet and whose filters let them pair,
// step after step: a crowd layer that flies, grows, stands still, teleports, is born and dies among static
// boxes, over a runway it does not meet, a static box that grows, a second layer, and main-tree bodies that
// move, fall asleep and wake.
#include "engine/physics/detail/LayeredBroadphase.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::detail::LayeredBroadphase;

constexpr int kStatic = 1, kCrowd = 2, kDead = 4, kBody = 8, kGround = 16;

struct Thing {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    btVector3 velocity{0, 0, 0};
    btScalar growth = 1;  // its scale's factor a step
};

struct Field {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    LayeredBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<Thing> things;

    Field() { world.setForceUpdateAllAabbs(false); }  // as the physics world runs it: only awake objects move
    ~Field() {
        for (Thing& t : things)
            if (t.object) world.removeCollisionObject(t.object.get());
    }

    Thing& Add(std::unique_ptr<btCollisionShape> shape, btVector3 at, int group, int mask, bool still) {
        Thing t;
        t.shape = std::move(shape);
        t.object = std::make_unique<btCollisionObject>();
        t.object->setCollisionShape(t.shape.get());
        t.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (still) t.object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(t.object.get(), group, mask);
        things.push_back(std::move(t));
        return things.back();
    }

    void Remove(Thing& t) {
        world.removeCollisionObject(t.object.get());
        t.object.reset();
    }

    void Step() {
        for (Thing& t : things) {
            if (!t.object || !t.object->isActive()) continue;
            btTransform pose = t.object->getWorldTransform();
            pose.setOrigin(pose.getOrigin() + t.velocity);
            t.object->setWorldTransform(pose);
            if (t.growth != 1) t.shape->setLocalScaling(t.shape->getLocalScaling() * t.growth);
        }
        world.performDiscreteCollisionDetection();
    }

    // Pairs whose boxes meet and whose filters agree, but that the cache does not hold.
    int Missing() {
        int missing = 0;
        btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
        for (size_t i = 0; i < things.size(); ++i)
            for (size_t j = i + 1; j < things.size(); ++j) {
                if (!things[i].object || !things[j].object) continue;
                btBroadphaseProxy* a = things[i].object->getBroadphaseHandle();
                btBroadphaseProxy* b = things[j].object->getBroadphaseHandle();
                if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
                    continue;
                if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
                missing += cache.findPair(a, b) ? 0 : 1;
            }
        return missing;
    }
};

TEST(LayeredBroadphase, HoldsEveryPairWhoseBoxesMeet) {
    Field f;
    // Static boxes in a grid, one of which grows every step like a gate's punch.
    for (int i = 0; i < 36; ++i)
        f.Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), btVector3(float(i % 6) * 3, 0, float(i / 6) * 3),
              kStatic, kStatic | kCrowd | kDead | kBody, true);
    const size_t gate = 14;
    // A runway under everything that only the main-tree bodies meet.
    f.Add(std::make_unique<btBoxShape>(btVector3(40, 1, 40)), btVector3(5, -0.5f, 5), kGround, kGround | kBody, true);
    // A crowd that flies across the grid at different speeds, some guys growing, some standing.
    for (int i = 0; i < 120; ++i) {
        Thing& guy = f.Add(std::make_unique<btCapsuleShape>(0.2f, 0.5f), btVector3(float(i % 12) * 0.7f - 8, 0, float(i / 12) * 1.6f),
                           kCrowd, kStatic | kDead | kBody, false);
        const float speed = i % 7 == 0 ? 0 : 0.02f + 0.01f * float(i % 5);
        guy.velocity = btVector3(speed, 0, 0.004f * float(i % 3));
        if (i % 4 == 1) guy.growth = 1.03f;
    }
    // A second crowd layer going the other way, and main-tree bodies: one moving, one asleep that wakes.
    for (int i = 0; i < 20; ++i)
        f.Add(std::make_unique<btSphereShape>(0.3f), btVector3(20, 0, float(i) * 0.8f), kDead, kStatic | kCrowd | kBody, false)
            .velocity = btVector3(-0.05f, 0, 0);
    f.Add(std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f)), btVector3(4, 0, -3), kBody, kBody | kStatic | kCrowd | kDead, false)
        .velocity = btVector3(0, 0, 0.04f);
    const size_t sleeper = f.things.size();
    f.Add(std::make_unique<btBoxShape>(btVector3(0.4f, 0.4f, 0.4f)), btVector3(9, 0, 10), kBody, kBody | kStatic | kCrowd | kDead, true);

    int touching = 0;
    for (int step = 0; step < 200; ++step) {
        if (step < 25) {
            Thing& punched = f.things[gate];
            punched.shape->setLocalScaling(punched.shape->getLocalScaling() * 1.04f);
            f.world.updateSingleAabb(punched.object.get());
        }
        if (step == 60) {
            f.things[sleeper].object->activate(true);
            f.things[sleeper].velocity = btVector3(-0.03f, 0, 0);
        }
        if (step % 50 == 25) {
            // One guy teleports, one is born where others stand, one dies.
            Thing& jumper = f.things[40 + size_t(step / 50)];
            btTransform pose = jumper.object->getWorldTransform();
            pose.setOrigin(pose.getOrigin() + btVector3(0, 0, 5));
            jumper.object->setWorldTransform(pose);
            f.Add(std::make_unique<btSphereShape>(0.3f), btVector3(6, 0, 6), kCrowd, kStatic | kDead | kBody, false);
            f.Remove(f.things[60 + size_t(step / 50)]);
        }
        f.Step();
        const int missing = f.Missing();
        ASSERT_EQ(missing, 0) << "step " << step;
        touching += f.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    }
    EXPECT_GT(touching, 200 * 20);  // the crowd meets the grid throughout
}

} // namespace
