// World values through a hierarchy that moves and re-parents: each transform's cached world matrix, its
// inverse and rotation match the ones composed afresh from the local values up the chain, whichever
// ancestor changed and whenever they are read.
#include "tests/support/TestWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Rotation.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <random>
#include <vector>

using namespace engine;

namespace {

Mat4 Composed(const Transform& t) {
    const Mat4 local = glm::translate(Mat4(1), t.LocalPosition()) * glm::toMat4(t.LocalRotation()) * glm::scale(Mat4(1), t.LocalScale());
    return t.Parent() ? Composed(*t.Parent()) * local : local;
}

Quat ComposedRotation(const Transform& t) { return t.Parent() ? ComposedRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation(); }

void ExpectWorldValues(const Transform& t, int step) {
    const Mat4 expected = Composed(t), actual = t.LocalToWorld();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(actual[c][r], expected[c][r], 2e-3f) << t.sceneObject().name() << " at step " << step;
    const Mat4 back = t.WorldToLocal() * actual;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(back[c][r], c == r ? 1 : 0, 2e-3f) << t.sceneObject().name() << " inverse at step " << step;
    const Quat q = t.Rotation(), e = ComposedRotation(t);
    ASSERT_NEAR(std::abs(glm::dot(q, glm::normalize(e))), 1, 1e-4f) << t.sceneObject().name() << " at step " << step;
}

TEST(Transform, WorldValuesFollowEveryChangeUpTheChain) {
    test::TestWorld tw;
    // Three chains of four, the middle objects placed exactly on their parents as a character's frames are.
    std::vector<SceneObject*> objects;
    for (int chain = 0; chain < 3; ++chain) {
        SceneObject* parent = nullptr;
        for (int depth = 0; depth < 4; ++depth) {
            SceneObject& o = tw.world.CreateObject("o" + std::to_string(chain) + std::to_string(depth), parent);
            if (depth != 2) o.transform().SetLocalPosition({float(depth), float(chain), 0.5f});
            objects.push_back(&o);
            parent = &o;
        }
    }
    std::mt19937 random(7);
    auto pick = [&] { return objects[random() % objects.size()]; };
    auto unit = [&] { return std::uniform_real_distribution<float>(-1, 1)(random); };
    for (int step = 0; step < 600; ++step) {
        SceneObject* o = pick();
        Transform& t = o->transform();
        switch (random() % 7) {
        case 0: t.SetLocalPosition({unit() * 3, unit() * 3, unit() * 3}); break;
        case 1: t.SetLocalRotation(Euler({unit() * 180, unit() * 180, unit() * 180})); break;
        case 2: t.SetLocalScale({1.5f + unit(), 1.5f + unit(), 1.5f + unit()}); break;
        case 3: t.SetPositionAndRotation({unit() * 5, unit() * 5, unit() * 5}, Euler({unit() * 90, unit() * 90, 0})); break;
        case 4: t.SetLocalPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0)); t.SetLocalScale(Vec3(1)); break;  // on its parent
        case 5: {
            // A new parent (never its own descendant), or none.
            SceneObject* p = random() % 4 == 0 ? nullptr : pick();
            if (p && (p == o || p->transform().IsChildOf(t))) break;
            const Mat4 before = Composed(t);
            const bool stays = random() % 2 == 0;
            t.SetParent(p ? &p->transform() : nullptr, stays);
            if (stays) {
                ASSERT_NEAR(glm::length(Vec3(t.LocalToWorld()[3]) - Vec3(before[3])), 0, 2e-3f) << "step " << step;
            }
            break;
        }
        default: break;  // only reads
        }
        // Read some, not all, so that some caches stay behind several changes before they are read.
        for (int i = 0; i < 3; ++i) ExpectWorldValues(pick()->transform(), step);
    }
    for (SceneObject* o : objects) ExpectWorldValues(o->transform(), -1);
}

TEST(Transform, VersionGrowsWithEveryChangeOfTheTransformOrAnAncestor) {
    test::TestWorld tw;
    SceneObject& root = tw.world.CreateObject("root");
    SceneObject& mid = tw.world.CreateObject("mid", &root);
    SceneObject& leaf = tw.world.CreateObject("leaf", &mid);
    SceneObject& other = tw.world.CreateObject("other");
    uint32_t last = leaf.transform().Version();
    auto grew = [&] {
        const uint32_t now = leaf.transform().Version();
        const bool g = now > last;
        last = now;
        return g;
    };
    root.transform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(grew());
    mid.transform().SetLocalRotation(Euler({0, 30, 0}));
    EXPECT_TRUE(grew());
    leaf.transform().SetLocalScale({2, 2, 2});
    EXPECT_TRUE(grew());
    EXPECT_FALSE(grew());  // nothing changed
    other.transform().SetLocalPosition({5, 0, 0});
    EXPECT_FALSE(grew());  // not an ancestor
    leaf.transform().SetParent(&other.transform(), false);
    EXPECT_TRUE(grew());
    EXPECT_NEAR(leaf.transform().Position().x, 5, 1e-5f);
}

} // namespace
