#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace zn::meshgen {

// Low-poly, flat-shaded meshes centred on the origin unless said otherwise. Sizes in metres;
// `color` goes into the vertex colours (white lets the material colour show as it is).

/// Box of the given full size.
MeshHandle Box(Vec3 size, Vec4 color = Vec4(1.0f));
/// Box with bevelled edges of `radius` (clamped to half the smallest side), `segments` ≥ 1.
MeshHandle RoundedBox(Vec3 size, float radius, int segments = 2, Vec4 color = Vec4(1.0f));
/// Upright cylinder (axis +Y), `segments` ≥ 3 around.
MeshHandle Cylinder(float radius, float height, int segments = 12, Vec4 color = Vec4(1.0f));
/// Upright capsule of total `height` (≥ 2 radius), hemispheres of `rings` ≥ 1 bands.
MeshHandle Capsule(float radius, float height, int segments = 12, int rings = 3,
                   Vec4 color = Vec4(1.0f));
/// UV sphere.
MeshHandle Sphere(float radius, int segments = 12, int rings = 8, Vec4 color = Vec4(1.0f));
/// Horizontal plane facing +Y, size x by z, uvs repeat `uvScale` times over it.
MeshHandle Plane(float sizeX, float sizeZ, float uvScale = 1.0f, Vec4 color = Vec4(1.0f));
/// Prism from a closed 2-D outline in the XZ plane (x, z), from y = 0 up to `height`, with
/// top and bottom caps. Any winding; convex or simple concave (ear clipped).
MeshHandle Extrude(const std::vector<Vec2>& outline, float height, Vec4 color = Vec4(1.0f));

}  // namespace zn::meshgen
