/*
 * Builds four lamp meshes that differ only in which lens has its lit colour, and switches a head
 * between them by swapping the mesh on its renderer, so a lamp change rebuilds no geometry.
 */
#include "content/city/SignalHead.h"

#include "content/city/CityMeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace zn::content {

SignalLampMeshes MakeSignalLampMeshes() {
  // Dark lenses read as coloured glass; a lit one is its colour at full strength.
  const Vec3 lit[3] = {{1.0f, 0.16f, 0.10f}, {1.0f, 0.72f, 0.12f}, {0.20f, 1.0f, 0.45f}};
  const Vec3 dark[3] = {{0.24f, 0.06f, 0.05f}, {0.24f, 0.18f, 0.04f}, {0.04f, 0.20f, 0.08f}};
  SignalLampMeshes out;
  for (int state = 0; state < 4; ++state) {
    out.byLamp[static_cast<size_t>(state)] = std::make_shared<Mesh>();
    MeshBuilder m(*out.byLamp[static_cast<size_t>(state)]);
    for (int k = 0; k < 3; ++k) {
      const float y = 5.0f - 0.4f * static_cast<float>(k), z = 0.15f, r = 0.13f;
      // State 0 matches no k, so all three lenses stay dark; state 2 lights k = 1, amber.
      const Vec3 c = state - 1 == k ? lit[k] : dark[k];
      m.Quad({r, y - r, z}, {r, y + r, z}, {-r, y + r, z}, {-r, y - r, z}, c);  // facing +Z
    }
  }
  out.material = MakeMaterial(Vec4(1.0f));
  out.material->unlit = true;
  return out;
}

void SignalHead::OnCreate() {
  RegisterOperation("SetLamp", [this](const Arg& a) { SetLamp(a.AsInt(kDark)); });
  SetLamp(lamp_);
}

void SignalHead::SetLamp(int lamp) {
  // Anything out of range becomes kDark, which keeps the index lamp_ + 1 within 0–3.
  lamp_ = lamp >= kRed && lamp <= kGreen ? lamp : kDark;
  lamps_->mesh = meshes_->byLamp[static_cast<size_t>(lamp_ + 1)];
}

}  // namespace zn::content
