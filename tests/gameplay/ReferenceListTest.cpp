// The component registry: IDs, groups, memberships, queries and its error lines.
#include "tests/support/TestWorld.h"

#include "src/util/GroupDirector.h"
#include "src/util/ReferenceList.h"

#include <gtest/gtest.h>

using namespace engine;
using game::Group;
using game::ReferenceList;

namespace {

// The kind of component the tests put into groups and ask the lists for. It has no fields to
// describe.
class Member : public Component {
    TOPPLE_COMPONENT(Member)
public:
    static void Describe(TypeInfo<Member>&) {}
};
TOPPLE_REGISTER_COMPONENT(Member)

class Stranger : public Component {
    // A second kind that is put into a group but never asked for, to show that a list filters by
    // type.
    TOPPLE_COMPONENT(Stranger)
public:
    static void Describe(TypeInfo<Stranger>&) {}
};
TOPPLE_REGISTER_COMPONENT(Stranger)

struct Registry : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the log starts after the world
    // and ends before it.
    test::TestWorld tw;
    LogCapture log;
    ReferenceList* reg = nullptr;
    // The first registry in the world, so it becomes ReferenceList::instance. The plain pointer
    // dangles once its object is destroyed, and a test that does so must go on with another
    // registry.
    void SetUp() override { reg = tw.world.CreateObject("Registry").AddComponent<ReferenceList>(); }
    Member* MemberAt(Vec3 p) {
        auto& o = tw.world.CreateObject("Member");
        o.transform().SetPosition(p);
        return o.AddComponent<Member>();
    }
    // Uses at, which throws if the group has no list, where [] would quietly add an empty one.
    size_t PlayerCount() { return reg->references.at(Group::PLAYER).size(); }
};

} // namespace

TEST_F(Registry, IdsAreSixDigitsAndRunOnAcrossRegistries) {
    // A new world starts from "000001", whatever other tests' worlds handed out.
    EXPECT_EQ(reg->InitiateComponent(), "000001");
    EXPECT_EQ(reg->InitiateComponent(), "000002");
    // A new scene brings a new registry; the counter does not restart.
    tw.world.DestroyNow(&reg->sceneObject());
    // From here on only the new registry may be used, since reg points to a destroyed component.
    // It can take over as the instance because the old one is gone; beside a living one it would
    // stay inert.
    auto* next = tw.world.CreateObject("Registry 2").AddComponent<ReferenceList>();
    EXPECT_EQ(ReferenceList::instance.Get(), next);
    EXPECT_EQ(next->InitiateComponent(), "000003");
    // The counter holds the last number handed out, so 999998 leads to "999999". The ID after it
    // has seven digits: six is the least width, padded with zeros, and not a limit at which
    // numbers wrap or are cut.
    ReferenceList::counter.Get() = 999998;
    EXPECT_EQ(next->InitiateComponent(), "999999");
    EXPECT_EQ(next->InitiateComponent(), "1000000");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Registry, SecondRegistryReportsItselfAndStaysInert) {
    auto* second = tw.world.CreateObject("Registry 2").AddComponent<ReferenceList>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[REFERENCE LIST] ReferenceList instance already exists"));
    // The first registry stays the instance, so callers that go through it are not affected by the
    // second.
    EXPECT_EQ(ReferenceList::instance.Get(), reg);
    EXPECT_TRUE(second->references.empty());
    EXPECT_EQ(reg->references.size(), 1u);  // only PLAYER: NULL keeps no list
}

TEST_F(Registry, DuplicateAddsListTwiceButMembershipOnce) {
    Member* c = MemberAt({0, 0, 0});
    std::string id = reg->InitiateComponent();
    // The same component goes in twice under one ID. The group's list takes both entries, while
    // the ID's membership list names the group once.
    reg->AddReference(Group::PLAYER, id, c);
    reg->AddReference(Group::PLAYER, id, c);
    EXPECT_EQ(PlayerCount(), 2u);
    ASSERT_NE(reg->GetMembershipList(id), nullptr);
    EXPECT_EQ(*reg->GetMembershipList(id), std::vector<Group>{Group::PLAYER});
    EXPECT_EQ(reg->GetMembership(id), Group::PLAYER);

    // One removal takes one of the two list entries but the whole membership, so afterwards the
    // component is still listed in PLAYER under an ID that belongs to no group.
    reg->RemoveReference(Group::PLAYER, id, c);
    EXPECT_EQ(PlayerCount(), 1u);
    EXPECT_TRUE(reg->GetMembershipList(id)->empty());
    EXPECT_EQ(reg->GetMembership(id), Group::NULL_);  // known ID in no group: no error
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Registry, UnknownGroupsAndIdsLogOneLineEach) {
    Member* c = MemberAt({0, 0, 0});
    // The rows run in order and share one registry: "000001" in the second row is the ID the first
    // row has just been given. So in the rows for NULL the group is the only unknown, and in the
    // last three the ID "123456", which was never handed out.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string line;
    } cases[] = {
        {"add NULL", [&] { reg->AddReference(Group::NULL_, reg->InitiateComponent(), c); },
         "[REFERENCE LIST] Could not add: Key with group NULL does not exist"},
        {"remove NULL", [&] { reg->RemoveReference(Group::NULL_, "000001", c); },
         "[REFERENCE LIST] Could not remove: Key with group NULL does not exist"},
        {"list NULL", [&] { EXPECT_FALSE(reg->GetList<Member>(Group::NULL_).has_value()); },
         "[REFERENCE LIST] Could not return list: Key with group NULL does not exist"},
        {"sphere NULL", [&] { EXPECT_FALSE(reg->GetListInSphere<Member>(Group::NULL_, {}, 1).has_value()); },
         "[REFERENCE LIST] Could not return list: Key with group NULL does not exist"},
        {"memberships of unknown", [&] { EXPECT_EQ(reg->GetMembershipList("123456"), nullptr); },
         "[REFERENCE LIST] Could not return list: Key with uniqueID 123456 does not exist"},
        {"membership of unknown", [&] { EXPECT_EQ(reg->GetMembership("123456"), Group::NULL_); },
         "[REFERENCE LIST] Could not return membership: Key with uniqueID 123456 does not exist"},
        {"cleanup of unknown", [&] { reg->CleanUp("123456", c); },
         "[REFERENCE LIST] Could not return list: Key with uniqueID 123456 does not exist"},
    };
    for (auto& k : cases) {
        // Emptied before each call, so the single line counted below is that call's own.
        log.Clear();
        k.call();
        // An ASSERT, because the next lines read the first entry. When it fails it leaves the
        // whole test, and the remaining rows do not run.
        ASSERT_EQ(log.Lines().size(), 1u) << k.what;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error) << k.what;
        EXPECT_EQ(log.Lines()[0].text, k.line) << k.what;
    }
    // None of the refused calls may have touched the one real group.
    EXPECT_EQ(PlayerCount(), 0u);
}

TEST_F(Registry, UnknownIdStillChangesTheGroupList) {
    Member* c = MemberAt({0, 0, 0});
    // This ID was never handed out. The component enters the group's list all the same, and only
    // the membership is refused, with an error line. The removal below works the same way round.
    reg->AddReference(Group::PLAYER, "424242", c);
    EXPECT_EQ(PlayerCount(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[REFERENCE LIST] Could not add membership: Key with group PLAYER does not exist"));
    log.Clear();
    reg->RemoveReference(Group::PLAYER, "424242", c);
    EXPECT_EQ(PlayerCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[REFERENCE LIST] Could not remove membership: Key with group PLAYER does not exist"));
}

TEST_F(Registry, ListsAreCopiesInOrderAndSphereIncludesItsSurface) {
    Member* onSurface = MemberAt({3, 0, 0});
    // Just beyond the radius: the distance is the root of 9.01, about 3.002, against 3.
    Member* outside = MemberAt({3, 0.1f, 0});
    Member* centre = MemberAt({0, 0, 0});
    // The farther ones go in before the centre, so the results below can only match if they follow
    // the order of adding and not the distance.
    for (Member* m : {onSurface, outside, centre}) reg->AddReference(Group::PLAYER, reg->InitiateComponent(), m);

    auto all = reg->GetList<Member>(Group::PLAYER);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].Get(), onSurface);
    EXPECT_EQ((*all)[2].Get(), centre);
    // Emptying the returned list must leave the registry's own list at three.
    all->clear();
    EXPECT_EQ(PlayerCount(), 3u);

    auto near = reg->GetListInSphere<Member>(Group::PLAYER, {0, 0, 0}, 3);
    ASSERT_TRUE(near.has_value());
    ASSERT_EQ(near->size(), 2u);
    EXPECT_EQ((*near)[0].Get(), onSurface);
    EXPECT_EQ((*near)[1].Get(), centre);
}

TEST_F(Registry, ListsLeaveOutDestroyedAndOtherKinds) {
    Member* kept = MemberAt({0, 0, 0});
    Member* gone = MemberAt({0, 0, 0});
    auto* other = tw.world.CreateObject("Other").AddComponent<Stranger>();
    // The destroyed one and the other kind are added ahead of the one kept, so the list has to
    // skip both to reach it.
    reg->AddReference(Group::PLAYER, reg->InitiateComponent(), gone);
    reg->AddReference(Group::PLAYER, reg->InitiateComponent(), other);
    reg->AddReference(Group::PLAYER, reg->InitiateComponent(), kept);
    tw.world.DestroyNow(&gone->sceneObject());
    EXPECT_EQ(PlayerCount(), 3u);  // still listed in the registry
    auto members = reg->GetList<Member>(Group::PLAYER);
    ASSERT_EQ(members->size(), 1u);
    EXPECT_EQ((*members)[0].Get(), kept);
    // The sphere search filters alike: the destroyed member was placed at the centre too, so
    // distance is not what leaves it out.
    EXPECT_EQ(reg->GetListInSphere<Member>(Group::PLAYER, {0, 0, 0}, 1)->size(), 1u);
}

TEST_F(Registry, CleanUpLeavesEveryGroupOfTheId) {
    const Group extra = Group(2);  // a group a larger game would declare
    // Naming the key creates an empty list, and having a list is what makes a group known to the
    // registry. Without this line the group would be in the same position as NULL.
    reg->references[extra];
    Member* c = MemberAt({0, 0, 0});
    // Shares the group but has an ID of its own, to show that CleanUp takes out only the component
    // it is given.
    Member* bystander = MemberAt({0, 0, 0});
    std::string id = reg->InitiateComponent();
    reg->AddReference(Group::PLAYER, id, c);
    reg->AddReference(extra, id, c);
    reg->AddReference(Group::PLAYER, reg->InitiateComponent(), bystander);
    // With two memberships, PLAYER and then extra, the one added last is reported.
    EXPECT_EQ(reg->GetMembership(id), extra);

    reg->CleanUp(id, c);
    EXPECT_TRUE(reg->GetMembershipList(id)->empty());
    EXPECT_TRUE(reg->references[extra].empty());
    // An ASSERT, since the next line indexes the list.
    ASSERT_EQ(PlayerCount(), 1u);
    EXPECT_EQ(reg->references[Group::PLAYER][0], bystander);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(GroupDirectorTest, AddMovesToTheEndRemoveTakesTheFirst) {
    // Type is overridden only so that the struct can be created. It aborts if called, which the
    // list operations here must not do. No world is needed.
    struct Ints : game::GroupDirector<int> {
        const TypeInfoBase& Type() const override { std::abort(); }
    } d;
    d.group = {1, 2, 1, 3};
    // Takes out the first 1 and appends a new one; the second 1 stays where it was, so a value
    // already doubled remains doubled.
    d.Add(1);
    EXPECT_EQ(d.group, (std::vector<int>{2, 1, 3, 1}));
    // Of the two, the 1 at index 1 goes and the one at the end stays.
    d.Remove(1);
    EXPECT_EQ(d.group, (std::vector<int>{2, 3, 1}));
    // A value not yet present is simply appended.
    d.Add(7);
    EXPECT_EQ(d.group, (std::vector<int>{2, 3, 1, 7}));
    d.CleanGroup();
    EXPECT_TRUE(d.group.empty());
}
