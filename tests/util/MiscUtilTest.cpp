// Random choice, shuffling and the nearest component.
#include "src/util/MiscUtil.h"

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using game::MiscUtil;

// Checks the random helpers by properties that hold for whatever order the generator gives: which
// values turn up, and that shuffling loses nothing. GetClosest is checked with Marker components
// placed at known points, passed both as raw pointers and as Refs, so each expected winner follows
// from its distance. Empty input is covered for all three helpers.
TEST(MiscUtil, ChooseRandomlyReachesEveryElementAndOnlyThose) {
    engine::DefaultRandom().Seed(3);
    const std::vector<std::string> praise{"Well Done!", "Great!", "Amazing!"};
    std::set<std::string> seen;
    // If the three phrases are equally likely, the chance that 200 draws miss one is about 3 *
    // (2/3)^200, which is practically zero.
    for (int i = 0; i < 200; ++i) seen.insert(MiscUtil::ChooseRandomly(praise));
    EXPECT_EQ(seen, std::set<std::string>(praise.begin(), praise.end()));

    const std::array<int, 1> one{42};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MiscUtil::ChooseRandomly(one), 42);
}

TEST(MiscUtil, ChooseRandomlyOnAnEmptyArrayIsOneErrorAndAnEmptyValue) {
    engine::LogCapture log;
    EXPECT_EQ(MiscUtil::ChooseRandomly(std::vector<std::string>{}), "");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("ChooseRandomly"));
}

TEST(MiscUtil, ShuffleKeepsTheElements) {
    std::vector<int> empty, single{7};
    MiscUtil::ShuffleList(empty);
    MiscUtil::ShuffleList(single);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(single, std::vector<int>{7});

    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i) list[size_t(i)] = i;
    const std::vector<int> original = list;
    bool moved = false;
    // A fair shuffle may return the same order, so one unchanged result is no failure. The loop
    // stops at the first change.
    for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
        MiscUtil::ShuffleList(list);
        moved = list != original;
    }
    EXPECT_TRUE(moved) << "50 elements stayed in place five times";
    // The list began as 0 to 49 in ascending order, so sorting must restore it exactly; a lost or
    // doubled element would show here.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, original);
}

namespace {
class Marker : public engine::Component {
    TOPPLE_COMPONENT(Marker)
public:
    static void Describe(engine::TypeInfo<Marker>&) {}
};
TOPPLE_REGISTER_COMPONENT(Marker)
class OtherMarker : public engine::Component {
    TOPPLE_COMPONENT(OtherMarker)
public:
    static void Describe(engine::TypeInfo<OtherMarker>&) {}
};
TOPPLE_REGISTER_COMPONENT(OtherMarker)

template <class T>
T* Place(engine::World& w, engine::Vec3 at) {
    auto& o = w.CreateObject("Marker");
    o.transform().SetPosition(at);
    return o.AddComponent<T>();
}
} // namespace

TEST(MiscUtil, GetClosestPicksTheNearestAndTheLastOfATie) {
    test::TestWorld tw;
    auto* far = Place<Marker>(tw.world, {10, 0, 0});
    auto* tieA = Place<Marker>(tw.world, {0, 0, 3});
    // Both tie markers are 3 from the origin on different axes. Whichever comes later in the list
    // must win, so an equal distance has to replace the current best.
    auto* tieB = Place<Marker>(tw.world, {0, 3, 0});
    std::vector<engine::Component*> list{far, tieA, tieB};
    EXPECT_EQ(MiscUtil::GetClosest<Marker>(list, {0, 0, 0}), tieB);
    std::vector<engine::Component*> reversed{tieB, tieA, far};
    EXPECT_EQ(MiscUtil::GetClosest<Marker>(reversed, {0, 0, 0}), tieA);
    // From (9, 0, 0) the far marker is 1 away and the other two about 9.5.
    EXPECT_EQ(MiscUtil::GetClosest<Marker>(list, {9, 0, 0}), far);
    EXPECT_EQ(MiscUtil::GetClosest<Marker>(std::vector<engine::Component*>{}, {0, 0, 0}), nullptr);
}

TEST(MiscUtil, GetClosestPassesOverEmptyAndForeignEntries) {
    test::TestWorld tw;
    auto* near = Place<OtherMarker>(tw.world, {1, 0, 0});
    auto* wanted = Place<Marker>(tw.world, {5, 0, 0});
    auto* gone = Place<Marker>(tw.world, {0, 0, 0});
    std::vector<engine::Ref<engine::Component>> refs{near, wanted, gone};
    // Destroyed after the Refs are built, so the list holds an entry whose object is gone. It
    // stood at distance 0 and the foreign marker at 1, so either would beat the wanted one at 5 if
    // it were not passed over.
    tw.world.DestroyNow(&gone->sceneObject());
    EXPECT_EQ(MiscUtil::GetClosest<Marker>(refs, {0, 0, 0}), wanted);
}
