// Delayed calls by name, routines, event lists and scene loads.
#include "tests/support/TestWorld.h"

#include "engine/core/EventList.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace engine;

namespace {

// Drives a test world through simulated frames and checks when delayed calls, routines, event
// lists and scene loads run their code, and in what order. Caller and Listener are probe
// components that write short strings through Note into the vector gLog points at, which the
// fixture sets to its own journal for each test. Delays and routine waits move on only as a test
// advances tw, while an event list calls its receivers inside Raise. The checks therefore compare
// counts after a known time, or whole sequences of strings.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) { if (gLog) gLog->push_back(s); }

class Caller : public Component {
    TOPPLE_COMPONENT(Caller)
public:
    std::string label = "c";
    int wins = 0, ticks = 0;
    static void Describe(TypeInfo<Caller>& t) {
        t.Field("label", &Caller::label).Method("Win", &Caller::Win).Method("Tick", &Caller::Tick);
    }
    std::function<void()> onWin, onTick, onFirstStep;
    // Adding 0.5 before the cast rounds to the nearest hundredth of a second, so a game time of
    // 0.07 s is written as "c:Win@7" even if the clock holds slightly less. The count goes up
    // before onWin runs, so the hook sees the new value.
    void Win() {
        ++wins;
        Note(label + ":Win@" + std::to_string(int(Time::GameTime() * 100 + 0.5)));
        if (onWin) onWin();
    }
    void Tick() {
        ++ticks;
        if (onTick) onTick();
    }
    void OnPhysicsStep() override {
        // The exchange empties the member before the call, so the hook runs in one step only, and
        // the function object being run stays alive as a temporary even if the hook assigns a new
        // onFirstStep.
        if (onFirstStep) std::exchange(onFirstStep, nullptr)();
    }
    void OnSceneLoaded() override { Note(label + ":SceneLoaded"); }
    void OnStart() override { Note(label + ":Start"); }
    void OnCreate() override { Note(label + ":Create"); }
    void OnRemove() override { Note(label + ":Remove"); }

    // Counts before its first wait, so after n finished waits the counter shows n + 1. The loop
    // has no end of its own, and the int must outlive the routine.
    Routine Counter(int* counter) {
        while (true) {
            ++*counter;
            co_await WaitSeconds(0.1f);
        }
    }
    Routine After(float seconds, bool* done) {
        co_await WaitSeconds(seconds);
        *done = true;
    }
    // Waits before it counts, so the counter stays at 0 until a physics step runs, and the routine
    // ends after its third step.
    Routine Steps(int* counter) {
        for (int i = 0; i < 3; ++i) {
            co_await NextPhysicsStep{};
            ++*counter;
        }
    }
};
TOPPLE_REGISTER_COMPONENT(Caller)

struct Scheduling : ::testing::Test {
    std::vector<std::string> journal;
    test::TestWorld tw;
    void SetUp() override { gLog = &journal; }
    // Runs before the fixture's members are destroyed, so an OnRemove fired while tw is torn down
    // finds gLog null and writes nothing.
    void TearDown() override { gLog = nullptr; }
};

} // namespace

TEST_F(Scheduling, InvokeRunsOnceAfterItsDelayEvenWhenDisabled) {
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    c->Invoke("Win", 0.5f);
    c->SetEnabled(false);
    EXPECT_TRUE(c->IsInvoking("Win"));
    // 29 frames reach about 0.483 s, just short of the delay; the thirtieth reaches 0.5 s.
    tw.Frames(29, 1.0f / 60);
    EXPECT_EQ(c->wins, 0);
    tw.Frames(1, 1.0f / 60);
    EXPECT_EQ(c->wins, 1);
    tw.Seconds(1);
    EXPECT_EQ(c->wins, 1);
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(Scheduling, InvokeRepeatingAndCancel) {
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    c->InvokeRepeating("Tick", 1, 1);
    // Ticks fall due at 1, 2 and 3 s. Stopping halfway to the fourth keeps rounding in the summed
    // frame times from changing the count.
    tw.Seconds(3.5f, 0.05f);
    EXPECT_EQ(c->ticks, 3);
    c->CancelInvoke();
    tw.Seconds(2, 0.05f);
    EXPECT_EQ(c->ticks, 3);
    EXPECT_FALSE(c->IsInvoking());

    // By name: the other calls stay, and a call made again after a cancel or a run is pending again.
    c->InvokeRepeating("Tick", 0.5f, 0.5f);
    c->Invoke("Win", 0.2f);
    c->Invoke("Win", 2);
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    EXPECT_TRUE(c->IsInvoking("Win"));
    tw.Seconds(0.5f, 0.05f);
    EXPECT_EQ(c->wins, 1);
    EXPECT_TRUE(c->IsInvoking("Win"));  // the second one
    c->CancelInvoke("Win");
    EXPECT_FALSE(c->IsInvoking());
    c->Invoke("Tick", 0.1f);
    EXPECT_TRUE(c->IsInvoking("Tick"));
    // Runs past the 2 s at which the cancelled second "Win" was due, so wins staying at 1 shows
    // that the cancel held. The single "Tick" alone takes ticks from 3 to 4.
    tw.Seconds(3, 0.05f);
    EXPECT_EQ(c->ticks, 4);
    EXPECT_EQ(c->wins, 1);
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(Scheduling, RepeatingCallsRunEveryTickThatFellDueInDueOrder) {
    // Periods and frame lengths that sum exactly in binary, so ties are real ties.
    auto* b = tw.world.CreateObject("B").AddComponent<Caller>();
    auto* a = tw.world.CreateObject("A").AddComponent<Caller>();
    a->label = "a";
    b->label = "b";
    b->InvokeRepeating("Tick", 0.09375f, 0.09375f);
    a->InvokeRepeating("Tick", 0.0625f, 0.0625f);
    std::vector<std::string> order;
    // The inner lambda copies c because that parameter is gone once note returns; order is held by
    // reference and must outlive the last tick.
    auto note = [&order](Caller* c) { return [&order, c] { order.push_back(c->label + std::to_string(c->ticks)); }; };
    // Ticks are told apart by the count each call leaves behind.
    a->onTick = note(a);
    b->onTick = note(b);
    // The frame ends exactly on a's fifth due time, 5 * 0.0625, so "a5" shows that a call due at
    // the very end of a frame still runs in it.
    tw.Frames(1, 0.3125f);
    // Due at 0.0625 a, 0.09375 b, 0.125 a, 0.1875 b and a (b was scheduled first), 0.25 a, 0.28125 b, 0.3125 a.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3", "a4", "b3", "a5"}));

    auto* fast = tw.world.CreateObject("Fast").AddComponent<Caller>();
    fast->InvokeRepeating("Tick", 0.01f, 0.01f);
    tw.Seconds(1, 0.05f);
    // 0.01 has no exact binary form, so the tick due at 1 s may fall on either side of the last
    // frame's end; hence the tolerance of one.
    EXPECT_NEAR(fast->ticks, 100, 1);
}

TEST_F(Scheduling, DelaysStartedInAPhysicsStepCountFromTheStep) {
    // One long frame of 15 steps; the first step starts three 0.05 s delays, due at 0.07 s, within the frame.
    auto& o = tw.world.CreateObject("A");
    auto* c = o.AddComponent<Caller>();
    auto& doomed = tw.world.CreateObject("Doomed");
    Ref<SceneObject> doomedRef = &doomed;
    bool resumed = false;
    c->onFirstStep = [&] {
        // Within a step the clock reads the step's own time, not the frame's end at 0.3 s. Delays
        // counted from 0.3 s would fall due at 0.35 s, and the three checks after the frame would
        // fail.
        EXPECT_NEAR(Time::GameTime(), 0.02, 1e-6);
        c->Invoke("Win", 0.05f);
        c->StartRoutine(c->After(0.05f, &resumed));
        tw.world.Destroy(&doomed, 0.05f);
    };
    tw.Frames(1, 0.3f);
    EXPECT_EQ(c->wins, 1);
    EXPECT_TRUE(resumed);
    EXPECT_FALSE(doomedRef);
}

TEST_F(Scheduling, DueCallsRunInDueOrderNotSchedulingOrder) {
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    c->Invoke("Tick", 0.2f);
    c->Invoke("Win", 0.1f);
    std::vector<std::string> order;
    c->onTick = [&] { order.push_back("Tick"); };
    c->onWin = [&] { order.push_back("Win"); };
    // One frame covers both due times, so the order can come only from the due times and not from
    // separate frames.
    tw.Frames(1, 0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"Win", "Tick"}));
}

TEST_F(Scheduling, UnknownMethodNameIsOneErrorLine) {
    LogCapture log;
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    // Describe registers only "Win" and "Tick", so this name cannot be resolved. The wait below
    // passes its due time, so an error repeated then would be counted too.
    c->Invoke("Wn", 0.1f);
    tw.Seconds(0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("\"Wn\""));
    EXPECT_EQ(c->wins, 0);
}

TEST_F(Scheduling, InvokeEndsWithItsComponent) {
    auto& o = tw.world.CreateObject("A");
    auto* c = o.AddComponent<Caller>();
    c->Invoke("Win", 0.2f);
    tw.world.Destroy(&o);
    tw.Seconds(0.5f);  // would crash or log under ASan if the call ran on freed memory
    EXPECT_EQ(tw.world.ObjectCount(), 0u);
}

TEST_F(Scheduling, TimeScaleSlowsDelays) {
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    Time::SetTimeScale(0.5f);
    c->Invoke("Win", 1);
    // At half scale, 1.9 s of frames is 0.95 s of game time, short of the delay; the next 0.2 s
    // brings it to 1.05 s.
    tw.Seconds(1.9f, 0.02f);
    EXPECT_EQ(c->wins, 0);
    tw.Seconds(0.2f, 0.02f);
    EXPECT_EQ(c->wins, 1);
}

TEST_F(Scheduling, RoutinesStopOnDeactivationButNotOnDisabling) {
    auto& o = tw.world.CreateObject("A");
    auto* c = o.AddComponent<Caller>();
    int count = 0;
    c->StartRoutine(c->Counter(&count));
    EXPECT_EQ(count, 1);  // runs to its first wait at once
    // The waits end at 0.1, 0.2 and 0.3 s, which gives 1 + 3 = 4. Reading halfway between two
    // waits leaves room for rounding.
    tw.Seconds(0.35f, 0.01f);
    EXPECT_EQ(count, 4);
    c->SetEnabled(false);
    // At 0.55 s in all, the waits ending at 0.4 and 0.5 s have added two more despite the
    // disabling.
    tw.Seconds(0.2f, 0.01f);
    EXPECT_EQ(count, 6);
    o.SetActive(false);
    tw.Seconds(0.5f, 0.01f);
    EXPECT_EQ(count, 6);
    o.SetActive(true);
    tw.Seconds(0.5f, 0.01f);
    EXPECT_EQ(count, 6);  // a stopped routine stays stopped
}

TEST_F(Scheduling, RoutinesStartOnADisabledComponentButNotOnAnInactiveObject) {
    auto& o = tw.world.CreateObject("A");
    auto* c = o.AddComponent<Caller>();
    c->SetEnabled(false);
    int count = 0;
    EXPECT_NE(c->StartRoutine(c->Counter(&count)), 0u);
    tw.Seconds(0.25f, 0.01f);
    EXPECT_EQ(count, 3);

    LogCapture log;
    o.SetActive(false);
    int never = 0;
    // An id of 0 means the routine was refused. Counter counts before its first wait, so never
    // staying at 0 shows that its body was not entered at all.
    EXPECT_EQ(c->StartRoutine(c->Counter(&never)), 0u);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(Scheduling, RoutineWaitingForPhysicsStepsAdvancesOncePerStep) {
    auto* c = tw.world.CreateObject("A").AddComponent<Caller>();
    int count = 0;
    c->StartRoutine(c->Steps(&count));
    tw.Frames(1, 0.04f);  // two steps
    EXPECT_EQ(count, 2);
    // Six more steps pass, but the routine needs only one of them to finish.
    tw.Frames(3, 0.04f);
    EXPECT_EQ(count, 3);
}

TEST_F(Scheduling, DestroyingTheOwnerFreesASuspendedRoutine) {
    auto& o = tw.world.CreateObject("A");
    auto* c = o.AddComponent<Caller>();
    int count = 0;
    c->StartRoutine(c->Counter(&count));
    tw.world.DestroyNow(&o);
    tw.Seconds(0.3f);
    EXPECT_EQ(count, 1);
}

// ---- event lists -------------------------------------------------------------------------------

namespace {
class Listener : public Component {
    TOPPLE_COMPONENT(Listener)
public:
    static void Describe(TypeInfo<Listener>&) {}
    std::string label;
    // Not owned. HearAndLeave uses it unchecked, so it must be set before that method is
    // subscribed.
    EventList<int>* list = nullptr;
    std::function<void(int)> also;  // runs after hearing
    void Hear(int v) {
        // The note comes before the hook, so anything a nested raise writes follows this line in
        // the journal.
        Note(label + std::to_string(v));
        if (also) also(v);
    }
    void HearAndLeave(int v) {
        Note(label + "!" + std::to_string(v));
        list->Unsubscribe(this, &Listener::HearAndLeave);
        list->Subscribe(this, &Listener::Hear);  // added during a raise: not called in this raise
    }
};
TOPPLE_REGISTER_COMPONENT(Listener)

Listener* AddListener(World& world, const char* label, EventList<int>& list) {
    auto* l = world.CreateObject(label).AddComponent<Listener>();
    l->label = label;
    l->list = &list;
    return l;
}
} // namespace

TEST_F(Scheduling, EventListRules) {
    EventList<int> list;
    auto* a = AddListener(tw.world, "a", list);
    auto* b = AddListener(tw.world, "b", list);

    list.Raise(1);  // empty: nothing happens
    list.Subscribe(a, &Listener::Hear);
    list.Subscribe(b, &Listener::HearAndLeave);
    list.Subscribe(a, &Listener::Hear);  // duplicates allowed
    list.Raise(2);
    // b's new Hear entry went to the end of the list during the raise, so there is no "b2"; the
    // list is now a, a, b.
    EXPECT_EQ(journal, (std::vector<std::string>{"a2", "b!2", "a2"}));

    journal.clear();
    EXPECT_TRUE(list.Unsubscribe(a, &Listener::Hear));  // removes the last equal pair
    list.Raise(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a3", "b3"}));

    journal.clear();
    tw.world.DestroyNow(&a->sceneObject());
    list.Raise(4);  // destroyed receiver skipped
    EXPECT_EQ(journal, (std::vector<std::string>{"b4"}));
    // The cast gives the null pointer a receiver type. Null matches no entry, even after a
    // subscriber has been destroyed.
    EXPECT_FALSE(list.Unsubscribe(static_cast<Listener*>(nullptr), &Listener::Hear));
}

// A call may change the list and raise it again: the raise under way goes on over the list as it began, a raise
// begun inside it sees the change.
TEST_F(Scheduling, EventListChangedDuringARaise) {
    EventList<int> list;
    auto* a = AddListener(tw.world, "a", list);
    auto* b = AddListener(tw.world, "b", list);
    list.Subscribe(a, &Listener::Hear);
    list.Subscribe(b, &Listener::Hear);
    a->also = [&](int v) {
        // Without this guard the nested Raise(2) would enter the hook again and never stop.
        if (v != 1) return;
        EXPECT_TRUE(list.Unsubscribe(b, &Listener::Hear));
        EXPECT_FALSE(list.Unsubscribe(b, &Listener::Hear));  // already gone
        list.Raise(2);
    };
    list.Raise(1);
    // The nested raise no longer reaches b, hence "a2" alone; the outer one then goes on to b
    // although b was removed meanwhile.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_EQ(list.Count(), 1u);

    journal.clear();
    list.Raise(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"a3"}));

    journal.clear();
    list.Subscribe(b, &Listener::Hear);
    a->also = [&](int v) {
        if (v == 4) list.Clear();
    };
    // Clearing inside the raise does not keep b from hearing 4, but 5 reaches nobody.
    list.Raise(4);
    list.Raise(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"a4", "b4"}));
    EXPECT_TRUE(list.Empty());
}

TEST_F(Scheduling, UnsubscribingRemovesTheLastEqualPair) {
    EventList<int> list;
    auto* a = tw.world.CreateObject("A").AddComponent<Listener>();
    auto* b = tw.world.CreateObject("B").AddComponent<Listener>();
    a->label = "a";
    b->label = "b";
    list.Subscribe(a, &Listener::Hear);
    list.Subscribe(b, &Listener::Hear);
    list.Subscribe(a, &Listener::Hear);
    EXPECT_TRUE(list.Unsubscribe(a, &Listener::Hear));
    list.Raise(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a1", "b1"}));  // removing the first would leave b, a
}

// ---- scenes ------------------------------------------------------------------------------------

TEST_F(Scheduling, SceneLoadReplacesObjectsKeepsSurvivorsAndNotifiesEveryone) {
    auto& scenes = tw.world.Scenes();
    scenes.SetBuildList({"Boot", "Level"});
    auto build = [](const char* label) {
        return [label](World& w) {
            // The label is assigned after AddComponent has already run OnCreate, which is why the
            // journal below shows "c:Create" and not "level:Create".
            w.CreateObject(label).AddComponent<Caller>()->label = label;
            return true;
        };
    };
    scenes.RegisterScene("Boot", build("boot"));
    scenes.RegisterScene("Level", build("level"));
    scenes.LoadScene(0);
    tw.Frames(1);
    // Made after Boot has loaded, since a load removes objects that are not marked to be kept.
    auto* keeper = tw.world.CreateObject("Keeper").AddComponent<Caller>();
    keeper->label = "keeper";
    tw.world.KeepAcrossLoads(&keeper->sceneObject());
    // Lets the keeper start now, so that its Start line is not mixed into the journal of the next
    // load.
    tw.Frames(1);
    EXPECT_EQ(scenes.ActiveSceneName(), "Boot");

    journal.clear();
    scenes.LoadScene("Level");
    tw.Frames(1);
    // Level objects are created with its build; starts wait for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"boot:Remove", "c:Create", "keeper:SceneLoaded", "level:SceneLoaded"}));
    EXPECT_EQ(scenes.ActiveSceneName(), "Level");
    EXPECT_NEAR(Time::TimeSinceSceneLoad(), 0, 1e-6);
    tw.Frames(1);
    EXPECT_EQ(journal.back(), "level:Start");
    EXPECT_TRUE(tw.world.Find("Keeper"));
    // This looks for the object, named by its lower-case label, not for the scene "Boot".
    EXPECT_FALSE(tw.world.Find("boot"));

    LogCapture log;
    scenes.LoadScene("Nowhere");
    // The build list has two entries, so index 7 is out of range; this and the unregistered name
    // give one error each.
    scenes.LoadScene(7);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}
