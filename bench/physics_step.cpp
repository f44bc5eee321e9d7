// The engine's physics step against a bare Bullet world holding the same bodies, stepped side by side in one
// process: capsule guys whose velocities are set every step, a 20-piece tower standing beside them, and one
// sphere query per step. The engine's step includes pushing and pulling transforms, collecting contacts and
// delivering their events; the bare world steps and answers its query with Bullet's own contact test.
// Two walks: in formation (all guys share one turning velocity, so each touches only the ground and Bullet's own
// work is small beside the engine's bookkeeping) and as a crowd (all walk to one circling point and pile up).
// Reported per step: engine_us, raw_us and their ratio.
#include "bench/RawBullet.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr float kGuyRadius = 0.15f, kGuyHeight = 0.5f;
constexpr int kTowerPieces = 20;
constexpr float kQueryRadius = 2.5f;
constexpr int kWarmUpSteps = 200;

engine::Vec3 GuyStart(int i, int count) {
    int side = int(std::ceil(std::sqrt(float(count))));
    return {float(i % side) * 0.6f - float(side) * 0.3f, kGuyHeight / 2, float(i / side) * 0.6f - float(side) * 0.3f};
}

engine::Vec3 TowerPiece(int i) { return {25, 0.5f + float(i), 0}; }

enum Walk { kFormation = 0, kCrowd = 1 };

// Where the crowd walks to on a given step, and the query centre.
engine::Vec3 Target(int step) {
    float a = float(step) * 0.01f;
    return {6 * std::cos(a), kGuyHeight / 2, 6 * std::sin(a)};
}

engine::Vec3 WalkVelocity(Walk walk, engine::Vec3 position, int step) {
    if (walk == kFormation) {
        float a = float(step) * 0.01f;
        return {3 * std::cos(a), 0, 3 * std::sin(a)};
    }
    engine::Vec3 d = Target(step) - position;
    d.y = 0;
    float len = glm::length(d);
    return len > 1e-4f ? d * (3 / len) : engine::Vec3(0);
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// ---- the engine ---------------------------------------------------------------------------------------

struct EngineScene {
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<engine::RigidBody*> guys;
    std::vector<engine::Vec3> velocities;
    std::vector<engine::Collider*> hits;
    uint32_t guyMask = 0;

    explicit EngineScene(int count) {
        world.layers().SetName(8, "GuyReady");
        world.layers().SetName(9, "Ground");
        world.layers().SetName(10, "Obstacle");
        guyMask = engine::Layers::GetMask({"GuyReady"});
        auto& ground = world.CreateObject("Ground");
        ground.SetLayer(9);
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        for (int i = 0; i < kTowerPieces; ++i) {
            auto& piece = world.CreateObject("Piece");
            piece.SetLayer(10);
            piece.transform().SetPosition(TowerPiece(i));
            piece.AddComponent<engine::BoxCollider>();
            piece.AddComponent<engine::RigidBody>();
        }
        for (int i = 0; i < count; ++i) {
            auto& guy = world.CreateObject("Guy");
            guy.SetLayer(8);
            guy.transform().SetPosition(GuyStart(i, count));
            auto* c = guy.AddComponent<engine::CapsuleCollider>();
            c->SetRadius(kGuyRadius);
            c->SetHeight(kGuyHeight);
            auto* rb = guy.AddComponent<engine::RigidBody>();
            rb->SetConstraints(engine::RigidBodyConstraints::FreezePositionY | engine::RigidBodyConstraints::FreezeRotation);
            guys.push_back(rb);
        }
        velocities.resize(guys.size());
        physics = &world.System<engine::PhysicsWorld>();
    }

    void Plan(Walk walk, int step) {
        for (size_t i = 0; i < guys.size(); ++i) velocities[i] = WalkVelocity(walk, guys[i]->transform().Position(), step);
    }

    void Step(int step) {
        for (size_t i = 0; i < guys.size(); ++i) guys[i]->SetVelocity(velocities[i]);
        physics->PhysicsSimulate(kStep);
        physics->PhysicsEvents();
        engine::Physics::OverlapSphere(Target(step), kQueryRadius, hits, guyMask);
    }
};

// ---- bare Bullet -----------------------------------------------------------------------------------------

struct RawScene {
    bench::RawBullet raw;
    btCollisionShape* groundShape = raw.Own(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
    btCollisionShape* pieceShape = raw.Own(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    btCollisionShape* guyShape = raw.Own(std::make_unique<btCapsuleShape>(kGuyRadius, kGuyHeight - 2 * kGuyRadius));
    btSphereShape probeShape{kQueryRadius};
    btCollisionObject probe;
    std::vector<btRigidBody*> guys;
    std::vector<btVector3> velocities;
    static constexpr int kGuyGroup = 1 << 8;

    static btTransform At(engine::Vec3 p) { return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)); }

    explicit RawScene(int count) {
        raw.AddBody(groundShape, 0, At({0, -0.5f, 0}), 1 << 9, -1);
        for (int i = 0; i < kTowerPieces; ++i) raw.AddBody(pieceShape, 1, At(TowerPiece(i)), 1 << 10, -1);
        for (int i = 0; i < count; ++i) {
            btRigidBody* guy = raw.AddBody(guyShape, 1, At(GuyStart(i, count)), kGuyGroup, -1);
            guy->setLinearFactor(btVector3(1, 0, 1));
            guy->setAngularFactor(btVector3(0, 0, 0));
            guys.push_back(guy);
        }
        velocities.resize(guys.size());
        probe.setCollisionShape(&probeShape);
    }

    void Plan(Walk walk, int step) {
        for (size_t i = 0; i < guys.size(); ++i) {
            const btVector3& p = guys[i]->getWorldTransform().getOrigin();
            engine::Vec3 v = WalkVelocity(walk, {float(p.x()), float(p.y()), float(p.z())}, step);
            velocities[i] = btVector3(v.x, v.y, v.z);
        }
    }

    void Step(int step) {
        for (size_t i = 0; i < guys.size(); ++i) {
            guys[i]->setLinearVelocity(velocities[i] * guys[i]->getLinearFactor());
            guys[i]->activate();
        }
        raw.Step(kStep);
        probe.setWorldTransform(At(Target(step)));
        benchmark::DoNotOptimize(raw.ContactCount(probe, kGuyGroup));
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const int count = int(state.range(0));
    const Walk walk = Walk(state.range(1));
    RawScene raw(count);
    EngineScene eng(count);
    int step = 0;
    for (; step < kWarmUpSteps; ++step) {
        raw.Plan(walk, step);
        raw.Step(step);
        eng.Plan(walk, step);
        eng.Step(step);
    }
    double rawTotal = 0, engineTotal = 0;
    for (auto _ : state) {
        // Alternate the two on the same step, so drift in the machine's speed hits both alike.
        raw.Plan(walk, step);
        eng.Plan(walk, step);
        auto t0 = std::chrono::steady_clock::now();
        raw.Step(step);
        auto t1 = std::chrono::steady_clock::now();
        eng.Step(step);
        auto t2 = std::chrono::steady_clock::now();
        rawTotal += Seconds(t0, t1);
        engineTotal += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
        ++step;
    }
    const double n = double(state.iterations());
    state.counters["guys"] = count;
    state.counters["engine_us"] = engineTotal / n * 1e6;
    state.counters["raw_us"] = rawTotal / n * 1e6;
    state.counters["ratio"] = rawTotal > 0 ? engineTotal / rawTotal : 0;
    state.counters["pairs"] = double(eng.physics->GetStats().touchingPairs);
    state.counters["query_hits"] = double(eng.hits.size());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"guys", "crowd"})
    ->ArgsProduct({{100, 1000, 2000}, {kFormation, kCrowd}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2);

} // namespace
