/*
 * Checks generated primitives and the operations on meshes as plain data, without a GL context.
 * Winding is tested by crossing two edges of a triangle and comparing the result with a direction
 * known to point outwards. Append, Flatten, Validate, and the id and revision are then tried on
 * meshes from the same generators.
 */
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
        // The cross product is left unnormalised, since only the sign of the dot product below is
        // used.
        const Vec3 faceNormal = glm::cross(b - a, c - a);
        // A triangle without area has a zero cross product, and the <= counts it as inward too, so
        // degenerate triangles fail as well.
        if (glm::dot(faceNormal, (a + b + c) / 3.0f - centre) <= 0) ++inward;
    }
    for (size_t i = 0; i < m.positions.size(); ++i) {
        // Each vertex is counted at most once: its normal is first checked for unit length, then
        // for direction. The small negative limit lets a normal at right angles to the line from
        // the centre pass despite rounding.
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
        {"cone", MeshGen::Cone(0.5f, 2.0f), {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.mesh.Validate(), "");
        const Bounds b = c.mesh.ComputeBounds();
        // Measures the extent along x, y and z in turn, so a capsule of radius 0.25 and height 2
        // must span 0.5, 2 and 0.5.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.Size()[k], c.size[k], 1e-4f);
        EXPECT_NEAR(glm::length(b.Centre()), 0, 1e-4f);
        ExpectOutward(c.mesh, c.name);
    }
}

TEST(MeshGenTest, ConeComesToAPoint) {
    const Mesh cone = MeshGen::Cone(0.3f, 1.0f, 8);
    int tips = 0;
    for (const Vec3& p : cone.positions) {
        // The cone is 1 high and centred on the origin, so its tip is at y = 0.5; lower vertices
        // are passed over.
        if (p.y < 0.5f - 1e-5f) continue;
        EXPECT_NEAR(glm::length(Vec2(p.x, p.z)), 0, 1e-6f);
        ++tips;
    }
    EXPECT_EQ(tips, 8) << "one tip per side triangle";
}

TEST(MeshGenTest, FlatShapesFaceTheirDocumentedSide) {
    // The plane faces +y, the quad faces -z: a camera looking along +z sees its front.
    for (auto [mesh, facing] : {std::pair{MeshGen::Plane({2, 3}, 4), Vec3(0, 1, 0)}, {MeshGen::Quad({1, 1}), Vec3(0, 0, -1)}}) {
        EXPECT_EQ(mesh.Validate(), "");
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const Vec3 &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                       &c = mesh.positions[mesh.indices[t + 2]];
            // Only the sign matters: the winding must agree with the documented side, whatever the
            // size of the triangle.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), facing), 0);
        }
        for (const Vec3& n : mesh.normals) EXPECT_EQ(n, facing);
    }
    // 4 by 4 cells of two triangles each make 32.
    EXPECT_EQ(MeshGen::Plane({2, 3}, 4).TriangleCount(), 32);
}

TEST(MeshTest, AppendKeepsFacesOutwardUnderMirroringAndTintsOnlyTheAddedPart) {
    Mesh m = MeshGen::Box({1, 1, 1});
    // Taken before Append, so that it is also the index of the first vertex that Append adds.
    const int before = m.VertexCount();
    // A mirror across x would turn the box inside out if the winding were not fixed up.
    m.Append(MeshGen::Box({1, 1, 1}), glm::translate(Mat4(1), {3, 0, 0}) * glm::scale(Mat4(1), {-1, 1, 1}), Color(1, 0, 0));
    ASSERT_EQ(m.Validate(), "");
    // The colour array must cover the vertices of both boxes, or the two lookups below could read
    // past its end.
    ASSERT_EQ(m.colors.size(), m.positions.size());
    // The first box was given no colour here, so it has to come out white rather than take the
    // tint of the added one.
    EXPECT_EQ(m.colors[0], Color::White());
    EXPECT_EQ(m.colors[before], Color(1, 0, 0));
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
        // The first box spans x from -0.5 to 0.5 and the second from 2.5 to 3.5, so x = 1.5 tells
        // from one corner which box, and which centre, a triangle belongs to.
        const Vec3 centre = a.x > 1.5f ? Vec3(3, 0, 0) : Vec3(0);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0);
    }
}

TEST(MeshTest, FlattenGivesEveryTriangleItsOwnFaceNormal) {
    Mesh m = MeshGen::Sphere(1, 8, 6);
    // Counted before Flatten, which rewrites the mesh in place.
    const int triangles = m.TriangleCount();
    m.Flatten();
    ASSERT_EQ(m.Validate(), "");
    EXPECT_EQ(m.TriangleCount(), triangles);
    // Three vertices for each triangle means none is shared, which is what lets neighbouring faces
    // keep different normals.
    EXPECT_EQ(m.VertexCount(), triangles * 3);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 n = glm::normalize(glm::cross(m.positions[m.indices[t + 1]] - m.positions[m.indices[t]],
                                                 m.positions[m.indices[t + 2]] - m.positions[m.indices[t]]));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(glm::distance(m.normals[m.indices[t + k]], n), 0, 1e-4f);
    }
}

TEST(MeshTest, ValidateNamesTheBrokenArray) {
    Mesh m = MeshGen::Box({1, 1, 1});
    // Three indices are added so that they form a whole triangle, which leaves the out-of-range
    // 999 as the thing wrong with the mesh.
    m.indices.push_back(999);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_NE(m.Validate().find("999"), std::string::npos);
    m = MeshGen::Box({1, 1, 1});
    // Leaves one normal fewer than there are positions.
    m.normals.pop_back();
    EXPECT_NE(m.Validate().find("normals"), std::string::npos);
}

TEST(MeshTest, CopiesAreNewResourcesAndEditsChangeTheRevision) {
    Mesh a = MeshGen::Box({1, 1, 1});
    Mesh b = a;
    EXPECT_NE(a.Id(), b.Id());
    const uint64_t id = b.Id();
    const uint32_t revision = b.Revision();
    // Assigning to an existing mesh keeps its id and changes its revision, unlike the copy
    // construction above, which makes a mesh with an id of its own.
    b = MeshGen::Sphere(1);
    EXPECT_EQ(b.Id(), id);
    EXPECT_NE(b.Revision(), revision);
}

} // namespace
} // namespace engine
