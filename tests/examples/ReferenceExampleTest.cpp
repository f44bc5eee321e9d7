// The reference example's walk through the registry, as its log shows it: alone, far from the origin, and
// two instances, where the second sees the first.
#include "src/examples/ReferenceExample.h"

#include "engine/core/Transform.h"
#include "src/util/ReferenceList.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::ReferenceExample;

struct ReferenceWalk : ::testing::Test, test::TestWorld {
    engine::LogCapture log;

    ReferenceWalk() { world.CreateObject("Registry").AddComponent<game::ReferenceList>(); }

    ReferenceExample* Place(engine::Vec3 position) {
        auto& o = world.CreateObject("Example");
        o.transform().SetPosition(position);
        return o.AddComponent<ReferenceExample>();
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) out.push_back(line.text);
        return out;
    }

    // What one start hook writes: its membership, the count with and without itself, then one line per
    // member found by the whole list and one per member found in the sphere.
    static std::vector<std::string> Walk(const ReferenceExample& e, int members, int listed, int inSphere) {
        std::vector<std::string> lines{"The component with ID: " + e.uniqueID + " is a member of: PLAYER",
                                       "PLAYER has " + std::to_string(members) + " members",
                                       "PLAYER has " + std::to_string(members - 1) + " members"};
        lines.insert(lines.end(), size_t(listed + inSphere), "I can do that");
        return lines;
    }
};

TEST_F(ReferenceWalk, AloneAtTheOrigin) {
    ReferenceExample* e = Place({0, 0, 0});
    Frames(1);
    EXPECT_EQ(Lines(), Walk(*e, 1, 1, 1));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(ReferenceWalk, FarFromTheOriginOnlyTheWholeListFindsIt) {
    ReferenceExample* e = Place({5, 0, 0});
    Frames(1);
    EXPECT_EQ(Lines(), Walk(*e, 1, 1, 0));
}

TEST_F(ReferenceWalk, TwoInstancesTheSecondSeesBoth) {
    ReferenceExample* first = Place({0, 0, 0});
    ReferenceExample* second = Place({1, 0, 1});
    Frames(1);
    std::vector<std::string> expected = Walk(*first, 1, 1, 1);
    const std::vector<std::string> later = Walk(*second, 2, 2, 2);
    expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(Lines(), expected);
    EXPECT_NE(first->uniqueID, second->uniqueID);
    // Both stay registered once each after their walks.
    auto members = game::ReferenceList::instance->GetList<ReferenceExample>(game::Group::PLAYER);
    ASSERT_TRUE(members);
    EXPECT_EQ(members->size(), 2u);
}

TEST_F(ReferenceWalk, WithoutARegistryOneErrorLine) {
    world.DestroyNow(game::ReferenceList::instance.Get());
    Place({0, 0, 0});
    Frames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
