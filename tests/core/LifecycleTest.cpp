// The hook order and lifetime rules every component relies on.
#include "tests/support/TestWorld.h"

#include "engine/core/Template.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string>* gJournal = nullptr;

class Recorder : public Component {
    TOPPLE_COMPONENT(Recorder)
public:
    std::string label = "r";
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
    void OnFrame() override {
        if (spawned) return;
        auto& o = world()->CreateObject("Spawned");
        spawned = o.AddComponent<Recorder>();
        spawned->label = "s";
    }
};
TOPPLE_REGISTER_COMPONENT(Spawner)

struct Lifecycle : ::testing::Test {
    std::vector<std::string> journal;
    // The journal without physics steps, for tests about frames only.
    std::vector<std::string> FrameJournal() const {
        std::vector<std::string> out;
        for (const auto& j : journal)
            if (j.find(":Step") == std::string::npos) out.push_back(j);
        return out;
    }
    test::TestWorld tw;
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }
};

} // namespace

TEST_F(Lifecycle, CreateEnableThenStartBeforeFirstStepAndFrame) {
    auto& o = tw.world.CreateObject("A");
    auto* r = o.AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable"}));
    tw.Frames(1, 0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable", "r:Start", "r:Step", "r:Frame"}));
    EXPECT_EQ(r->late, 1);
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotStartedOrTicked) {
    auto detached = SceneObject::CreateDetached("A");
    auto* r = detached->AddComponent<Recorder>();
    r->SetEnabled(false);
    tw.world.AddRoot(std::move(detached));
    tw.Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create"}));
    EXPECT_EQ(r->frames, 0);
    r->SetEnabled(true);
    tw.Frames(1);
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "r:Start", "r:Frame"}));
}

TEST_F(Lifecycle, ObjectCreatedMidFrameStartsAtTheNextStartPoint) {
    auto* s = tw.world.CreateObject("Spawner").AddComponent<Spawner>();
    tw.Frames(1);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->frames, 0);  // created during OnFrame: no frame hook before its start
    tw.Frames(1);
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "s:Start", "s:Frame"}));
}

TEST_F(Lifecycle, InactiveObjectGetsCreationHooksAtFirstActivation) {
    auto detached = SceneObject::CreateDetached("A");
    detached->SetActive(false);
    detached->AddComponent<Recorder>();
    auto& o = tw.world.AddRoot(std::move(detached));
    tw.Frames(1);
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:Create", "r:Enable"}));
    o.SetActive(false);
    o.SetActive(true);
    tw.Frames(1);
    EXPECT_EQ(FrameJournal(), (std::vector<std::string>{"r:Create", "r:Enable", "r:Disable", "r:Enable", "r:Start", "r:Frame"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesEmpty) {
    auto& o = tw.world.CreateObject("A");
    auto* r = o.AddComponent<Recorder>();
    Ref<Recorder> handle = r;
    Ref<SceneObject> objectHandle = &o;
    tw.Frames(1);
    tw.world.Destroy(&o);
    EXPECT_TRUE(handle);
    tw.world.Destroy(&o);  // twice is harmless
    tw.Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(journal.back(), "r:Remove");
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
    EXPECT_EQ(journal, (std::vector<std::string>{"p:Disable", "c:Disable", "p:Remove", "c:Remove"}));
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
    EXPECT_EQ(journal, (std::vector<std::string>{"copy:Create", "copy:Enable", "r:Create", "r:Enable"}));
}

TEST_F(Lifecycle, InstantiatingAnEmptyTemplateIsOneErrorAndNoObject) {
    LogCapture log;
    Template empty;
    EXPECT_EQ(tw.world.Instantiate(empty.Root(), Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
}
