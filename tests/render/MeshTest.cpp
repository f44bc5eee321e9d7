#include "engine/render/CharacterMeshes.h"
#include "engine/render/MeshGen.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace engine {
namespace {

// Every triangle of a closed convex-ish shape should face away from its centre, and so should its normals.
void ExpectOutward(const Mesh& m, const std::string& what) {
    const Vec3 centre = m.ComputeBounds().Centre();
    int inward = 0, badNormals = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
        const Vec3 faceNormal = glm::cross(b - a, c - a);
        if (glm::dot(faceNormal, (a + b + c) / 3.0f - centre) <= 0) ++inward;
    }
    for (size_t i = 0; i < m.positions.size(); ++i) {
        if (std::abs(glm::length(m.normals[i]) - 1) > 1e-3f) ++badNormals;
        else if (glm::dot(m.normals[i], m.positions[i] - centre) < -1e-4f) ++badNormals;
    }
    EXPECT_EQ(inward, 0) << what << ": triangles facing inwards";
    EXPECT_EQ(badNormals, 0) << what << ": normals not unit or pointing inwards";
}

TEST(MeshGenTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        const char* name;
        Mesh mesh;
        Vec3 size;
    };
    const Case cases[] = {
        {"box", MeshGen::Box({1, 2, 3}), {1, 2, 3}},
        {"sphere", MeshGen::Sphere(0.5f), {1, 1, 1}},
        {"capsule", MeshGen::Capsule(0.25f, 2.0f), {0.5f, 2, 0.5f}},
        {"short capsule", MeshGen::Capsule(0.5f, 0.2f), {1, 1, 1}}, // shorter than its width: a sphere
        {"cylinder", MeshGen::Cylinder(0.5f, 3.0f), {1, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.Validate(), "");
        const Bounds b = c.mesh.ComputeBounds();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.Size()[k], c.size[k], 1e-4f);
        EXPECT_NEAR(glm::length(b.Centre()), 0, 1e-4f);
        ExpectOutward(c.mesh, c.name);
    }
}

TEST(MeshGenTest, FlatShapesFaceTheirDocumentedSide) {
    // The plane faces +y, the quad faces -z: a camera looking along +z sees its front.
    for (auto [mesh, facing] : {std::pair{MeshGen::Plane({2, 3}, 4), Vec3(0, 1, 0)}, {MeshGen::Quad({1, 1}), Vec3(0, 0, -1)}}) {
        EXPECT_EQ(mesh.Validate(), "");
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const Vec3 &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                       &c = mesh.positions[mesh.indices[t + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), facing), 0);
        }
        for (const Vec3& n : mesh.normals) EXPECT_EQ(n, facing);
    }
    EXPECT_EQ(MeshGen::Plane({2, 3}, 4).TriangleCount(), 32);
}

TEST(MeshTest, AppendKeepsFacesOutwardUnderMirroringAndTintsOnlyTheAddedPart) {
    Mesh m = MeshGen::Box({1, 1, 1});
    const int before = m.VertexCount();
    // A mirror across x would turn the box inside out if the winding were not fixed up.
    m.Append(MeshGen::Box({1, 1, 1}), glm::translate(Mat4(1), {3, 0, 0}) * glm::scale(Mat4(1), {-1, 1, 1}), Color(1, 0, 0));
    ASSERT_EQ(m.Validate(), "");
    ASSERT_EQ(m.colors.size(), m.positions.size());
    EXPECT_EQ(m.colors[0], Color::White());
    EXPECT_EQ(m.colors[before], Color(1, 0, 0));
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
        const Vec3 centre = a.x > 1.5f ? Vec3(3, 0, 0) : Vec3(0);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0);
    }
}

TEST(MeshTest, FlattenGivesEveryTriangleItsOwnFaceNormal) {
    Mesh m = MeshGen::Sphere(1, 8, 6);
    const int triangles = m.TriangleCount();
    m.Flatten();
    ASSERT_EQ(m.Validate(), "");
    EXPECT_EQ(m.TriangleCount(), triangles);
    EXPECT_EQ(m.VertexCount(), triangles * 3);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 n = glm::normalize(glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                                 m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::distance(m.normals[m.indices[t + k]], n), 0, 1e-4f);
    }
}

TEST(MeshTest, ValidateNamesTheBrokenArray) {
    Mesh m = MeshGen::Box({1, 1, 1});
    m.indices.push_back(999);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_NE(m.Validate().find("999"), std::string::npos);
    m = MeshGen::Box({1, 1, 1});
    m.normals.pop_back();
    EXPECT_NE(m.Validate().find("normals"), std::string::npos);
}

TEST(MeshTest, CopiesAreNewResourcesAndEditsChangeTheRevision) {
    Mesh a = MeshGen::Box({1, 1, 1});
    Mesh b = a;
    EXPECT_NE(a.Id(), b.Id());
    const uint64_t id = b.Id();
    const uint32_t revision = b.Revision();
    b = MeshGen::Sphere(1);
    EXPECT_EQ(b.Id(), id);
    EXPECT_NE(b.Revision(), revision);
}

TEST(CharacterMeshesTest, GuyStandsHalfAMetreTallOnItsFeetAndRuns) {
    const MeshGen::GuyFrameSet guy = MeshGen::GuyFrames();
    ASSERT_GE(guy.running.size(), 4u);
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
        const Mesh& b = guy.running[(i + 1) % guy.running.size()];
        ASSERT_EQ(a.VertexCount(), b.VertexCount());
        float moved = 0;
        for (int v = 0; v < a.VertexCount(); ++v) moved = std::max(moved, glm::distance(a.positions[v], b.positions[v]));
        EXPECT_GT(moved, 0.02f) << "frame " << i;
    }
}

TEST(CharacterMeshesTest, BossPartsFormOneFigureStandingOnTheGround) {
    const auto parts = MeshGen::BossParts();
    std::map<std::string, Vec3> joint; // in the figure's space
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.mesh.Validate(), "");
        if (p.parent.empty()) {
            joint[p.name] = p.offset;
        } else {
            ASSERT_TRUE(joint.count(p.parent)) << "parents come before their children";
            joint[p.name] = joint[p.parent] + p.offset;
        }
        // The collider box wraps the limb's mesh.
        const Bounds b = p.mesh.ComputeBounds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.Centre()[k], p.colliderCentre[k], 0.05f);
            EXPECT_NEAR(b.Size()[k], p.colliderSize[k], 0.06f);
        }
    }
    for (const char* name : {"torso", "head", "armLeft", "armRight", "legLeft", "legRight"}) EXPECT_TRUE(joint.count(name)) << name;
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& p : parts) {
        const Bounds b = p.mesh.ComputeBounds();
        lowest = std::min(lowest, joint[p.name].y + b.min.y);
        highest = std::max(highest, joint[p.name].y + b.max.y);
    }
    EXPECT_NEAR(lowest, 0, 0.03f);
    EXPECT_NEAR(highest, 1.3f, 0.1f);
    EXPECT_LT(joint["legLeft"].x, 0);
    EXPECT_GT(joint["armRight"].x, 0);
}

} // namespace
} // namespace engine
