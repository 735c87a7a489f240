/*
 * Builds flat-shaded primitive meshes: boxes, round shapes, planes and extruded outlines. Every
 * shape is sent through Tri, which gives each triangle its own vertices and fixes the winding from
 * an outward hint, so callers needn't order corners carefully. Cylinder, Capsule and Sphere only
 * describe a profile that Lathe spins around +Y. Finish comes last, since it welds the duplicate
 * corners and fits the bounds to what remains.
 */
#include "engine/render/MeshGen.h"

#include <algorithm>
#include <cmath>

namespace zn::meshgen {
namespace {

// Adds one flat triangle; flips it when its normal would point against `outward`.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec4 color, Vec2 ua = Vec2(0),
         Vec2 ub = Vec2(0), Vec2 uc = Vec2(0)) {
  // The cross product's length is twice the triangle's area and its direction follows the winding,
  // so one value serves the degenerate test, the flip and the face normal.
  Vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate (pole of a sphere, zero-width strip)
  n /= len;
  if (glm::dot(n, outward) < 0.0f) {
    // Swapping two corners reverses the winding; their UVs must move with them or the texture
    // would shear.
    std::swap(b, c);
    std::swap(ub, uc);
    n = -n;
  }
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, ua, color});
  m.vertices.push_back({b, n, ub, color});
  m.vertices.push_back({c, n, uc, color});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Quad a-b-c-d (in order around) as two triangles, outward by its centroid from `centre`.
void QuadAround(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 centre, Vec4 color,
                Vec2 ua = Vec2(0, 0), Vec2 ub = Vec2(1, 0), Vec2 uc = Vec2(1, 1), Vec2 ud = Vec2(0, 1)) {
  // Only the sign against the face normal matters, so this needs no normalising. It holds for
  // shapes that bulge away from `centre`.
  Vec3 out = (a + b + c + d) * 0.25f - centre;
  Tri(m, a, b, c, out, color, ua, ub, uc);
  Tri(m, a, c, d, out, color, ua, uc, ud);
}

// Welding works here because both triangles of a flat quad carry the same normal, UV and colour at
// their shared corners. Corners of faces at an angle differ in normal and stay separate, which
// keeps the edges hard.
MeshHandle Finish(MeshHandle m) {
  m->Weld();
  m->RecalculateBounds();
  return m;
}

// Surface of revolution around +Y from a profile of (radius, y) points, bottom to top.
MeshHandle Lathe(const std::vector<Vec2>& profile, int segments, Vec4 color) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  auto point = [&](size_t i, int j) {
    // The modulo makes the last column reuse the exact angle of the first, so the seam closes
    // without a crack from rounding.
    float phi = 2.0f * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
    return Vec3(profile[i].x * std::cos(phi), profile[i].y, profile[i].x * std::sin(phi));
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i)
    for (int j = 0; j < segments; ++j) {
      Vec3 a = point(i, j), b = point(i, j + 1), c = point(i + 1, j + 1), d = point(i + 1, j);
      Vec3 out = (a + b + c + d) * 0.25f;  // every lathe shape here is convex around the origin
      // u runs 0–1 once around, while v is the profile's y in length units. The seam's u reaches 1
      // instead of wrapping to 0, so the last strip doesn't squeeze the whole texture backwards.
      Vec2 ua(static_cast<float>(j) / segments, profile[i].y), uc(static_cast<float>(j + 1) / segments, profile[i + 1].y);
      Tri(*m, a, b, c, out, color, ua, Vec2(uc.x, ua.y), uc);
      Tri(*m, a, c, d, out, color, ua, uc, Vec2(ua.x, uc.y));
    }
  return Finish(m);
}

}  // namespace

MeshHandle Box(Vec3 size, Vec4 color) { return RoundedBox(size, 0.0f, 1, color); }

MeshHandle RoundedBox(Vec3 size, float radius, int segments, Vec4 color) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = glm::abs(size) * 0.5f;
  // Staying just under half the shortest side keeps a thin flat span between the rounded bands:
  // radius 1 on a cube of side 2 becomes 0.999.
  float r = std::clamp(radius, 0.0f, 0.999f * std::min({h.x, h.y, h.z}));
  segments = std::max(segments, 1);
  // Grid coordinates per axis: the rounded band at each end, one flat span between.
  auto coords = [&](float half) {
    std::vector<float> c;
    if (r <= 0.0f) return std::vector<float>{-half, half};
    // With half 1, r 0.5 and 2 segments the coordinates are -1, -0.75, -0.5, 0.5, 0.75, 1.
    for (int j = 0; j <= segments; ++j) c.push_back(-half + r * j / segments);
    for (int j = 0; j <= segments; ++j) c.push_back(half - r + r * j / segments);
    return c;
  };
  const Vec3 inner = h - Vec3(r);
  auto shape = [&](Vec3 p) {
    if (r <= 0.0f) return p;
    // Pulls p to the nearest point of the inner box, then pushes it out again by r. Points on a
    // face's flat span stay put; with half 1 and r 0.5 the corner (1, 1, 1) moves to about 0.79 on
    // each axis. Neighbouring faces start from the same edge points, so they still meet after
    // rounding.
    Vec3 in = glm::clamp(p, -inner, inner);
    Vec3 d = p - in;
    float len = glm::length(d);
    return len > 1e-9f ? in + d / len * r : p;
  };
  for (int axis = 0; axis < 3; ++axis) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<float> cu = coords(h[u]), cv = coords(h[v]);
    for (float s : {-1.0f, 1.0f})
      for (size_t i = 0; i + 1 < cu.size(); ++i)
        for (size_t j = 0; j + 1 < cv.size(); ++j) {
          auto at = [&](size_t a, size_t b) {
            Vec3 p;
            p[axis] = s * h[axis];
            p[u] = cu[a];
            p[v] = cv[b];
            return shape(p);
          };
          auto uv = [&](size_t a, size_t b) {
            // UVs use the grid position before rounding, so they cover 0–1 across each face.
            return Vec2(cu[a] / (2 * h[u]) + 0.5f, cv[b] / (2 * h[v]) + 0.5f);
          };
          QuadAround(*m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), Vec3(0), color,
                     uv(i, j), uv(i + 1, j), uv(i + 1, j + 1), uv(i, j + 1));
        }
  }
  return Finish(m);
}

MeshHandle Cylinder(float radius, float height, int segments, Vec4 color) {
  // The first and last profile points lie on the axis, which turns the end strips into flat caps.
  float hh = height * 0.5f;
  return Lathe({{0, -hh}, {radius, -hh}, {radius, hh}, {0, hh}}, segments, color);
}

MeshHandle Capsule(float radius, float height, int segments, int rings, Vec4 color) {
  rings = std::max(rings, 1);
  // Height includes both domes: radius 0.5 and height 2 leave a straight part 1 long. A height
  // below two radii gives a full sphere, taller than asked.
  float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {  // bottom hemisphere, pole to equator
    float a = -kPi * 0.5f + kPi * 0.5f * i / rings;
    profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
  }
  for (int i = 0; i <= rings; ++i) {  // top hemisphere, equator to pole
    float a = kPi * 0.5f * i / rings;
    profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  // The cosine at a pole may round to a tiny non-zero radius. An exact zero collapses one triangle
  // of each pole quad, which Tri then drops.
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return Lathe(profile, segments, color);
}

MeshHandle Sphere(float radius, int segments, int rings, Vec4 color) {
  // A single ring would have just the two poles as its profile and produce no surface.
  rings = std::max(rings, 2);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi * 0.5f + kPi * i / rings;
    profile.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  profile.front().x = 0.0f;
  profile.back().x = 0.0f;
  return Lathe(profile, segments, color);
}

MeshHandle Plane(float sizeX, float sizeZ, float uvScale, Vec4 color) {
  auto m = std::make_shared<Mesh>();
  float x = sizeX * 0.5f, z = sizeZ * 0.5f;
  Vec3 a(-x, 0, -z), b(x, 0, -z), c(x, 0, z), d(-x, 0, z);
  // A uvScale of 4 tiles the texture four times each way, provided the material repeats it.
  Vec2 ua(0, 0), ub(uvScale, 0), uc(uvScale, uvScale), ud(0, uvScale);
  Tri(*m, a, b, c, kUp, color, ua, ub, uc);
  Tri(*m, a, c, d, kUp, color, ua, uc, ud);
  return Finish(m);
}

namespace {

// Twice the signed area of a-b-c: positive for a left turn, zero when the points are in line.
float Cross2(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Cross2(a, b, p), d2 = Cross2(b, c, p), d3 = Cross2(c, a, p);
  // Inside means the three signs don't mix, for either winding. Points on an edge count as inside,
  // so they block an ear.
  bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Ear clipping of a simple polygon given counter-clockwise; appends index triples.
void Triangulate(const std::vector<Vec2>& poly, std::vector<int>& out) {
  std::vector<int> idx(poly.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  int guard = static_cast<int>(idx.size()) * static_cast<int>(idx.size());
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      // Straight corners give zero and are skipped too, as clipping them would add an empty
      // triangle.
      if (Cross2(poly[ia], poly[ib], poly[ic]) <= 0.0f) continue;  // reflex corner
      bool ear = true;
      for (int j : idx)
        if (j != ia && j != ib && j != ic && InTriangle(poly[j], poly[ia], poly[ib], poly[ic])) {
          ear = false;
          break;
        }
      if (!ear) continue;
      // For the square 0 1 2 3 the first ear is (3, 0, 1); removing 0 leaves 1 2 3, which is added
      // after the loop.
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not simple: give up on the rest rather than loop
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
}

}  // namespace

MeshHandle Extrude(const std::vector<Vec2>& outline, float height, Vec4 color) {
  auto m = std::make_shared<Mesh>();
  // Fewer than three points enclose nothing, so the result is an empty mesh.
  if (outline.size() < 3) return Finish(m);
  std::vector<Vec2> poly = outline;
  float area = 0.0f;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    // Shoelace sum, twice the signed area. Its sign tells the direction, so outlines may be given
    // either way round; Triangulate and the wall normals both need counter-clockwise.
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0.0f) std::reverse(poly.begin(), poly.end());
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    Vec2 d = b - a;
    Vec3 out(d.y, 0.0f, -d.x);  // right of the edge is outside for a counter-clockwise outline
    // Outline (x, y) becomes world (x, z). The base sits at y = 0 rather than being centred on it.
    Vec3 p0(a.x, 0, a.y), p1(b.x, 0, b.y), p2(b.x, height, b.y), p3(a.x, height, a.y);
    float len = glm::length(d);
    // Wall UVs are in length units and u restarts at 0 on each edge; the caps use the outline
    // coordinates directly.
    Tri(*m, p0, p1, p2, out, color, Vec2(0, 0), Vec2(len, 0), Vec2(len, height));
    Tri(*m, p0, p2, p3, out, color, Vec2(0, 0), Vec2(len, height), Vec2(0, height));
  }
  std::vector<int> tris;
  Triangulate(poly, tris);
  // Each triple makes a top and a bottom triangle from the same corners; the opposite outward
  // hints let Tri wind them apart. If Triangulate gave up early, the caps have gaps but the walls
  // are complete.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
    Tri(*m, Vec3(a.x, height, a.y), Vec3(b.x, height, b.y), Vec3(c.x, height, c.y), kUp, color, a, b, c);
    Tri(*m, Vec3(a.x, 0, a.y), Vec3(b.x, 0, b.y), Vec3(c.x, 0, c.y), -kUp, color, a, b, c);
  }
  return Finish(m);
}

}  // namespace zn::meshgen
