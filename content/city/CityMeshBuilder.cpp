/*
 * Turns corner points into indexed triangles, either as bare geometry in TriangleSoup or as
 * coloured, flat-shaded mesh parts through MeshBuilder. The box and flat shapes reduce to quads,
 * and a gable roof is quads plus two end triangles. Faces share no vertices with their neighbours,
 * which keeps normals hard at the edges. Corner order decides which way a face points, so new
 * shapes must follow the same winding. MeshBuilder only adds to the mesh it refers to, so one mesh
 * can take pieces from several builders in turn.
 */
#include "content/city/CityMeshBuilder.h"

namespace zn::content {

// The base index is read before the corners go in, so the two triangles (0, 1, 2 and 0, 2, 3 from
// it) refer to this quad's own vertices whatever the soup already holds.
void TriangleSoup::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  uint32_t base = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Five faces make 20 vertices and 30 indices; the underside is left open.
void TriangleSoup::AddBox(Vec3 lo, Vec3 hi) {
  AddQuad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z});  // top
  AddQuad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});  // −z
  AddQuad({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z});  // +z
  AddQuad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z});  // −x
  AddQuad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});  // +x
}

void MeshBuilder::Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 color) {
  Vec3 n = SafeNormalize(glm::cross(b - a, c - a));
  uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
  Vec4 col(color, 1.0f);
  for (Vec3 p : {a, b, c}) {
    // The texture coordinates are a plan projection, one repeat per 10 m in x and z. On an upright
    // wall they don't vary with height, so textured walls need theirs rewritten after the piece is
    // added.
    mesh_.vertices.push_back({p, n, Vec2(p.x, p.z) * 0.1f, col});
    // Bounds grow with every corner, so they stay right without a separate pass at the end.
    mesh_.bounds.Encapsulate(p);
  }
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 color) {
  // Cross(b − a, c − a) points out of the face: here the quads come in clockwise seen from
  // outside in the left-handed y-up frame, which is counter-clockwise in the maths sense.
  Vec3 n = SafeNormalize(glm::cross(b - a, c - a));
  uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
  Vec4 col(color, 1.0f);
  for (Vec3 p : {a, b, c, d}) {
    mesh_.vertices.push_back({p, n, Vec2(p.x, p.z) * 0.1f, col});
    mesh_.bounds.Encapsulate(p);
  }
  mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::Flat(Vec2 lo, Vec2 hi, float y, Vec3 color) {
  Quad({lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y}, color);
}

void MeshBuilder::Box(Vec3 lo, Vec3 hi, Vec3 color, bool bottom) {
  // Passing the colour twice picks the overload with its own top colour, which draws the top and
  // four sides but never the underside.
  Box(lo, hi, color, color);
  if (bottom) Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, color);
}

void MeshBuilder::Box(Vec3 lo, Vec3 hi, Vec3 sides, Vec3 top) {
  Quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, top);
  Quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, sides);
  Quad({hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, sides);
  // Side faces catch the sun differently: a touch darker on x keeps corners readable.
  Quad({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, sides * 0.92f);
  Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, sides * 0.92f);
}

void MeshBuilder::Gable(Vec2 lo, Vec2 hi, float y0, float rise, Vec3 color) {
  float y1 = y0 + rise;
  // The ridge follows x when the sides are equal. A 10 by 6 m rectangle at y0 = 3 with a rise of
  // 1.8 gets its ridge at y = 4.8, 3 m in from each long side. The slopes and end triangles leave
  // the roof open underneath.
  if (hi.x - lo.x >= hi.y - lo.y) {
    float mz = (lo.y + hi.y) * 0.5f;
    Quad({lo.x, y0, lo.y}, {lo.x, y1, mz}, {hi.x, y1, mz}, {hi.x, y0, lo.y}, color);
    Quad({hi.x, y0, hi.y}, {hi.x, y1, mz}, {lo.x, y1, mz}, {lo.x, y0, hi.y}, color);
    Tri({lo.x, y0, hi.y}, {lo.x, y1, mz}, {lo.x, y0, lo.y}, color * 0.9f);
    Tri({hi.x, y0, lo.y}, {hi.x, y1, mz}, {hi.x, y0, hi.y}, color * 0.9f);
  } else {
    float mx = (lo.x + hi.x) * 0.5f;
    Quad({hi.x, y0, lo.y}, {mx, y1, lo.y}, {mx, y1, hi.y}, {hi.x, y0, hi.y}, color);
    Quad({lo.x, y0, hi.y}, {mx, y1, hi.y}, {mx, y1, lo.y}, {lo.x, y0, lo.y}, color);
    Tri({lo.x, y0, lo.y}, {mx, y1, lo.y}, {hi.x, y0, lo.y}, color * 0.9f);
    Tri({hi.x, y0, hi.y}, {mx, y1, hi.y}, {lo.x, y0, hi.y}, color * 0.9f);
  }
}

void MeshBuilder::Append(const Mesh& piece, const Mat4& m, Vec3 tint) { mesh_.Append(piece, m, Vec4(tint, 1.0f)); }

}  // namespace zn::content
