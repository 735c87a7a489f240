#include "engine/anim/HumanoidMeshes.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/render/MeshGen.h"

namespace zn {
namespace {

/// One cross-section of a loft: an octagon (a rectangle with its corners cut) at height y,
/// half width hw (x), half depth hd (z), its centre moved forward by z.
struct Ring {
  float y, hw, hd, z = 0.0f;
};

constexpr int kRingPoints = 8;
constexpr float kCorner = 0.6f;  // how far along each side the octagon's corners are cut

Vec3 RingPoint(const Ring& r, int i) {
  // Counter-clockwise seen from above, starting at +X.
  static constexpr float px[kRingPoints] = {1, kCorner, -kCorner, -1, -1, -kCorner, kCorner, 1};
  static constexpr float pz[kRingPoints] = {kCorner, 1, 1, kCorner, -kCorner, -1, -1, -kCorner};
  return Vec3(px[i] * r.hw, r.y, r.z + pz[i] * r.hd);
}

void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec4 color) {
  Vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  if (len < 1e-10f) return;
  n /= len;
  if (glm::dot(n, outward) < 0.0f) {
    std::swap(b, c);
    n = -n;
  }
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, Vec2(0.0f), color});
  m.vertices.push_back({b, n, Vec2(0.0f), color});
  m.vertices.push_back({c, n, Vec2(0.0f), color});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

/// A flat-shaded solid through the rings (in order along y, either way), capped at both ends.
void Loft(Mesh& m, std::initializer_list<Ring> rings, Vec4 color = Vec4(1.0f)) {
  const std::vector<Ring> r(rings);
  for (size_t k = 0; k + 1 < r.size(); ++k) {
    const Vec3 axis((0.0f), (r[k].y + r[k + 1].y) * 0.5f, (r[k].z + r[k + 1].z) * 0.5f);
    for (int i = 0; i < kRingPoints; ++i) {
      const int j = (i + 1) % kRingPoints;
      Vec3 a = RingPoint(r[k], i), b = RingPoint(r[k], j), c = RingPoint(r[k + 1], j), d = RingPoint(r[k + 1], i);
      Vec3 out = (a + b + c + d) * 0.25f - axis;
      Tri(m, a, b, c, out, color);
      Tri(m, a, c, d, out, color);
    }
  }
  for (int end = 0; end < 2; ++end) {
    const Ring& cap = end == 0 ? r.front() : r.back();
    const Ring& next = end == 0 ? r[1] : r[r.size() - 2];
    const Vec3 centre(0.0f, cap.y, cap.z);
    const Vec3 out(0.0f, cap.y > next.y ? 1.0f : -1.0f, 0.0f);
    for (int i = 0; i < kRingPoints; ++i) Tri(m, centre, RingPoint(cap, i), RingPoint(cap, (i + 1) % kRingPoints), out, color);
  }
}

MeshHandle Finish(const std::shared_ptr<Mesh>& m) {
  m->RecalculateBounds();
  return m;
}

/// One lofted part in its bone's space (limbs: rings from above the joint down past the next).
MeshHandle LoftMesh(std::initializer_list<Ring> rings) {
  auto m = std::make_shared<Mesh>();
  Loft(*m, rings);
  return Finish(m);
}

MeshHandle HeadMesh(const HumanoidProportions& p) {
  const float h = p.head;  // chin at y = 0, crown at y = h
  const float s = h / 0.23f;
  auto m = std::make_shared<Mesh>();
  Loft(*m, {{0.0f, 0.062f * s, 0.07f * s, 0.025f * s},
            {0.05f * s, 0.078f * s, 0.092f * s, 0.015f * s},
            {0.12f * s, 0.085f * s, 0.1f * s, 0.01f * s},
            {0.19f * s, 0.08f * s, 0.095f * s, 0.0f},
            {h, 0.045f * s, 0.055f * s, -0.005f * s}});
  // Nose and eyes, so the facing reads at a distance; the eyes stay dark whatever the skin.
  const Vec4 dark(0.08f, 0.07f, 0.07f, 1.0f);
  m->Append(*meshgen::Box(Vec3(0.028f, 0.045f, 0.03f) * s),
            glm::translate(Mat4(1.0f), Vec3(0.0f, 0.095f * s, 0.115f * s)));
  for (float x : {-0.035f, 0.035f})
    m->Append(*meshgen::Box(Vec3(0.022f, 0.016f, 0.01f) * s, dark),
              glm::translate(Mat4(1.0f), Vec3(x * s, 0.128f * s, 0.104f * s)));
  return Finish(m);
}

MeshHandle HairMesh(const HumanoidProportions& p) {
  const float s = p.head / 0.23f;
  auto m = std::make_shared<Mesh>();
  // A cap over the crown and the back of the head, a little larger than the head.
  Loft(*m, {{0.15f * s, 0.086f * s, 0.1f * s, -0.006f * s},
            {0.2f * s, 0.086f * s, 0.101f * s, -0.006f * s},
            {0.245f * s, 0.05f * s, 0.064f * s, -0.01f * s}});
  Loft(*m, {{0.06f * s, 0.07f * s, 0.04f * s, -0.065f * s}, {0.17f * s, 0.087f * s, 0.05f * s, -0.06f * s}});
  return Finish(m);
}

MeshHandle FootMesh(const HumanoidProportions& p) {
  auto m = std::make_shared<Mesh>();
  const float a = p.ankleHeight, len = p.footLength, w = 0.05f * p.bulk;
  const float heel = -0.06f;  // the ankle sits this far in front of the heel's back
  // A shoe from the sole (y = −ankle) to just above the ankle, toe cap lower in front.
  auto box = [&](Vec3 size, Vec3 centre) { m->Append(*meshgen::Box(size), glm::translate(Mat4(1.0f), centre)); };
  box(Vec3(2.0f * w, a + 0.04f, 0.13f), Vec3(0.0f, (0.04f - a) * 0.5f, heel + 0.065f));
  box(Vec3(2.0f * w * 0.95f, a * 0.75f, len * 0.55f), Vec3(0.0f, -a + a * 0.375f, heel + len * 0.7f));
  return Finish(m);
}

MeshHandle HandMesh(const HumanoidProportions& p) {
  auto m = std::make_shared<Mesh>();
  const float l = p.hand;
  // A mitten: palm facing the body (±X) at rest, fingers down.
  m->Append(*meshgen::Box(Vec3(0.032f, l * 0.85f, 0.08f) * Vec3(p.bulk, 1.0f, p.bulk)),
            glm::translate(Mat4(1.0f), Vec3(0.0f, -l * 0.42f, 0.0f)));
  // Thumb, forward of the palm.
  m->Append(*meshgen::Box(Vec3(0.024f, l * 0.38f, 0.024f)),
            glm::translate(Mat4(1.0f), Vec3(0.0f, -l * 0.28f, 0.046f)));
  return Finish(m);
}

bool SameProportions(const HumanoidProportions& a, const HumanoidProportions& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

std::shared_ptr<const HumanoidMeshes> HumanoidMeshes::Build(const HumanoidProportions& p) {
  auto set = std::make_shared<HumanoidMeshes>();
  const float k = p.bulk;
  auto& mesh = set->meshes;
  {
    // Pelvis around the hips joint; the thighs hang from ±hipWidth just below it.
    const float hw = p.hipWidth + 0.075f;
    mesh[Pelvis] = LoftMesh({{-0.11f, hw * k, 0.095f * k}, {0.0f, (hw + 0.005f) * k, 0.1f * k}, {0.08f, (hw - 0.01f) * k, 0.095f * k}});
  }
  {
    const float waist = p.hipWidth + 0.055f;
    mesh[Belly] = LoftMesh({{-0.02f, waist * k, 0.09f * k, 0.005f}, {p.spine + 0.02f, (waist + 0.005f) * k, 0.095f * k, 0.01f}});
  }
  {
    // Waist up to the shoulders, then sloping in to the neck; the arms join at the sides.
    const float c = p.chest, waist = p.hipWidth + 0.06f, shoulders = p.shoulderWidth - 0.015f;
    mesh[Torso] = LoftMesh({{0.0f, waist * k, 0.095f * k, 0.01f},
                            {c * 0.55f, (shoulders - 0.035f) * k, 0.11f * k, 0.015f},
                            {c * 0.82f, shoulders * k, 0.095f * k, 0.0f},
                            {c * 0.97f, (shoulders - 0.07f) * k, 0.075f * k, -0.005f},
                            {c, 0.06f * k, 0.06f * k, -0.01f}});
  }
  mesh[Neck] = LoftMesh({{-0.02f, 0.042f * k, 0.045f * k}, {p.neck + 0.02f, 0.038f * k, 0.042f * k}});
  mesh[Head] = HeadMesh(p);
  mesh[Hair] = HairMesh(p);
  {
    const float u = p.upperArm;
    mesh[UpperArm] = LoftMesh({{0.035f, 0.035f * k, 0.04f * k}, {0.0f, 0.052f * k, 0.055f * k},
                           {-u * 0.4f, 0.055f * k, 0.055f * k}, {-u - 0.02f, 0.042f * k, 0.044f * k}});
  }
  {
    const float l = p.lowerArm;
    mesh[LowerArm] = LoftMesh({{0.03f, 0.038f * k, 0.04f * k}, {-l * 0.3f, 0.043f * k, 0.045f * k},
                           {-l, 0.03f * k, 0.032f * k}});
  }
  mesh[Hand] = HandMesh(p);
  {
    const float u = p.upperLeg;
    mesh[UpperLeg] = LoftMesh({{0.06f, 0.07f * k, 0.075f * k}, {-0.06f, 0.085f * k, 0.088f * k},
                           {-u * 0.6f, 0.07f * k, 0.075f * k}, {-u - 0.02f, 0.055f * k, 0.06f * k}});
  }
  {
    const float l = p.lowerLeg;
    mesh[LowerLeg] = LoftMesh({{0.03f, 0.055f * k, 0.06f * k}, {-l * 0.3f, 0.058f * k, 0.065f * k, -0.01f},
                           {-l + 0.03f, 0.038f * k, 0.042f * k}, {-l, 0.035f * k, 0.04f * k}});
  }
  mesh[Foot] = FootMesh(p);
  return set;
}

std::shared_ptr<const HumanoidMeshes> HumanoidMeshes::For(const HumanoidProportions& p) {
  // A handful of character kinds, so a short list searched in order is enough.
  static std::vector<std::pair<HumanoidProportions, std::shared_ptr<const HumanoidMeshes>>> cache;
  for (const auto& [key, set] : cache)
    if (SameProportions(key, p)) return set;
  cache.emplace_back(p, Build(p));
  return cache.back().second;
}

HumanoidMeshes::Part HumanoidMeshes::PartOf(HumanBone bone) {
  using B = HumanBone;
  switch (bone) {
    case B::Hips: return Pelvis;
    case B::Spine: return Belly;
    case B::Chest: return Torso;
    case B::Neck: return Neck;
    case B::Head: return Head;
    case B::LeftUpperArm:
    case B::RightUpperArm: return UpperArm;
    case B::LeftLowerArm:
    case B::RightLowerArm: return LowerArm;
    case B::LeftHand:
    case B::RightHand: return Hand;
    case B::LeftUpperLeg:
    case B::RightUpperLeg: return UpperLeg;
    case B::LeftLowerLeg:
    case B::RightLowerLeg: return LowerLeg;
    case B::LeftFoot:
    case B::RightFoot: return Foot;
    default: return kPartCount;
  }
}

BodySurface HumanoidMeshes::SurfaceOf(Part part) {
  switch (part) {
    case Pelvis:
    case UpperLeg:
    case LowerLeg: return BodySurface::Trousers;
    case Belly:
    case Torso:
    case UpperArm: return BodySurface::Shirt;
    case Foot: return BodySurface::Shoes;
    case Hair: return BodySurface::Hair;
    default: return BodySurface::Skin;
  }
}

const MaterialHandle& HumanoidMeshes::SurfaceMaterial(BodySurface surface) {
  static const std::array<MaterialHandle, static_cast<size_t>(BodySurface::Count)> materials = [] {
    std::array<MaterialHandle, static_cast<size_t>(BodySurface::Count)> m;
    for (auto& h : m) h = MakeMaterial(Vec4(1.0f));
    return m;
  }();
  return materials[std::min(static_cast<size_t>(surface), materials.size() - 1)];
}

}  // namespace zn
