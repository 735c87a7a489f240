// Generated meshes: closed, faces out, flat normals, sizes as asked.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/MeshGen.h"

namespace zn {
namespace {

// Builds meshes with the generators and checks their geometry from the raw vertices and indices.
// Each case pairs a generator with the bounds it should give, and the parameterised test builds
// the mesh and walks its triangles. The separate tests below cover extrusion, welding and
// appending. They share Volume, whose sign reveals faces that are wound the wrong way.
struct GenCase {
  std::string name;
  std::function<MeshHandle()> make;
  Vec3 size;      // expected bounds size
  bool convex;    // every face points away from the centre
};

// Signed volume by the divergence theorem; positive when faces point out.
float Volume(const Mesh& m) {
  float v = 0.0f;
  // The bound i + 2 skips an incomplete last triangle instead of reading past the end.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
         c = m.vertices[m.indices[i + 2]].position;
    // Each triangle forms a tetrahedron with the origin. Those on the near side count negative and
    // cancel the excess, so a closed mesh gives the right volume wherever it stands.
    v += glm::dot(a, glm::cross(b, c)) / 6.0f;
  }
  return v;
}

class MeshGenTest : public ::testing::TestWithParam<GenCase> {};

TEST_P(MeshGenTest, ClosedOutwardFlatAndSized) {
  const GenCase& c = GetParam();
  MeshHandle m = c.make();
  // An empty mesh would pass the triangle loop below without a single check, so stop here.
  ASSERT_GT(m->triangleCount(), 0u);
  Vec3 size = m->bounds.max - m->bounds.min;
  EXPECT_NEAR(size.x, c.size.x, 1e-3f);
  EXPECT_NEAR(size.y, c.size.y, 1e-3f);
  EXPECT_NEAR(size.z, c.size.z, 1e-3f);
  EXPECT_GT(Volume(*m), 0.0f) << "winding makes faces point out";
  // A box, for example, has 24 vertices for 36 indices.
  EXPECT_LT(m->vertices.size(), m->indices.size()) << "corners shared within flat faces are stored once";
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const auto& a = m->vertices[m->indices[i]];
    const auto& b = m->vertices[m->indices[i + 1]];
    const auto& d = m->vertices[m->indices[i + 2]];
    // A triangle without area gives NaN here, and the comparison below then fails, so degenerate
    // triangles are caught too.
    Vec3 n = glm::normalize(glm::cross(b.position - a.position, d.position - a.position));
    // Flat shading: the three corners carry the face normal.
    EXPECT_GT(glm::dot(n, a.normal), 0.999f) << c.name << " triangle " << i / 3;
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.normal, d.normal);
    if (c.convex) {
      // This holds for convex shapes only. In the L outline the inner edge at y = 1 faces up while
      // the bounds centre is at 1.5, so a correct face would give a negative value.
      EXPECT_GT(glm::dot(n, (a.position + b.position + d.position) / 3.0f - m->bounds.center()), 0.0f);
    }
  }
}

// A closed L-shaped (concave) outline keeps its area and volume.
const std::vector<Vec2> kL = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};

// Outline y becomes mesh z, so the 4 by 3 outline with height 2 measures {4, 2, 3}. A capsule's
// height includes its caps. Round shapes use side counts divisible by four, so a ring can reach
// its full radius on both x and z.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshGenTest,
    ::testing::Values(GenCase{"box", [] { return meshgen::Box(Vec3(2, 3, 4)); }, {2, 3, 4}, true},
                      GenCase{"rounded", [] { return meshgen::RoundedBox(Vec3(2, 1, 3), 0.3f, 3); }, {2, 1, 3}, true},
                      GenCase{"cylinder", [] { return meshgen::Cylinder(0.5f, 2.0f, 16); }, {1, 2, 1}, true},
                      GenCase{"capsule", [] { return meshgen::Capsule(0.4f, 1.8f, 12, 3); }, {0.8f, 1.8f, 0.8f}, true},
                      GenCase{"sphere", [] { return meshgen::Sphere(1.0f, 12, 8); }, {2, 2, 2}, true},
                      GenCase{"extruded", [] { return meshgen::Extrude(kL, 2.0f); }, {4, 2, 3}, false}),
    [](const auto& info) { return info.param.name; });

TEST(MeshGen, ExtrusionOfAConcaveOutlineHasItsVolumeInEitherWinding) {
  for (bool reversed : {false, true}) {
    std::vector<Vec2> outline = kL;
    // Reversing the outline flips its winding, and Extrude has to turn the faces out in both cases
    // or the volume comes out negative.
    if (reversed) std::reverse(outline.begin(), outline.end());
    MeshHandle m = meshgen::Extrude(outline, 2.0f);
    EXPECT_NEAR(Volume(*m), 6.0f * 2.0f, 1e-3f) << "area 6 times height 2";
  }
  EXPECT_NEAR(Volume(*meshgen::Box(Vec3(2, 3, 4))), 24.0f, 1e-3f);
  // Two points enclose no area. The result is an empty mesh that can still be dereferenced, not a
  // null handle.
  EXPECT_EQ(meshgen::Extrude({{0, 0}, {1, 0}}, 1.0f)->triangleCount(), 0u) << "not an outline";
}

TEST(MeshGen, WeldMergesOnlyVerticesThatAreTheSameInEveryField) {
  EXPECT_EQ(meshgen::Box(Vec3(1))->vertices.size(), 24u) << "four corners per face";
  Mesh m;
  const Vec3 n(0, 1, 0);
  // Two triangles of one quad, each with its own three corners; one corner differs in colour.
  m.vertices = {{{0, 0, 0}, n, {0, 0}}, {{0, 0, 1}, n, {0, 1}}, {{1, 0, 1}, n, {1, 1}},
                {{0, 0, 0}, n, {0, 0}}, {{1, 0, 1}, n, {1, 1}}, {{1, 0, 0}, n, {1, 0}, {1, 0, 0, 1}}};
  m.indices = {0, 1, 2, 3, 4, 5};
  std::vector<Mesh::Vertex> corners;
  // Weld rewrites vertices and indices, so the corners are expanded first and compared one by one
  // afterwards.
  for (uint32_t i : m.indices) corners.push_back(m.vertices[i]);
  const uint32_t version = m.version;
  m.Weld();
  // Corners 0 and 3 match, and so do 2 and 4, which leaves 6 − 2 = 4.
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_GT(m.version, version) << "the renderer must upload the new buffers";
  ASSERT_EQ(m.indices.size(), corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(m.vertices[m.indices[i]].position, corners[i].position);
    EXPECT_EQ(m.vertices[m.indices[i]].color, corners[i].color);
  }
  m.vertices.push_back(m.vertices[m.indices[3]]);  // the shared corner again, another normal
  m.vertices.back().normal = Vec3(0, 0, 1);
  // The four welded vertices hold indices 0 to 3, so the copy just added is number 4.
  m.indices[3] = 4;
  m.Weld();
  EXPECT_EQ(m.vertices.size(), 5u) << "a different normal keeps a vertex apart";
}

TEST(MeshGen, AppendMovesAndTintsAndKeepsMirroredFacesOut) {
  Mesh merged;
  MeshHandle box = meshgen::Box(Vec3(1), Vec4(1, 1, 1, 1));
  merged.Append(*box, Trs(Vec3(10, 0, 0), kIdentity, Vec3(1)), Vec4(1, 0, 0, 1));
  // A negative scale on one axis reverses the winding. If Append didn't turn the triangles back,
  // this copy would count −1 and the total volume would be 0 instead of 2.
  merged.Append(*box, Trs(Vec3(-10, 0, 0), kIdentity, Vec3(-1, 1, 1)), Vec4(1));  // mirrored
  EXPECT_EQ(merged.triangleCount(), 24u);
  EXPECT_NEAR(merged.bounds.min.x, -10.5f, 1e-4f);
  EXPECT_NEAR(merged.bounds.max.x, 10.5f, 1e-4f);
  EXPECT_EQ(merged.vertices.front().color, Vec4(1, 0, 0, 1));
  EXPECT_NEAR(Volume(merged), 2.0f, 1e-3f) << "both copies still point out";
}

}  // namespace
}  // namespace zn
