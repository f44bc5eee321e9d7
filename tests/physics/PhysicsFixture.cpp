/*
 * Test scenes are built here, stepped, and observed through a log. The shape builders place an
 * object, add its collider and then, if asked, a body. As frames run, the event hooks pass through
 * one recorder into a shared list, which tests search afterwards.
 */
#include "tests/physics/PhysicsFixture.h"

using namespace engine;

namespace physics_test {

// An empty other matches every object; objects sharing a name are counted together.
int EventLog::Count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (const auto& e : entries)
        if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
}

// The pointer leads into entries, so a later event may invalidate it by growing the vector.
const EventLog::Entry* EventLog::First(const std::string& kind) const {
    for (const auto& e : entries)
        if (e.kind == kind) return &e;
    return nullptr;
}

void EventLog::Record(std::string kind, const Collider& other, const Contact* c) {
    Entry e{std::move(kind), other.sceneObject().name(), world()->System<PhysicsWorld>().GetStats().steps, c ? *c : Contact{}};
    entries.push_back(e);
    // The callback gets the local copy, which stays valid even if it changes entries.
    if (onEvent) onEvent(e);
}

void EventLog::OnTriggerEnter(Collider& other) { Record("trigger", other, nullptr); }
void EventLog::OnContactBegin(const Contact& c) { Record("begin", *c.collider, &c); }
void EventLog::OnContactStay(const Contact& c) { Record("stay", *c.collider, &c); }

TOPPLE_REGISTER_COMPONENT(EventLog)


void PhysicsTest::Steps(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(kStep);
}

SceneObject& PhysicsTest::Object(const std::string& name, Vec3 position, SceneObject* parent) {
    SceneObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(position);
    return o;
}

// Height 1 puts the centre at -0.5, so the box spans -1 to 0.
SceneObject& PhysicsTest::Ground(Vec3 size) { return Box("Ground", {0, -size.y / 2, 0}, size, false); }

SceneObject& PhysicsTest::Box(const std::string& name, Vec3 position, Vec3 size, bool body) {
    SceneObject& o = Object(name, position);
    o.AddComponent<BoxCollider>()->SetSize(size);
    if (body) o.AddComponent<RigidBody>();
    return o;
}

SceneObject& PhysicsTest::Ball(const std::string& name, Vec3 position, float radius, bool body) {
    SceneObject& o = Object(name, position);
    o.AddComponent<SphereCollider>()->SetRadius(radius);
    if (body) o.AddComponent<RigidBody>();
    return o;
}

// Height includes both caps: radius 0.5 and height 3 put the cap centres 1 from the middle.
SceneObject& PhysicsTest::Capsule(const std::string& name, Vec3 position, float radius, float height, bool body) {
    SceneObject& o = Object(name, position);
    auto* c = o.AddComponent<CapsuleCollider>();
    c->SetRadius(radius);
    c->SetHeight(height);
    if (body) o.AddComponent<RigidBody>();
    return o;
}

} // namespace physics_test
