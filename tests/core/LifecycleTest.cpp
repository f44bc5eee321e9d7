// The hook order and lifetime rules every component relies on.
#include "tests/support/TestWorld.h"

#include "engine/core/Template.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Points at the journal of the running test and is null between tests. The fixture's world is
// destroyed after TearDown, so hooks that run then find null and write nothing.
std::vector<std::string>* gJournal = nullptr;

// Writes each hook as "label:hook". On a live object AddComponent runs the creation and enable
// hooks before it returns, so a label set afterwards appears only from the next hook on.
class Recorder : public Component {
    TOPPLE_COMPONENT(Recorder)
public:
    std::string label = "r";
    // The three kinds of reference that a template copy has to remap: to an object, to a
    // component, and a list.
    Ref<SceneObject> target;
    Ref<Recorder> peer;
    std::vector<Ref<SceneObject>> list;
    int frames = 0, steps = 0, late = 0, triggers = 0;

    static void Describe(TypeInfo<Recorder>& t) {
        t.Field("label", &Recorder::label)
            .Field("target", &Recorder::target)
            .Field("peer", &Recorder::peer)
            .Field("list", &Recorder::list)
            .Method("Ping", &Recorder::Ping);
    }
    void Note(const std::string& what) { if (gJournal) gJournal->push_back(label + ":" + what); }
    void Ping() { Note("Ping"); }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }
    void OnStart() override { Note("Start"); }
    // Only the first call is noted, so a journal does not grow with the number of frames; the
    // counter tells the rest. Physics steps below are treated the same way.
    void OnFrame() override { ++frames; if (frames == 1) Note("Frame"); }
    void OnLateFrame() override { ++late; }
    void OnPhysicsStep() override { ++steps; if (steps == 1) Note("Step"); }
    void OnRemove() override { Note("Remove"); }
    void OnTriggerEnter(Collider&) override { ++triggers; }
    void OnSceneLoaded() override { Note("SceneLoaded"); }
};
TOPPLE_REGISTER_COMPONENT(Recorder)

// Spawns a Recorder on a new object from inside its frame hook, once.
class Spawner : public Component {
    TOPPLE_COMPONENT(Spawner)
public:
    static void Describe(TypeInfo<Spawner>&) {}
    Recorder* spawned = nullptr;
    // The new Recorder has run its first hooks under the default label "r" by the time it is
    // renamed to "s", which is why journals show "r:Create" and then "s:Start" for one component.
    void OnFrame() override {
        if (spawned) return;
        auto& o = world()->CreateObject("Spawned");
        spawned = o.AddComponent<Recorder>();
        spawned->label = "s";
    }
};
TOPPLE_REGISTER_COMPONENT(Spawner)

// Each start hook makes the next link of a chain, whose start comes at a later start point.
class Link : public Component {
    TOPPLE_COMPONENT(Link)
public:
    static void Describe(TypeInfo<Link>&) {}
    int generation = 0;
    int starts = 0;
    // The generation of the next link is set after AddComponent, which is early enough because its
    // start hook waits for a later start point.
    void OnStart() override {
        ++starts;
        if (gJournal) gJournal->push_back("link" + std::to_string(generation));
        // Ends the chain at generation 5, so it has six links, 0 to 5.
        if (generation == 5) return;
        auto* next = world()->CreateObject("Link").AddComponent<Link>();
        next->generation = generation + 1;
    }
};
TOPPLE_REGISTER_COMPONENT(Link)

struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal;
    // The journal without physics steps, for tests about frames only.
    std::vector<std::string> FrameJournal() const {
        // Whether a frame contains a physics step depends on the time it advances, so tests with
        // other concerns drop those entries instead of predicting them.
        std::vector<std::string> out;
        for (const auto& j : journal)
            if (j.find(":Step") == std::string::npos) out.push_back(j);
        return out;
    }
    // Declared after the journal and so destroyed before it.
    test::TestWorld tw;
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
};

} // namespace

TEST_F(Lifecycle, CreateEnableThenStartBeforeFirstStepAndFrame) {
    auto& o = tw.world.CreateObject("A");
    auto* r = o.AddComponent<Recorder>();
    // Both hooks have run inside AddComponent, before any frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable"}));
    // The frame is exactly one physics step of 0.02 s long, so one step falls between the start
    // and the frame hook.
    tw.Frames(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable", "r:Start", "r:Step", "r:Frame"}));
    EXPECT_EQ(r->late, 1);
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStartedOrTicked) {
    // Hooks wait while an object is detached. This lets the component be disabled before it has
    // seen any hook, which is not possible with CreateObject.
    auto detached = SceneObject::CreateDetached("A");
    auto* r = detached->AddComponent<Recorder>();
    r->SetEnabled(false);
    tw.world.AddRoot(std::move(detached));
    tw.Frames(3);
    // Being disabled holds back the enable and start hooks but not the creation hook, which runs
    // as the world takes the object.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create"}));
    EXPECT_EQ(r->frames, 0);
    r->SetEnabled(true);
    tw.Frames(1);
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "r:Start", "r:Frame"}));
}

TEST_F(Lifecycle, AComponentDisabledBeforeItsStartPointStartsOnlyOnceEnabled) {
    auto* r = tw.world.CreateObject("A").AddComponent<Recorder>();
    r->SetEnabled(false);  // its start was queued when it was enabled on creation
    tw.Frames(2);
    EXPECT_FALSE(r->HasStarted());
    r->SetEnabled(true);
    tw.Frames(1);
    // The start lost by disabling is queued again by the second enable, and runs once.
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable", "r:Enable", "r:Start", "r:Frame"}));
}

TEST_F(Lifecycle, AFrameAdvancesGameTimeByAThirdOfASecondAtMost) {
    auto* r = tw.world.CreateObject("A").AddComponent<Recorder>();
    // Far above the limit, so the clamp decides what the frame sees.
    tw.Frames(1, 2.0f);
    const TimeState& t = tw.world.time();
    EXPECT_NEAR(t.deltaTime, 1.0 / 3, 1e-6);
    EXPECT_NEAR(t.unscaledDeltaTime, 1.0 / 3, 1e-6);
    EXPECT_NEAR(t.time, 1.0 / 3, 1e-6);
    // Real time is not clamped: it moves on by the full 2 s while game time moves by a third.
    EXPECT_NEAR(t.realTime, 2.0, 1e-6);
    // A third of a second divided by 0.02 is 16.67, so 16 whole steps fit and the rest makes no
    // step in this frame.
    EXPECT_EQ(r->steps, 16);  // 0.333 s of 0.02 s steps
}

TEST_F(Lifecycle, RemovalReachesCreatedComponentsThatAreDisabled) {
    auto& o = tw.world.CreateObject("A");
    auto* a = o.AddComponent<Recorder>();
    auto* b = o.AddComponent<Recorder>();
    a->label = "a";
    b->label = "b";
    a->SetEnabled(false);
    b->SetEnabled(false);
    // Drops the entries of creating and disabling, so that only the removals are compared.
    journal.clear();
    tw.world.DestroyNow(b);
    tw.world.DestroyNow(&o);
    // Neither gets a second disable hook, as both were off already. One is destroyed as a
    // component and the other through its object; the removal hook must come either way.
    EXPECT_EQ(journal, (std::vector<std::string>{"b:Remove", "a:Remove"}));
}

TEST_F(Lifecycle, ObjectCreatedMidFrameStartsAtTheNextStartPoint) {
    auto* s = tw.world.CreateObject("Spawner").AddComponent<Spawner>();
    tw.Frames(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->frames, 0);  // created during OnFrame: no frame hook before its start
    tw.Frames(1);
    // The Spawner itself writes nothing. The spawned Recorder misses the frame hooks of the frame
    // it was made in and gets its start and first frame hook in the second.
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "s:Start", "s:Frame"}));
}

TEST_F(Lifecycle, ObjectsMadeByStartHooksStartOnceEachAtLaterStartPoints) {
    tw.world.CreateObject("Link").AddComponent<Link>();
    tw.Frames(1);
    // A frame has a start point before its steps, one after each step and one before its frame hooks: the
    // chain cannot have run to its end in the first.
    EXPECT_LT(journal.size(), 6u);
    // Every frame has at least one start point, so six more are enough for what is left of the
    // chain.
    tw.Frames(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"link0", "link1", "link2", "link3", "link4", "link5"}));
    for (auto* link : tw.world.FindComponents<Link>()) EXPECT_EQ(link->starts, 1);
}

// An inactive object holds back even the creation hook, unlike a disabled component on an active
// object, which is created at once.
TEST_F(Lifecycle, InactiveObjectGetsCreationHooksAtFirstActivation) {
    auto detached = SceneObject::CreateDetached("A");
    detached->SetActive(false);
    detached->AddComponent<Recorder>();
    auto& o = tw.world.AddRoot(std::move(detached));
    tw.Frames(1);
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    // Activation runs the hooks inside SetActive, without waiting for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable"}));
    o.SetActive(false);
    o.SetActive(true);
    tw.Frames(1);
    // Switching off and on again before the first start repeats the enable hook but not the
    // creation hook, and there is still a single start.
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable", "r:Enable", "r:Start", "r:Frame"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesEmpty) {
    auto& o = tw.world.CreateObject("A");
    auto* r = o.AddComponent<Recorder>();
    Ref<Recorder> handle = r;
    Ref<SceneObject> objectHandle = &o;
    tw.Frames(1);
    tw.world.Destroy(&o);
    // Destroy only marks the object; until the end of the frame its handles still lead to it.
    EXPECT_TRUE(handle);
    tw.world.Destroy(&o);  // twice is harmless
    tw.Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(journal.back(), "r:Remove");
    // The second Destroy on the same object must not queue a second removal.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:Remove"), 1);
    tw.world.Destroy(objectHandle.Get());  // empty handle: nothing happens
    tw.Frames(1);
}

TEST_F(Lifecycle, DestroyNowRunsRemovalAtOnceForTheWholeTree) {
    auto& parent = tw.world.CreateObject("P");
    parent.AddComponent<Recorder>()->label = "p";
    auto& child = tw.world.CreateObject("C", &parent);
    child.AddComponent<Recorder>()->label = "c";
    Ref<SceneObject> c = &child;
    journal.clear();
    tw.world.DestroyNow(&parent);
    EXPECT_FALSE(c);
    // The whole tree is disabled, parent first, before the first removal hook runs. A removal hook
    // can therefore count on everything in its tree being disabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:Disable", "c:Disable", "p:Remove", "c:Remove"}));
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
}

namespace {
// A hook declared by a base type only; and a component with no teardown hook at all.
class InheritedRecorder : public Recorder {
    TOPPLE_COMPONENT(InheritedRecorder)
public:
    static void Describe(TypeInfo<InheritedRecorder>&) {}
};
TOPPLE_REGISTER_COMPONENT(InheritedRecorder)

class Plain : public Component {
    TOPPLE_COMPONENT(Plain)
public:
    static void Describe(TypeInfo<Plain>&) {}
};
TOPPLE_REGISTER_COMPONENT(Plain)

// Destroys and makes objects in its disable hook.
class Rearranger : public Component {
    TOPPLE_COMPONENT(Rearranger)
public:
    static void Describe(TypeInfo<Rearranger>&) {}
    Ref<SceneObject> victim;
    Ref<SceneObject> parentForNew;
    void OnDisable() override {
        // The entry is written before the changes, so the hooks they set off appear after it in
        // the journal. Both references are optional and an empty one skips its step.
        if (gJournal) gJournal->push_back("x:Disable");
        if (victim) world()->DestroyNow(victim.Get());
        if (parentForNew) world()->CreateObject("New", parentForNew.Get()).AddComponent<Recorder>()->label = "n";
    }
};
TOPPLE_REGISTER_COMPONENT(Rearranger)
} // namespace

TEST_F(Lifecycle, TeardownReachesEveryDeclaredHookAcrossObjectsThatDeclareNone) {
    // P: no hooks. A: a hook from a base type, and a plain one. B: hidden (disabled), so removal only.
    // C: plain, with a child D that hears everything. E: a hook that destroys G, outside the tree, and adds an
    // object under C. F: after E.
    auto& p = tw.world.CreateObject("P");
    p.AddComponent<Plain>();
    auto& a = tw.world.CreateObject("A", &p);
    a.AddComponent<Plain>();
    a.AddComponent<InheritedRecorder>()->label = "a";
    auto& b = tw.world.CreateObject("B", &p);
    auto* hidden = b.AddComponent<Recorder>();
    hidden->label = "b";
    hidden->SetEnabled(false);
    auto& c = tw.world.CreateObject("C", &p);
    c.AddComponent<Plain>();
    tw.world.CreateObject("D", &c).AddComponent<Recorder>()->label = "d";
    auto& e = tw.world.CreateObject("E", &p);
    // F is created after E and so follows it among P's children; its disable hook comes only after
    // E's hook has rearranged things.
    auto& f = tw.world.CreateObject("F", &p);
    f.AddComponent<Recorder>()->label = "f";
    auto* x = e.AddComponent<Rearranger>();
    auto& g = tw.world.CreateObject("G");
    g.AddComponent<Recorder>()->label = "g";
    x->victim = &g;
    x->parentForNew = &c;
    // Lets the start hooks run first; the entries of the setup are then cleared so that the
    // journal holds the teardown alone.
    tw.Frames(1);
    journal.clear();
    Ref<SceneObject> pHandle = &p;
    tw.world.DestroyNow(&p);
    EXPECT_FALSE(pHandle);
    // G goes within E's hook; the object made under C goes with the tree, never created (C is already off).
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Disable", "d:Disable", "x:Disable", "g:Disable", "g:Remove",
                                                 "f:Disable", "a:Remove", "b:Remove", "d:Remove", "f:Remove"}));
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
    // One more frame shows that nothing made or destroyed during the teardown was left queued.
    tw.Frames(1);
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
}

TEST_F(Lifecycle, TemplateCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    auto& outside = tw.world.CreateObject("Outside");
    auto proto = SceneObject::CreateDetached("Guy");
    auto* r = proto->AddComponent<Recorder>();
    auto& head = proto->AddDetachedChild(SceneObject::CreateDetached("Head"));
    auto* hr = head.AddComponent<Recorder>();
    r->target = &head;
    r->peer = hr;
    // One entry lies inside the prototype and one outside, so the same list must be remapped in
    // its first place and kept in its second.
    r->list = {Ref<SceneObject>(&head), Ref<SceneObject>(&outside)};
    r->label = "copy";

    SceneObject* copy = tw.world.Instantiate(proto.get(), Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* cr = copy->GetComponent<Recorder>();
    SceneObject* copyHead = copy->FindChild("Head");
    ASSERT_NE(copyHead, nullptr);
    EXPECT_EQ(cr->label, "copy");
    EXPECT_EQ(cr->target.Get(), copyHead);
    EXPECT_EQ(cr->peer.Get(), copyHead->GetComponent<Recorder>());
    ASSERT_EQ(cr->list.size(), 2u);
    EXPECT_EQ(cr->list[0].Get(), copyHead);
    EXPECT_EQ(cr->list[1].Get(), &outside);
    EXPECT_EQ(copy->transform().Position(), Vec3(1, 2, 3));
    // The creation hook already sees the copied label, so fields are filled before hooks run. Head
    // keeps the default "r" and follows its parent. The detached prototype has written nothing
    // itself.
    EXPECT_EQ(journal, (std::vector<std::string>{"copy:Create", "copy:Enable", "r:Create", "r:Enable"}));
}

TEST_F(Lifecycle, InstantiatingAnEmptyTemplateIsOneErrorAndNoObject) {
    LogCapture log;
    Template empty;
    EXPECT_EQ(tw.world.Instantiate(empty.Root(), Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    // Exactly one error: the refusal must not be reported again further down the call.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
}

// ---- structural changes made by hooks ------------------------------------------------------------

namespace {

// Records its hooks like Recorder and then runs what the case gives it: a hook that changes the tree.
class Probe : public Component {
    TOPPLE_COMPONENT(Probe)
public:
    static void Describe(TypeInfo<Probe>&) {}
    using Action = std::function<void(Probe&)>;
    std::string label = "p";
    // What a test case wants done in each hook; one that is left empty does nothing.
    Action onCreate, onEnable, onDisable, onRemove;
    void OnCreate() override { Hook("Create", onCreate); }
    void OnEnable() override { Hook("Enable", onEnable); }
    void OnDisable() override { Hook("Disable", onDisable); }
    void OnStart() override { Hook("Start", {}); }
    void OnRemove() override { Hook("Remove", onRemove); }

private:
    // The entry comes first, so hooks set off by the action follow their cause in the journal.
    // Nothing of the probe is used after the action, which may have destroyed it.
    void Hook(const char* what, const Action& action) {
        if (gJournal) gJournal->push_back(label + ":" + what);
        if (action) action(*this);
    }
};
TOPPLE_REGISTER_COMPONENT(Probe)

// A detached object with one probe per label, so that its hooks run as a world takes it.
std::unique_ptr<SceneObject> Probed(const char* name, std::initializer_list<const char*> labels) {
    auto o = SceneObject::CreateDetached(name);
    // The labels are set while the object is detached, so even the creation hooks are noted under
    // them.
    for (const char* l : labels) o->AddComponent<Probe>()->label = l;
    return o;
}
// Picks a probe by the order in which it was added; the index must exist, as it is not checked.
Probe& ProbeOf(const SceneObject& o, size_t i = 0) { return *o.GetComponents<Probe>()[i]; }

// One scenario: the name shown on failure, the steps to run in a fresh world, and the exact
// journal they must leave.
struct StructuralCase {
    const char* name;
    std::function<void(World&)> run;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(Lifecycle, HooksThatChangeTheTreeKeepEveryRule) {
    const StructuralCase cases[] = {
        {"a component destroying itself in its creation hook",
         [](World& w) {
             auto o = Probed("A", {"a", "b"});
             // The first component is never enabled, so it gets its removal without a disable. The
             // walk over the components must still reach b, although a has just left the list.
             ProbeOf(*o).onCreate = [](Probe& p) { p.world()->DestroyNow(&p); };
             w.DestroyNow(&w.AddRoot(std::move(o)));
         },
         {"a:Create", "a:Remove", "b:Create", "b:Enable", "b:Disable", "b:Remove"}},
        {"a component destroying its object in its creation hook",
         [](World& w) {
             auto o = Probed("A", {"a", "b"});
             // The second component was not yet created when its object went, so it gets no hook
             // at all, not even removal. The result of AddRoot is unused because the object is
             // gone by then.
             ProbeOf(*o).onCreate = [](Probe& p) { p.world()->DestroyNow(&p.sceneObject()); };
             w.AddRoot(std::move(o));
         },
         {"a:Create", "a:Remove"}},
        {"a component destroying itself in its disable hook",
         [](World& w) {
             auto o = Probed("A", {"a", "b"});
             // The removal follows directly on a's own disable hook, before b is disabled.
             // Switching the object on again then finds only b.
             ProbeOf(*o).onDisable = [](Probe& p) { p.world()->DestroyNow(&p); };
             SceneObject& live = w.AddRoot(std::move(o));
             live.SetActive(false);
             live.SetActive(true);
         },
         {"a:Create", "b:Create", "a:Enable", "b:Enable", "a:Disable", "a:Remove", "b:Disable", "b:Enable"}},
        {"a component added by a creation hook during activation",
         [](World& w) {
             auto o = Probed("A", {"a"});
             // The added component runs its first hooks inside AddComponent, so it is enabled
             // before the one that added it. The start hooks follow the order of enabling, hence p
             // starts before a.
             ProbeOf(*o).onCreate = [](Probe& p) { p.sceneObject().AddComponent<Probe>(); };
             w.AddRoot(std::move(o));
             w.RunFrame(0.01f);
         },
         {"a:Create", "p:Create", "p:Enable", "a:Enable", "p:Start", "a:Start"}},
        {"a child moving itself to the root in its enable hook",
         [](World& w) {
             auto parent = SceneObject::CreateDetached("P");
             // Keeping the parent inactive as it joins the world leaves all hooks to the SetActive
             // call below, so the child moves away during that walk.
             parent->SetActive(false);
             SceneObject& first = parent->AddDetachedChild(Probed("C1", {"c1"}));
             parent->AddDetachedChild(Probed("C2", {"c2"}));
             // C1 leaves the child list while the parent is walking it. C2 must still be reached,
             // and C1 gets no second enable hook, because it stays active at the root.
             ProbeOf(first).onEnable = [](Probe& p) { p.sceneObject().SetParent(nullptr); };
             SceneObject& live = w.AddRoot(std::move(parent));
             live.SetActive(true);
             ASSERT_EQ(live.ChildCount(), 1);
             EXPECT_TRUE(live.Child(0).activeInTree());
             EXPECT_TRUE(w.Find("C1"));
         },
         {"c1:Create", "c1:Enable", "c2:Create", "c2:Enable"}},
        {"an enable hook destroying an earlier sibling",
         [](World& w) {
             auto parent = SceneObject::CreateDetached("P");
             SceneObject& first = parent->AddDetachedChild(Probed("C1", {"c1"}));
             SceneObject& second = parent->AddDetachedChild(Probed("C2", {"c2"}));
             parent->AddDetachedChild(Probed("C3", {"c3"}));
             // With C1 gone, C3 moves from index 2 to 1 while the walk stands at index 1. A walk
             // that simply went on to index 2 would miss C3 and never create it.
             ProbeOf(second).onEnable = [victim = &first](Probe& p) { p.world()->DestroyNow(victim); };
             SceneObject& live = w.AddRoot(std::move(parent));
             ASSERT_EQ(live.ChildCount(), 2);
             EXPECT_TRUE(live.Child(1).activeInTree());
         },
         {"c1:Create", "c1:Enable", "c2:Create", "c2:Enable", "c1:Disable", "c1:Remove", "c3:Create", "c3:Enable"}},
        {"a child destroying its object in its disable hook",
         [](World& w) {
             auto parent = SceneObject::CreateDetached("P");
             SceneObject& first = parent->AddDetachedChild(Probed("C1", {"c1"}));
             parent->AddDetachedChild(Probed("C2", {"c2"}));
             // The same shift while disabling: C2 slides to index 0 as C1 is destroyed in its own
             // hook, and must still be disabled.
             ProbeOf(first).onDisable = [](Probe& p) { p.world()->DestroyNow(&p.sceneObject()); };
             SceneObject& live = w.AddRoot(std::move(parent));
             live.SetActive(false);
         },
         {"c1:Create", "c1:Enable", "c2:Create", "c2:Enable", "c1:Disable", "c1:Remove", "c2:Disable"}},
        {"a removal hook creating a child of the object being destroyed",
         [](World& w) {
             auto o = Probed("A", {"a"});
             ProbeOf(*o).onRemove = [](Probe& p) {
                 // The new child sits under an object that is already switched off, so its hooks
                 // never run and "late" is missing from the journal. It still has to go with its
                 // parent, which the count of 0 checks.
                 p.world()->CreateObject("Late", &p.sceneObject()).AddComponent<Probe>()->label = "late";
             };
             w.DestroyNow(&w.AddRoot(std::move(o)));
             EXPECT_EQ(w.ObjectCount(), 0u);
         },
         {"a:Create", "a:Enable", "a:Disable", "a:Remove"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a world of its own but shares the fixture's journal, which is therefore
        // cleared first. The comparison comes before this world is destroyed at the end of the
        // loop body.
        test::TestWorld world;
        journal.clear();
        c.run(world.world);
        EXPECT_EQ(journal, c.journal);
    }
}

// Roots destroyed together at the end of a frame leave the list as one batch; a removal hook in the middle of
// the batch still finds the roots destroyed before it gone and its own object in place, and the survivors
// keep their order.
TEST_F(Lifecycle, RootsDestroyedTogetherLeaveInOrderAndHooksSeeTheListAsItIs) {
    World& w = tw.world;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) w.CreateObject(name);
    auto names = [&w] {
        std::string out;
        for (const auto& r : w.Roots()) out += r->name();
        return out;
    };
    SceneObject& d = *w.Find("D");
    std::string seen;
    int siblingIndex = -1, found = 0;
    // The hook reads the root list from inside the batch, and stores the results because it runs
    // within Frames, before the checks below.
    d.AddComponent<Probe>()->onRemove = [&](Probe& p) {
        seen = names();
        siblingIndex = p.sceneObject().SiblingIndex();
        found = int(w.FindObjectsWithTag("Untagged").size());
        w.CreateObject("G");  // created while the batch runs: joins the end
    };
    tw.Frames(1);
    // Asked for in an order that differs from the list order, so the order of removal can be told
    // apart from the order of the roots.
    for (const char* name : {"E", "B", "D", "A"}) w.Destroy(w.Find(name));
    tw.Frames(1);
    EXPECT_EQ(seen, "ACDF");  // E and B went before D's turn
    // In "ACDF" D stands at index 2: the index already leaves out B, which went before it.
    EXPECT_EQ(siblingIndex, 2);
    EXPECT_EQ(found, 3);  // A is on its way out too but still whole
    EXPECT_EQ(names(), "CFG");
    EXPECT_EQ(w.ObjectCount(), 3u);
    // Moving a survivor shows that positions still match the list after the batch has left it.
    w.Find("F")->SetSiblingIndex(0);
    EXPECT_EQ(names(), "FCG");
}

TEST_F(Lifecycle, ObjectsCreatedByRemovalHooksGoWithTheUnloadedScene) {
    auto& scenes = tw.world.Scenes();
    scenes.RegisterScene("One", [](World& w) {
        w.AddRoot(Probed("A", {"a"}));
        // Set after AddRoot has run a's first hooks; the removal hook comes only when scene One is
        // unloaded.
        ProbeOf(*w.Find("A")).onRemove = [](Probe& p) {
            p.world()->CreateObject("Leftover").AddComponent<Probe>()->label = "left";
        };
        return true;
    });
    scenes.RegisterScene("Two", [](World& w) {
        w.AddRoot(Probed("B", {"b"}));
        return true;
    });
    scenes.LoadScene("One");
    tw.Frames(1);
    scenes.LoadScene("Two");
    // B is created and enabled in this frame but not started, so the switch of scenes comes after
    // the last start point of the frame.
    tw.Frames(1);
    EXPECT_FALSE(tw.world.Find("Leftover"));
    EXPECT_EQ(tw.world.ObjectCount(), 1u);
    // The leftover was created active (its label is set after its first hooks), then unloaded with its scene.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Create", "a:Enable", "a:Start", "a:Disable", "a:Remove",
                                                 "p:Create", "p:Enable", "left:Disable", "left:Remove", "b:Create",
                                                 "b:Enable"}));
}

namespace {
// Notes each fetch-ahead stage and its frame hook, by its index (kept outside: a fetcher may be destroyed);
// its hook may destroy another fetcher.
std::vector<std::vector<int>> gFetches;
class Fetcher : public Component {
    TOPPLE_COMPONENT(Fetcher)
public:
    size_t index = 0;
    Fetcher* destroys = nullptr;
    static void Describe(TypeInfo<Fetcher>&) {}
    void OnFrame() override {
        // Noted before anything is destroyed, so the position of the hook among the stages is
        // certain.
        gFetches[index].push_back(-1);  // -1: the hook itself
        if (destroys) world()->DestroyNow(&destroys->sceneObject());
        // Cleared so that the pointer to the destroyed fetcher is not used again in a later frame.
        destroys = nullptr;
    }
    void FetchAhead(int stage) const override { gFetches[index].push_back(stage); }
};
TOPPLE_REGISTER_COMPONENT(Fetcher)
} // namespace

TEST_F(Lifecycle, FetchAheadRunsItsStagesInOrderOnlyBeforeHooksThatRun) {
    constexpr size_t kCount = 40;
    // The rows must exist before the first frame, because hooks write into them by index. The
    // second assignment below throws away what that frame wrote.
    gFetches.assign(kCount, {});
    std::vector<Fetcher*> fetchers;
    for (size_t i = 0; i < kCount; ++i) {
        auto* f = tw.world.CreateObject("F" + std::to_string(i)).AddComponent<Fetcher>();
        f->index = i;
        fetchers.push_back(f);
    }
    tw.Frames(1);  // their starts; the walk's list is in this order
    gFetches.assign(kCount, {});
    fetchers[25]->SetEnabled(false);
    fetchers[26]->sceneObject().SetActive(false);
    // The stages of an entry run 16, 12, 8 and 4 places ahead of its hook. For fetcher 30 that is
    // at places 14, 18, 22 and 26, so being destroyed at place 20 leaves it with stages 3 and 2
    // only.
    fetchers[20]->destroys = fetchers[30];  // between fetcher 30's stages 2 and 1
    tw.Frames(1);

    // What an entry far enough into the walk gets: the stages counting down to 0, then its hook.
    const std::vector<int> full = {3, 2, 1, 0, -1};
    for (size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const auto& calls = gFetches[i];
        if (i == 25 || i == 26) {
            EXPECT_TRUE(calls.empty());  // its hook does not run: nothing to fetch for
        } else if (i == 30) {
            EXPECT_EQ(calls, (std::vector<int>{3, 2}));  // its entry emptied: neither more stages nor its hook
        } else if (i >= 16) {
            EXPECT_EQ(calls, full);
        } else {
            // The first entries of the walk get the stages that fall after the walk's start, then the hook.
            ASSERT_EQ(calls.size(), 1 + i / 4);
            // Compares with the tail of the full list. Fetcher 9 has 1 + 9 / 4 = 3 calls, which
            // must be 1, 0, -1: the walk began too late for its stages 3 and 2.
            EXPECT_TRUE(std::equal(calls.begin(), calls.end(), full.end() - ptrdiff_t(calls.size())));
        }
    }
}

namespace {
// Runs an action in its frame hook: the walk then reaches components that the action has just changed.
class Toggler : public Component {
    TOPPLE_COMPONENT(Toggler)
public:
    std::function<void()> action;
    static void Describe(TypeInfo<Toggler>&) {}
    void OnFrame() override {
        if (action) action();
        // Cleared after one run, so the change is made in a single frame.
        action = nullptr;
    }
};
TOPPLE_REGISTER_COMPONENT(Toggler)
} // namespace

TEST_F(Lifecycle, AHookSeesLaterHooksRunAsTheyStandWhenTheWalkReachesThem) {
    // The first function sets the state in which the tested frame begins, the second changes it
    // from inside that frame, and the flag says whether the Recorder's hook must still run in the
    // same frame.
    struct Case {
        const char* name;
        std::function<void(Recorder& r, SceneObject& parent)> before;  // after the first frame, before the toggle
        std::function<void(Recorder& r, SceneObject& parent)> toggle;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"hidden", {}, [](Recorder& r, SceneObject&) { r.sceneObject().SetActive(false); }, false},
        {"shown again", [](Recorder& r, SceneObject&) { r.sceneObject().SetActive(false); },
         [](Recorder& r, SceneObject&) { r.sceneObject().SetActive(true); }, true},
        {"disabled", {}, [](Recorder& r, SceneObject&) { r.SetEnabled(false); }, false},
        {"enabled again", [](Recorder& r, SceneObject&) { r.SetEnabled(false); },
         [](Recorder& r, SceneObject&) { r.SetEnabled(true); }, true},
        {"disabled and enabled", {}, [](Recorder& r, SceneObject&) { r.SetEnabled(false); r.SetEnabled(true); }, true},
        {"parent hidden", {}, [](Recorder&, SceneObject& p) { p.SetActive(false); }, false},
        {"parent shown again", [](Recorder&, SceneObject& p) { p.SetActive(false); },
         [](Recorder&, SceneObject& p) { p.SetActive(true); }, true},
        {"moved under a hidden object", {},
         [](Recorder& r, SceneObject& p) {
             // Made during the walk and hidden before the move, so R leaves a visible parent for a
             // hidden one without its own active flag changing.
             SceneObject& hidden = p.world()->CreateObject("Hidden");
             hidden.SetActive(false);
             r.sceneObject().SetParent(&hidden);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        // Created before the Recorder, so its frame hook comes first and the walk reaches the
        // Recorder after the change.
        auto* toggler = w.world.CreateObject("Toggler").AddComponent<Toggler>();
        SceneObject& parent = w.world.CreateObject("Parent");
        auto* r = w.world.CreateObject("R", &parent).AddComponent<Recorder>();
        w.Frames(1);
        ASSERT_EQ(r->frames, 1);
        if (c.before) c.before(*r, parent);
        // A whole frame passes in the prepared state, so a component that was switched off has
        // truly been out of the frame hooks before the toggle brings it back.
        w.Frames(1);
        // Counted after the preparation, since the Recorder may or may not have run in that frame;
        // only the difference made by the next frame matters.
        const int before = r->frames;
        toggler->action = [&] { c.toggle(*r, parent); };
        w.Frames(1);
        EXPECT_EQ(r->frames - before, c.runs ? 1 : 0);
    }
}
