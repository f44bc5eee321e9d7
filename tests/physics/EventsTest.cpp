// Trigger and contact events after each step: who gets them, how often, in which order.
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

struct EventsTest : PhysicsTest {};

TEST_F(EventsTest, ContactBeginsOnceThenStaysEveryStepOnBothSides) {
    auto& ground = Ground();
    auto* groundLog = ground.AddComponent<EventLog>();
    auto& ball = Ball("Ball", {0, 0.6f, 0}, 0.5f);
    auto* ballLog = ball.AddComponent<EventLog>();
    Steps(60);
    ASSERT_EQ(ballLog->Count("begin"), 1);
    ASSERT_EQ(groundLog->Count("begin"), 1);
    const auto& begin = *ballLog->First("begin");
    EXPECT_EQ(begin.other, "Ground");
    EXPECT_EQ(begin.contact.thisCollider, ball.GetComponent<Collider>());
    EXPECT_EQ(begin.contact.collider, ground.GetComponent<Collider>());
    EXPECT_EQ(begin.contact.otherObject, &ground);
    ASSERT_FALSE(begin.contact.points.empty());
    // Normals point from the other collider towards the receiver; the relative velocity is the other's minus ours.
    EXPECT_GT(begin.contact.points[0].normal.y, 0.99f);
    EXPECT_GT(groundLog->First("begin")->contact.points[0].normal.y, -1.01f);
    EXPECT_LT(groundLog->First("begin")->contact.points[0].normal.y, -0.99f);
    EXPECT_GT(begin.contact.relativeVelocity.y, 1.2f);  // met the ground at about 1.4 m/s
    EXPECT_NEAR(groundLog->First("begin")->contact.relativeVelocity.y, -begin.contact.relativeVelocity.y, 1e-6f);
    EXPECT_NEAR(begin.contact.points[0].point.y, 0, 0.02f);
    // Stay on every step after the first, on both sides.
    uint64_t first = begin.step;
    EXPECT_EQ(ballLog->Count("stay"), int(StepCount() - first));
    EXPECT_EQ(groundLog->Count("stay"), ballLog->Count("stay"));
    for (const auto& e : ballLog->entries) EXPECT_TRUE(e.kind != "stay" || e.step > first);

    // Lifted clear, then dropped again: a new begin.
    ball.transform().SetPosition({0, 3, 0});
    Steps(80);
    EXPECT_EQ(ballLog->Count("begin"), 2);
    EXPECT_EQ(groundLog->Count("begin"), 2);
}

// The pairs are taken as a step gathers its manifolds for the solver; a step too short for Bullet to take
// gathers none, and the pairs still touching are told from the manifolds as they stand.
TEST_F(EventsTest, AStepTooShortToTakeStillTellsThePairsThatTouch) {
    Ground();
    auto& ball = Ball("Ball", {0, 0.6f, 0}, 0.5f);
    auto* log = ball.AddComponent<EventLog>();
    Steps(60);
    ASSERT_EQ(log->Count("begin"), 1);
    const int stays = log->Count("stay");
    const Vec3 at = ball.transform().Position();
    Physics().PhysicsSimulate(1e-9f);
    Physics().PhysicsEvents();
    EXPECT_EQ(ball.transform().Position(), at);  // nothing moved
    EXPECT_EQ(log->Count("stay"), stays + 1);
    EXPECT_EQ(log->Count("begin"), 1);
    Steps(1);
    EXPECT_EQ(log->Count("stay"), stays + 2);
}

TEST_F(EventsTest, TriggerEnterOncePerEntryToBothSides) {
    auto& water = Box("Water", {0, 0, 0}, {2, 2, 2}, false);
    water.GetComponent<Collider>()->SetTrigger(true);
    auto* waterLog = water.AddComponent<EventLog>();
    auto& guy = Capsule("Guy", {-3, 0, 0}, 0.15f, 0.5f);
    auto* rb = guy.GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    auto* guyLog = guy.AddComponent<EventLog>();
    for (int i = 0; i < 150; ++i) {  // through it and out the other side
        rb->SetVelocity({2, 0, 0});
        Steps(1);
    }
    EXPECT_GT(guy.transform().Position().x, 2);
    EXPECT_EQ(guyLog->Count("trigger", "Water"), 1);
    EXPECT_EQ(waterLog->Count("trigger", "Guy"), 1);
    EXPECT_EQ(guyLog->Count("begin") + guyLog->Count("stay"), 0);  // triggers are not contacts
    // Entered at the surface: the capsule's tip reaches x = -1 after about (3 - 0.15 - 1) / 2 seconds.
    EXPECT_NEAR(double(guyLog->First("trigger")->step), 1.85 / 2 / kStep, 2);

    for (int i = 0; i < 150; ++i) {  // back through
        rb->SetVelocity({-2, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(guyLog->Count("trigger"), 2);
    EXPECT_EQ(waterLog->Count("trigger"), 2);
}

// Trigger pairs answer only "touching or not": each shape against each trigger shape, entered straight on,
// reports once, at the step its surface reaches the trigger's, and again after leaving and coming back; a
// body made deep inside a trigger is inside at once.
TEST_F(EventsTest, TriggersOfEachShapeFireAtTheSurfaceOnceAnEntry) {
    enum Shape { kBox, kBall, kCapsule };
    struct Case {
        Shape trigger, mover;
        float reach;  // trigger face to mover front at the start, in metres
    };
    const Case cases[] = {{kBox, kBall, 2.0f}, {kBox, kBox, 2.0f}, {kBox, kCapsule, 2.0f},
                          {kBall, kBall, 2.0f}, {kBall, kBox, 2.0f}, {kBall, kCapsule, 2.0f}};
    float x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << k.trigger << " mover " << k.mover);
        x += 20;  // each case far from the others
        // The trigger's face at x - 1 (a 2 m box or a 1 m ball); the mover's front `reach` before it.
        SceneObject& trigger = k.trigger == kBox ? Box("Zone", {x, 0, 0}, {2, 2, 2}, false) : Ball("Zone", {x, 0, 0}, 1, false);
        trigger.GetComponent<Collider>()->SetTrigger(true);
        const float half = k.mover == kCapsule ? 0.15f : 0.25f;  // the mover's half width along x
        const Vec3 start{x - 1 - k.reach - half, 0, 0};
        SceneObject& mover = k.mover == kBox       ? Box("Mover", start, {0.5f, 0.5f, 0.5f})
                             : k.mover == kBall    ? Ball("Mover", start, 0.25f)
                                                   : Capsule("Mover", start, 0.15f, 0.5f);
        auto* rb = mover.GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        auto* log = mover.AddComponent<EventLog>();
        const uint64_t first = StepCount();
        for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s: in and half way through
            rb->SetVelocity({2, 0, 0});
            Steps(1);
        }
        ASSERT_EQ(log->Count("trigger", "Zone"), 1);
        EXPECT_NEAR(double(log->First("trigger")->step - first), k.reach / 2 / kStep, 2);
        for (int i = 0; i < 150; ++i) {  // back out, well clear
            rb->SetVelocity({-2, 0, 0});
            Steps(1);
        }
        for (int i = 0; i < 150; ++i) {
            rb->SetVelocity({2, 0, 0});
            Steps(1);
        }
        EXPECT_EQ(log->Count("trigger", "Zone"), 2);
        EXPECT_EQ(log->Count("begin") + log->Count("stay"), 0);
    }
    // Made at the trigger's centre: every bit of it inside.
    SceneObject& zone = Box("Deep", {-20, 0, 0}, {4, 4, 4}, false);
    zone.GetComponent<Collider>()->SetTrigger(true);
    SceneObject& inside = Ball("Inside", {-20, 0, 0}, 0.25f);
    inside.GetComponent<RigidBody>()->SetUseGravity(false);
    auto* log = inside.AddComponent<EventLog>();
    Steps(3);
    EXPECT_EQ(log->Count("trigger", "Deep"), 1);
}

// A capsule crossing a box trigger at a slant (a guy through a turned gate) enters at the step its surface first
// comes within touching distance of the box's, measured here apart from the engine: the distance from points
// along the capsule's axis to the box, less the radius. The box is the physics one: its core grown by its margin
// (0.04 m for this one), so its edges are rounded.
TEST_F(EventsTest, CapsuleEntersATurnedBoxTriggerAtTheStepItsSurfaceReachesTheBox) {
    struct Case {
        Vec3 boxTurn, capsuleTurn;  // degrees about x, y, z
        Vec3 offset;                // of the capsule's path from the box's centre, across the motion
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, {0, 0.3f, 0}},      {{0, 35, 0}, {0, 0, 0}, {0, 0, 0.4f}},
                          {{0, 0, 50}, {0, 0, 70}, {0, 0.2f, 0}},    {{25, 60, 10}, {80, 0, 30}, {0, -0.3f, 0.2f}},
                          {{0, 90, 0}, {0, 0, 90}, {0, 0.5f, 0.1f}}, {{40, 0, 0}, {0, 0, 20}, {0, 0.55f, 0}}};
    const Vec3 size{2, 1.2f, 0.4f};
    const float radius = 0.15f, height = 0.8f, touch = 0.005f;
    float x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "box turned " << k.boxTurn.x << "," << k.boxTurn.y << "," << k.boxTurn.z);
        x += 20;
        const Vec3 boxAt{x, 0, 0};
        const Quat boxTurn = glm::quat(glm::radians(k.boxTurn));
        SceneObject& gate = Box("Gate", boxAt, size, false);
        gate.transform().SetRotation(boxTurn);
        gate.GetComponent<Collider>()->SetTrigger(true);
        SceneObject& guy = Capsule("Guy", boxAt + k.offset + Vec3{-3, 0, 0}, radius, height);
        guy.transform().SetRotation(glm::quat(glm::radians(k.capsuleTurn)));
        auto* rb = guy.GetComponent<RigidBody>();
        rb->SetUseGravity(false);
        auto* log = guy.AddComponent<EventLog>();
        // The gap between the capsule where it stood after `step` and the box.
        auto gap = [&](Vec3 at, Quat turn) {
            const float margin = 0.04f;
            const Vec3 core = size / 2.0f - margin;
            const Vec3 axis = turn * Vec3{0, height / 2 - radius, 0};
            float nearest = 1e9f;
            for (int i = 0; i <= 2000; ++i) {
                const Vec3 p = glm::inverse(boxTurn) * (at + axis * (float(i) / 1000 - 1) - boxAt);
                nearest = std::min(nearest, glm::length(p - glm::clamp(p, -core, core)));
            }
            return nearest - margin - radius;
        };
        std::vector<float> gaps;  // by step
        for (int i = 0; i < 150 && log->Count("trigger") == 0; ++i) {
            gaps.resize(StepCount() + 1, 1e9f);
            gaps[StepCount()] = gap(guy.transform().Position(), guy.transform().Rotation());
            rb->SetVelocity({2, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
            Steps(1);
        }
        ASSERT_EQ(log->Count("trigger", "Gate"), 1);
        // Each step tests the poses it starts from; a step moves the capsule 4 cm, so a step early or late is
        // far outside the allowance for the sampled axis.
        const uint64_t entered = log->First("trigger")->step - 1;
        ASSERT_GE(entered, 1u);
        EXPECT_LE(gaps[entered], touch + 2e-3f);
        EXPECT_GT(gaps[entered - 1], touch - 2e-3f);
    }
}

TEST_F(EventsTest, ReachEveryComponentEnabledOrNotAndTheBodyObject) {
    Ground();
    auto& guy = Object("Guy", {0, 0.5f, 0});
    guy.AddComponent<RigidBody>();
    auto* guyLog = guy.AddComponent<EventLog>();
    auto& feet = Object("Feet", {0, 0.5f, 0}, &guy);
    feet.AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* feetLog = feet.AddComponent<EventLog>();
    auto* disabledLog = feet.AddComponent<EventLog>();
    disabledLog->SetEnabled(false);
    Steps(5);
    EXPECT_EQ(feetLog->Count("begin"), 1);
    EXPECT_EQ(disabledLog->Count("begin"), 1);
    EXPECT_EQ(guyLog->Count("begin"), 1);  // the body's object hears about its child's collider
    EXPECT_EQ(guyLog->First("begin")->contact.thisCollider, feet.GetComponent<Collider>());
}

// A component may mute event hooks it would ignore; the others on either side still hear everything, and
// unmuted it hears again.
TEST_F(EventsTest, MutedHooksAreSkippedAndTheOthersStillHear) {
    auto& ground = Ground();
    auto* groundLog = ground.AddComponent<EventLog>();
    auto& ball = Ball("Ball", {0, 0.6f, 0}, 0.5f);
    auto* muted = ball.AddComponent<EventLog>();
    muted->MuteEventHooks(kHookContactStay);
    Steps(30);
    EXPECT_EQ(muted->Count("begin"), 1);
    EXPECT_EQ(muted->Count("stay"), 0);
    EXPECT_GT(groundLog->Count("stay"), 20);

    auto* other = ball.AddComponent<EventLog>();  // heard by one of the ball's components: still delivered
    muted->MuteEventHooks(Component::kEventHooks);
    Steps(5);
    EXPECT_EQ(other->Count("stay"), 5);
    EXPECT_EQ(muted->Count("stay"), 0);
    muted->UnmuteEventHooks(Component::kEventHooks);
    Steps(5);
    EXPECT_EQ(muted->Count("stay"), 5);
}

// Who hears a pair is looked up once a collider and step, until a hook runs: a hook that lets a component
// hear again has it hear the pairs delivered after its own in the same step.
TEST_F(EventsTest, AHookThatUnmutesAComponentHasItHearTheLaterPairsOfTheStep) {
    Ground();
    auto& z = Box("Z", {0, 0.5f, 0}, {1, 1, 1});
    auto& h = Ball("H", {5, 0.5f, 0}, 0.5f);
    Box("W", {0, 1.5f, 0}, {1, 1, 1});  // standing on Z
    auto* zLog = z.AddComponent<EventLog>();
    zLog->MuteEventHooks(Component::kEventHooks);
    bool armed = false;
    h.AddComponent<EventLog>()->onEvent = [&](const EventLog::Entry&) {
        if (armed) zLog->UnmuteEventHooks(Component::kEventHooks);
    };
    Steps(5);
    ASSERT_TRUE(zLog->entries.empty());
    armed = true;
    Steps(1);
    // Pairs go in collider id order: Z's with the ground before H's, Z's with W after.
    std::vector<std::string> heard;
    for (const auto& e : zLog->entries) heard.push_back(e.kind + " " + e.other);
    EXPECT_EQ(heard, (std::vector<std::string>{"stay W"}));
    Steps(1);
    EXPECT_EQ(zLog->Count("stay", "Ground"), 1);
    EXPECT_EQ(zLog->Count("stay", "W"), 2);
    // Heard only once the hook ran, the pair still tells what it touched and how, as the next step's does.
    const Contact& late = zLog->entries.front().contact;
    const Contact& next = zLog->entries.back().contact;
    ASSERT_EQ(zLog->entries.back().other, "W");
    EXPECT_EQ(late.thisCollider, z.GetComponent<Collider>());
    ASSERT_FALSE(late.points.empty());
    EXPECT_EQ(late.points.size(), next.points.size());
    EXPECT_GT(glm::dot(late.points[0].normal, next.points[0].normal), 0.99f);
    EXPECT_NEAR(late.points[0].normal.y, -1.0f, 0.01f);  // from W, above, towards Z
    EXPECT_NEAR(late.points[0].point.y, 1.0f, 0.02f);
}

// The same for a hook that gives a silent object a component that listens, and for one that mutes a listener:
// who hears a pair follows at once, for the rest of the step.
TEST_F(EventsTest, AHookThatAddsOrMutesAListenerChangesWhoHearsTheLaterPairsOfTheStep) {
    // Pairs in collider id order: the ground's with Z, Y and H (whose hook acts), then Z-W and Y-V.
    Ground();
    auto& z = Box("Z", {0, 0.5f, 0}, {1, 1, 1});
    auto& y = Box("Y", {10, 0.5f, 0}, {1, 1, 1});
    auto& h = Ball("H", {5, 0.5f, 0}, 0.5f);
    Box("W", {0, 1.5f, 0}, {1, 1, 1});   // standing on Z
    Box("V", {10, 1.5f, 0}, {1, 1, 1});  // standing on Y
    auto* yLog = y.AddComponent<EventLog>();
    EventLog* added = nullptr;
    bool armed = false;
    h.AddComponent<EventLog>()->onEvent = [&](const EventLog::Entry&) {
        if (!armed) return;
        armed = false;
        added = z.AddComponent<EventLog>();
        yLog->MuteEventHooks(Component::kEventHooks);
    };
    Steps(5);
    const int yHeard = yLog->Count("stay", "V");
    ASSERT_EQ(yHeard, 4);
    armed = true;
    Steps(1);
    ASSERT_NE(added, nullptr);
    std::vector<std::string> heard;
    for (const auto& e : added->entries) heard.push_back(e.kind + " " + e.other);
    EXPECT_EQ(heard, (std::vector<std::string>{"stay W"}));
    EXPECT_EQ(yLog->Count("stay", "Ground"), yHeard + 1) << "heard before the hook";
    EXPECT_EQ(yLog->Count("stay", "V"), yHeard) << "muted before its pair's turn";
}

// Who hears a collider is remembered from step to step; a collider that moves to another body is heard by
// that body's object from its first step there, though no listener was added or unmuted.
TEST_F(EventsTest, AColliderMovedToAnotherBodyIsHeardThereAtOnce) {
    Ground();
    auto sphere = [&](const char* name, Vec3 at, SceneObject& body) {
        auto& o = Object(name, at, &body);
        o.AddComponent<SphereCollider>()->SetRadius(0.5f);
        return o.GetComponent<SphereCollider>();
    };
    // Two bodies of two spheres each, resting on the ground: P is heard by nobody, Q by its log.
    auto& p = Object("P", {0, 0.5f, 0});
    p.AddComponent<RigidBody>();
    Collider* moved = sphere("C", {0, 0.5f, 0}, p);
    sphere("E", {2, 0.5f, 0}, p);
    auto& q = Object("Q", {10, 0.5f, 0});
    q.AddComponent<RigidBody>();
    sphere("F", {10, 0.5f, 0}, q);
    sphere("G", {12, 0.5f, 0}, q);
    auto* qLog = q.AddComponent<EventLog>();
    Steps(10);
    auto heardOn = [&](const Collider* c) {
        int n = 0;
        for (const auto& e : qLog->entries) n += e.contact.thisCollider == c;
        return n;
    };
    ASSERT_GT(qLog->Count("stay", "Ground"), 10);
    ASSERT_EQ(heardOn(moved), 0);
    // Moved under Q, it leaves P's shape for Q's at once.
    moved->sceneObject().SetParent(&q);
    ASSERT_EQ(moved->attachedBody(), q.GetComponent<RigidBody>());
    Steps(3);
    EXPECT_EQ(heardOn(moved), 3);
    EXPECT_EQ(engine::Physics::OverlapSphere({0, 0.5f, 0}, 0.2f), std::vector<Collider*>{moved});
    // P, carried off, takes E along and nothing of C.
    p.transform().SetPosition({0, 0.5f, -30});
    Steps(1);
    EXPECT_TRUE(engine::Physics::OverlapSphere({0, 0.5f, -30}, 0.2f).empty());
    EXPECT_EQ(engine::Physics::OverlapSphere({2, 0.5f, -30}, 0.2f), std::vector<Collider*>{p.FindChild("E")->GetComponent<Collider>()});
}

// A move settles every collider below the moved object on the body now nearest above it, or on none.
TEST_F(EventsTest, AMoveSettlesEachColliderBelowOnItsNearestBody) {
    struct Case {
        const char* name;
        bool fromBody;     // the collider starts under body A (else static)
        bool moveParent;   // the collider's parent is moved, not its own object
        bool toBody;       // moved under body B (else to the roots)
    };
    const Case cases[] = {
        {"static to a body", false, false, true},
        {"body to the roots", true, false, false},
        {"a parent from one body to another", true, true, true},
        {"a parent from static to a body", false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& a = Object("A", {0, 5, 0});
        a.AddComponent<RigidBody>()->SetUseGravity(false);
        Object("AShape", {0, 5, 0}, &a).AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto& b = Object("B", {10, 5, 0});
        auto* bBody = b.AddComponent<RigidBody>();
        bBody->SetUseGravity(false);
        Object("BShape", {10, 5, 0}, &b).AddComponent<SphereCollider>()->SetRadius(0.5f);
        auto& holder = Object("Holder", {0, 5, 3}, k.fromBody ? &a : nullptr);
        auto& shapeObject = Object("Moved", {0, 5, 3}, &holder);
        auto* moved = shapeObject.AddComponent<SphereCollider>();
        moved->SetRadius(0.5f);
        ASSERT_EQ(moved->attachedBody(), k.fromBody ? a.GetComponent<RigidBody>() : nullptr);
        SceneObject& mover = k.moveParent ? holder : shapeObject;
        mover.SetParent(k.toBody ? &b : nullptr);
        EXPECT_EQ(moved->attachedBody(), k.toBody ? bBody : nullptr);
        Steps(1);
        EXPECT_EQ(engine::Physics::OverlapSphere({0, 5, 3}, 0.2f), std::vector<Collider*>{moved});
        // Where it went, it moves: with B when B is its body, nowhere when static.
        b.transform().SetPosition({10, 5, -30});
        a.transform().SetPosition({0, 5, 30});
        Steps(1);
        EXPECT_EQ(engine::Physics::OverlapSphere({0, 5, -27}, 0.2f).size(), size_t(k.toBody));
        EXPECT_EQ(engine::Physics::OverlapSphere({0, 5, 3}, 0.2f).size(), size_t(!k.toBody));
        EXPECT_TRUE(engine::Physics::OverlapSphere({0, 5, 33}, 0.2f).empty());
        for (SceneObject* o : {&a, &b, &holder}) world.Destroy(o);
        if (!shapeObject.Parent()) world.Destroy(&shapeObject);
        Steps(1);
    }
}

TEST_F(EventsTest, StaticPairsGiveNoEvents) {
    auto& ground = Ground();
    auto* log = ground.AddComponent<EventLog>();
    auto& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, false);
    zone.GetComponent<Collider>()->SetTrigger(true);
    auto* zoneLog = zone.AddComponent<EventLog>();
    Box("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, false);
    Steps(10);
    EXPECT_TRUE(log->entries.empty());
    EXPECT_TRUE(zoneLog->entries.empty());
    // A kinematic body is a body: it does report.
    auto& lift = Box("Lift", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    lift.GetComponent<RigidBody>()->SetKinematic(true);
    Steps(2);
    EXPECT_EQ(zoneLog->Count("trigger", "Lift"), 1);
}

TEST_F(EventsTest, DeliveredInColliderIdOrder) {
    Ground();
    std::vector<std::string> order;
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 5; ++i) {
        auto& b = Ball("Ball" + std::to_string(i), {float(4 - i) * 2, 0.5f, 0}, 0.5f);
        b.AddComponent<EventLog>()->onEvent = [&order, name = b.name()](const EventLog::Entry& e) {
            if (e.kind == "begin") order.push_back(name);
        };
        balls.push_back(&b);
    }
    Steps(2);
    EXPECT_EQ(order, (std::vector<std::string>{"Ball0", "Ball1", "Ball2", "Ball3", "Ball4"}));
}

TEST_F(EventsTest, HooksMayDestroyObjectsMidDelivery) {
    auto& ground = Ground();
    auto* groundLog = ground.AddComponent<EventLog>();
    auto& a = Ball("A", {0, 0.5f, 0}, 0.5f);
    auto& b = Ball("B", {1, 0.5f, 0}, 0.5f);  // touches A as well as the ground
    auto& c = Ball("C", {3, 0.5f, 0}, 0.5f);
    auto* aLog = a.AddComponent<EventLog>();
    Ref<EventLog> aRef = aLog;
    Ref<SceneObject> bRef = &b, cRef = &c;
    // A's first contact destroys B and C at once, then its own object.
    aLog->onEvent = [&](const EventLog::Entry&) {
        if (bRef) world.DestroyNow(bRef.Get());
        if (cRef) world.DestroyNow(cRef.Get());
        world.DestroyNow(&a);
    };
    Steps(1);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(cRef);
    EXPECT_FALSE(aRef);
    // The ground heard from nobody destroyed before its turn, and the world goes on.
    for (const auto& e : groundLog->entries) EXPECT_NE(e.other, "C");
    Steps(5);
    EXPECT_EQ(Physics().GetStats().bodies, 0u);
}

TEST_F(EventsTest, LayerMatrixAndLayerChangesAtRunTime) {
    world.layers().SetName(8, "Guy");
    world.layers().SetName(9, "GuyDead");
    world.layers().SetName(10, "Floor");
    world.System<PhysicsSettings>().IgnoreLayerCollision(9, 10);
    EXPECT_TRUE(world.System<PhysicsSettings>().GetIgnoreLayerCollision(10, 9));
    EXPECT_FALSE(world.System<PhysicsSettings>().GetIgnoreLayerCollision(8, 10));
    auto& floor = Ground();
    floor.SetLayer(10);
    auto& guy = Ball("Guy", {0, 0.5f, 0}, 0.25f);
    guy.SetLayer(8);
    auto& ghost = Ball("Ghost", {3, 0.5f, 0}, 0.25f);
    ghost.SetLayer(9);
    Steps(30);
    EXPECT_NEAR(guy.transform().Position().y, 0.25f, 0.02f);
    EXPECT_LT(ghost.transform().Position().y, -0.5f);  // fell through

    // The guy dies: on the ignored layer it drops through too.
    guy.SetLayer(9);
    Steps(30);
    EXPECT_LT(guy.transform().Position().y, -0.5f);

    // And a matrix change reaches bodies already in the world.
    world.System<PhysicsSettings>().IgnoreLayerCollision(9, 10, false);
    auto& late = Ball("Late", {6, 0.5f, 0}, 0.25f);
    late.SetLayer(9);
    Steps(30);
    EXPECT_NEAR(late.transform().Position().y, 0.25f, 0.02f);
}

// A layer that never meets itself keeps its objects in a broadphase tree of their own; they must still meet
// everything else, show up in queries, and move between trees when their layer or the matrix changes.
TEST_F(EventsTest, ACrowdLayerThatIgnoresItselfStillMeetsTheRestAndAnswersQueries) {
    world.layers().SetName(8, "Guy");
    world.layers().SetName(9, "Crowd");
    world.System<PhysicsSettings>().IgnoreLayerCollision(8, 8);
    auto& ground = Ground();
    auto* groundLog = ground.AddComponent<EventLog>();
    std::vector<SceneObject*> guys;
    for (int i = 0; i < 6; ++i) {
        // Three pairs, each pair dropped into the same place: only the ground can hold them apart.
        auto& guy = Ball("Guy " + std::to_string(i), {float(i / 2) * 2.0f, 0.6f, 0}, 0.25f);
        guy.SetLayer(8);
        guys.push_back(&guy);
    }
    Steps(40);
    for (SceneObject* guy : guys) EXPECT_NEAR(guy->transform().Position().y, 0.25f, 0.02f) << guy->name();
    for (int i = 0; i < 6; i += 2)
        EXPECT_LT(glm::distance(guys[size_t(i)]->transform().Position(), guys[size_t(i) + 1]->transform().Position()), 0.05f);
    EXPECT_EQ(groundLog->Count("begin"), 6);
    EXPECT_EQ(Physics().GetStats().touchingPairs, 6u);  // each guy on the ground, none on another

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 5, 0}, {0, -1, 0}, 10, Layers::GetMask({"Guy"}), hit));
    EXPECT_EQ(&hit.collider->sceneObject(), guys[4]);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.01f);
    EXPECT_EQ(engine::Physics::OverlapSphere({2, 0.25f, 0}, 0.3f, Layers::GetMask({"Guy"})).size(), 2u);

    // On a layer that meets itself the pairs push apart; back on the crowd layer they pass through again.
    for (SceneObject* guy : guys) guy->SetLayer(9);
    Steps(30);
    EXPECT_GT(std::abs(guys[0]->transform().Position().x - guys[1]->transform().Position().x), 0.45f);
    world.System<PhysicsSettings>().IgnoreLayerCollision(9, 9);
    auto& late = Ball("Late", guys[0]->transform().Position() + Vec3(0, 1, 0), 0.25f);
    late.SetLayer(9);
    Steps(40);
    EXPECT_NEAR(late.transform().Position().y, 0.25f, 0.02f);  // fell onto the ground through the guy below

    // Gone objects leave no pairs behind.
    for (SceneObject* guy : guys) Destroy(guy);
    Destroy(&late);
    Steps(2);
    EXPECT_EQ(Physics().GetStats().touchingPairs, 0u);
    EXPECT_TRUE(engine::Physics::OverlapSphere({2, 0.25f, 0}, 3, Layers::GetMask({"Guy", "Crowd"})).empty());
}

} // namespace
