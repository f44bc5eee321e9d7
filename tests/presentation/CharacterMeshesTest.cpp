/*
 * Checks the generated character meshes and how they are published as assets. The guy's frames are
 * measured one by one and then against each other, since the animation relies on matching
 * vertices. The boss is put together from its parts by adding offsets down the parent chain, and
 * only then is the whole figure measured. The last test looks the same meshes and pictures up by
 * name in an asset library and compares them with what the generators return directly.
 */
#include "src/presentation/CharacterMeshes.h"
#include "src/presentation/GamePictures.h"

#include "engine/content/AssetDatabase.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace game {
namespace {

using engine::Bounds;
using engine::Mesh;
using engine::Vec3;

TEST(CharacterMeshesTest, GuyStandsHalfAMetreTallOnItsFeetAndRuns) {
    const GuyFrameSet guy = GuyFrames();
    ASSERT_GE(guy.running.size(), 4u);
    // The standing mesh goes through the same checks as the running frames, so switching between
    // them changes neither height nor ground contact noticeably.
    std::vector<const Mesh*> all = {&guy.standing};
    for (const Mesh& m : guy.running) all.push_back(&m);
    for (const Mesh* m : all) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(m->Validate(), "");
        const Bounds b = m->ComputeBounds();
        EXPECT_NEAR(b.min.y, 0, 0.03f);
        EXPECT_NEAR(b.max.y, 0.5f, 0.05f);
        EXPECT_LT(b.Size().x, 0.4f);
        EXPECT_LT(m->TriangleCount(), 1200) << "thousands of guys share the triangle budget";
        // Dark eyes on the front (+z) half of the head.
        int dark = 0;
        for (size_t i = 0; i < m->colors.size(); ++i)
            if (m->colors[i].r < 0.2f && m->positions[i].z > 0.05f) ++dark;
        EXPECT_GT(dark, 0);
    }
    // Consecutive running frames differ (the limbs move), and the loop is not a still image.
    for (size_t i = 0; i < guy.running.size(); ++i) {
        const Mesh& a = guy.running[i];
        // The modulo pairs the last frame with the first, so the seam of the loop is checked as
        // well.
        const Mesh& b = guy.running[(i + 1) % guy.running.size()];
        // Vertices are compared by index below, which means nothing, and could read out of range,
        // unless both frames have the same number.
        ASSERT_EQ(a.VertexCount(), b.VertexCount());
        float moved = 0;
        // The largest single movement counts, so one swinging limb is enough even if the body
        // stays still.
        for (int v = 0; v < a.VertexCount(); ++v) moved = std::max(moved, glm::distance(a.positions[v], b.positions[v]));
        EXPECT_GT(moved, 0.02f) << "frame " << i;
    }
}

TEST(CharacterMeshesTest, BossPartsFormOneFigureStandingOnTheGround) {
    const auto parts = BossParts();
    std::map<std::string, Vec3> joint; // in the figure's space
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.mesh.Validate(), "");
        if (p.parent.empty()) {
            joint[p.name] = p.offset;
        } else {
            // Indexing the map with an unknown parent would quietly insert a new joint and
            // misplace the child, so the order of the parts is asserted first.
            ASSERT_TRUE(joint.count(p.parent)) << "parents come before their children";
            joint[p.name] = joint[p.parent] + p.offset;
        }
        // The collider box wraps the limb's mesh.
        const Bounds b = p.mesh.ComputeBounds();
        // Mesh bounds and collider are compared axis by axis without adding the joint, since both
        // are given in the part's own space.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.Centre()[k], p.colliderCentre[k], 0.05f);
            EXPECT_NEAR(b.Size()[k], p.colliderSize[k], 0.06f);
        }
    }
    for (const char* name : {"torso", "head", "armLeft", "armRight", "legLeft", "legRight"}) EXPECT_TRUE(joint.count(name)) << name;
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& p : parts) {
        const Bounds b = p.mesh.ComputeBounds();
        // Bounds are moved by the joint's offset alone. That suffices because parts carry no
        // rotation in this pose.
        lowest = std::min(lowest, joint[p.name].y + b.min.y);
        highest = std::max(highest, joint[p.name].y + b.max.y);
    }
    EXPECT_NEAR(lowest, 0, 0.03f);
    EXPECT_NEAR(highest, 1.3f, 0.1f);
    // The boss's left is towards negative x.
    EXPECT_LT(joint["legLeft"].x, 0);
    EXPECT_GT(joint["armRight"].x, 0);
}

TEST(GameAssetsTest, TheGamesMeshesAndPicturesAreGeneratedAssetsByName) {
    engine::AssetLibrary library;
    engine::AssetDatabase::AddGenerated(library);
    const GuyFrameSet guy = GuyFrames();
    EXPECT_EQ(library.Find<Mesh>("guyStanding")->positions, guy.standing.positions);
    EXPECT_EQ(library.Find<Mesh>("guyRunning" + std::to_string(guy.running.size() - 1))->positions,
              guy.running.back().positions);
    // Frames are numbered from 0, so the name carrying the count itself is one past the last and
    // must not be found.
    EXPECT_EQ(library.Find<Mesh>("guyRunning" + std::to_string(guy.running.size())), nullptr);
    for (const char* name : {"bossTorso", "bossHead", "bossArmLeft", "bossArmRight", "bossLegLeft", "bossLegRight"}) {
        auto mesh = library.Find<Mesh>(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->name, name);
    }
    for (std::string_view name : GamePictures::Names()) {
        auto sprite = library.Find<engine::Sprite>(name);
        ASSERT_NE(sprite, nullptr) << name;
        // Pixels are compared, not just presence, so a picture filed under another's name fails.
        EXPECT_EQ(sprite->bitmap.rgba, GamePictures::Make(name).bitmap.rgba) << name;
    }
}

} // namespace
} // namespace game
