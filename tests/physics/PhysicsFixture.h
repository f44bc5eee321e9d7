// Helpers for the physics tests: a headless world stepped one physics step per frame, objects with bodies and
// colliders built in code, and a component that records the trigger and contact events it receives.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

// Records every event with the step it arrived in.
class EventLog : public engine::Component {
    TOPPLE_COMPONENT(EventLog)
public:
    static void Describe(engine::TypeInfo<EventLog>&) {}
    struct Entry {
        std::string kind;   // "trigger", "begin", "stay"
        std::string other;  // the other collider's object
        uint64_t step;
        engine::Contact contact;
    };
    std::vector<Entry> entries;
    // Called after recording, to let a test act inside the hook.
    std::function<void(const Entry&)> onEvent;

    int Count(const std::string& kind, const std::string& other = "") const;
    const Entry* First(const std::string& kind) const;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnContactBegin(const engine::Contact& c) override;
    void OnContactStay(const engine::Contact& c) override;

private:
    void Record(std::string kind, const engine::Collider& other, const engine::Contact* c);
};

struct PhysicsTest : ::testing::Test {
    static constexpr float kStep = 0.02f;

    test::TestWorld tw;
    engine::World& world = tw.world;

    engine::PhysicsWorld& Physics() { return world.System<engine::PhysicsWorld>(); }
    // One frame of exactly one fixed step.
    void Steps(int n);
    uint64_t StepCount() { return Physics().GetStats().steps; }

    engine::SceneObject& Object(const std::string& name, engine::Vec3 position, engine::SceneObject* parent = nullptr);
    // A static box standing with its top face at y = 0.
    engine::SceneObject& Ground(engine::Vec3 size = {40, 1, 40});
    engine::SceneObject& Box(const std::string& name, engine::Vec3 position, engine::Vec3 size, bool body = true);
    engine::SceneObject& Ball(const std::string& name, engine::Vec3 position, float radius, bool body = true);
    engine::SceneObject& Capsule(const std::string& name, engine::Vec3 position, float radius, float height, bool body = true);
};

} // namespace physics_test
