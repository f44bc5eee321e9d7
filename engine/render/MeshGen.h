// MeshGen: primitive meshes built by code, all centred on the origin with normals, uvs and outward winding.
// Boxes and caps are faceted; spheres, capsules and cylinder sides are smooth (call Flatten() for facets).
// Segment counts are low on purpose: the game's look is low-poly and thousands of guys share the budget.
//   auto box = engine::MeshGen::Box({1, 0.5f, 1});
//   auto ground = engine::MeshGen::Plane({20, 40});        // XZ plane facing +y
//   auto card = engine::MeshGen::Quad({1, 1});              // XY plane facing -z, i.e. towards a camera looking +z
#pragma once

#include "engine/render/Mesh.h"

namespace engine::MeshGen {

Mesh Box(Vec3 size);
Mesh Sphere(float radius, int segments = 16, int rings = 10);
// Along y; height is the full length including both round ends (at least 2 * radius).
Mesh Capsule(float radius, float height, int segments = 12, int capRings = 4);
Mesh Cylinder(float radius, float height, int segments = 16);
// Along y, the point up: a smooth side from the base ring (y = -height / 2) to the tip, and a flat base.
Mesh Cone(float radius, float height, int segments = 16);
// On the XZ plane facing +y; subdivisions per side (>= 1), uv (0,0) at -x,-z.
Mesh Plane(Vec2 size, int subdivisions = 1);
// On the XY plane facing -z; uv (0,0) at -x,-y.
Mesh Quad(Vec2 size);

} // namespace engine::MeshGen
