/*
 * Keeps the lamp state of the traffic-light heads and shows it by recolouring vertices in the
 * tiles' shared meshes. EmitSignalLenses appends dark lenses and records where they start; the
 * constructor then gives each arm of a lit junction a slot in one flat array and fills the slots
 * from those records, so emitting comes first. SetLamp and lamp find their slot through Index,
 * which answers −1 for an unknown head.
 */
#include "content/city/CitySignals.h"

#include <cmath>

#include "content/city/CityMeshBuilder.h"
#include "content/city/CityTiles.h"

namespace zn::content {
namespace {

// SetLamp steps through the mesh by this number, so it must match what one Quad call appends.
constexpr int kVerticesPerLens = 4;
// A dark lens reads as coloured glass; a lit one is its colour at full strength.
const Vec3 kLit[3] = {{1.0f, 0.16f, 0.10f}, {1.0f, 0.72f, 0.12f}, {0.20f, 1.0f, 0.45f}};
const Vec3 kDarkLens[3] = {{0.24f, 0.06f, 0.05f}, {0.24f, 0.18f, 0.04f}, {0.04f, 0.20f, 0.08f}};

}  // namespace

void EmitSignalLenses(const JunctionArm& arm, int junction, int armIndex, CityTile& tile) {
  // Rounding snaps the axes to exactly −1, 0 or 1, which suits yaws in quarter turns: 90 degrees
  // gives forward (1, 0, 0) and right (0, 0, −1).
  const float s = std::round(std::sin(arm.lightYaw * kDeg2Rad)), c = std::round(std::cos(arm.lightYaw * kDeg2Rad));
  const Vec3 forward{s, 0, c}, right{c, 0, -s};
  auto at = [&](float x, float y, float z) { return arm.lightPost + right * x + kUp * y + forward * z; };
  // Recorded before the quads are added, while the vertex count is still the index of the first
  // lens vertex.
  tile.signalHeads.push_back({junction, armIndex, static_cast<uint32_t>(tile.signals->vertices.size())});
  MeshBuilder m(*tile.signals);
  for (int k = 0; k < 3; ++k) {
    // Just in front of the head's box (0.14 m deep), 0.4 m apart.
    const float y = 5.0f - 0.4f * static_cast<float>(k), z = 0.15f, r = 0.13f;
    m.Quad(at(r, y - r, z), at(r, y + r, z), at(-r, y + r, z), at(-r, y - r, z), kDarkLens[k]);
  }
}

CitySignals::CitySignals(const CityLayout& layout, CityTiles& tiles) {
  // Example: junctions with 4 lit arms, no lights and 3 lit arms get first heads 0, −1 and 4, so
  // arm 1 of the last one is head 5.
  firstHead_.assign(layout.junctions.size(), -1);
  armCount_.assign(layout.junctions.size(), 0);
  for (size_t j = 0; j < layout.junctions.size(); ++j) {
    const Junction& junction = layout.junctions[j];
    if (!junction.lights) continue;
    firstHead_[j] = static_cast<int>(heads_.size());
    armCount_[j] = static_cast<int>(junction.arms.size());
    heads_.resize(heads_.size() + junction.arms.size());
  }
  for (CityTile& t : tiles.tiles())
    for (const SignalLenses& s : t.signalHeads) {
      const int i = Index(s.junction, s.arm);
      if (i < 0) continue;
      heads_[static_cast<size_t>(i)].mesh = t.signals;
      heads_[static_cast<size_t>(i)].firstVertex = s.firstVertex;
    }
  // Runs after the meshes are attached, because a head without one stores its lamp but recolours
  // nothing.
  for (size_t j = 0; j < layout.junctions.size(); ++j)
    for (int a = 0; a < armCount_[j]; ++a)
      SetLamp(static_cast<int>(j), a, layout.junctions[j].arms[static_cast<size_t>(a)].phase == 0 ? kGreen : kRed);
}

int CitySignals::Index(int junction, int arm) const {
  if (junction < 0 || junction >= static_cast<int>(firstHead_.size())) return -1;
  const size_t j = static_cast<size_t>(junction);
  if (firstHead_[j] < 0 || arm < 0 || arm >= armCount_[j]) return -1;
  return firstHead_[j] + arm;
}

void CitySignals::SetLamp(int junction, int arm, int lamp) {
  const int i = Index(junction, arm);
  if (i < 0) return;
  Head& h = heads_[static_cast<size_t>(i)];
  const int next = lamp >= kRed && lamp <= kGreen ? lamp : kDark;
  if (next == h.lamp) return;  // the lenses already show it (all dark as built)
  h.lamp = next;
  if (!h.mesh) return;
  for (int k = 0; k < 3; ++k) {
    const Vec4 color(k == next ? kLit[k] : kDarkLens[k], 1.0f);
    for (int v = 0; v < kVerticesPerLens; ++v)
      h.mesh->vertices[h.firstVertex + static_cast<uint32_t>(k * kVerticesPerLens + v)].color = color;
  }
  // One step per change marks the mesh as altered for whoever compares versions.
  ++h.mesh->version;
}

int CitySignals::lamp(int junction, int arm) const {
  const int i = Index(junction, arm);
  return i < 0 ? kDark : heads_[static_cast<size_t>(i)].lamp;
}

}  // namespace zn::content
