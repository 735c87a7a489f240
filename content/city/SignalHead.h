#pragma once
// A traffic-light head's three lamps (red, amber, green, top to bottom), one of them lit.
#include <array>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace zn {
class MeshRenderer;
}

namespace zn::content {

/// The lamps of every head drawn as one of four shared meshes (none, red, amber, green lit),
/// so all heads showing the same lamp draw together.
struct SignalLampMeshes {
  std::array<MeshHandle, 4> byLamp;  // index lamp + 1
  MaterialHandle material;           // unlit: a lit lens shines in shade and at night alike
};

/// The lamp meshes in a head's own frame: lenses face +Z, centred on x = 0 at `lampHeights`.
SignalLampMeshes MakeSignalLampMeshes();

/// On a light post. Lamp 0 red, 1 amber, 2 green, −1 all dark. The object also answers the
/// message "SetLamp" with the lamp number as its argument.
class SignalHead : public Component {
 public:
  enum Lamp { kDark = -1, kRed = 0, kAmber = 1, kGreen = 2 };
  SignalHead(const SignalLampMeshes& meshes, MeshRenderer& lamps) : meshes_(&meshes), lamps_(&lamps) {}
  void OnCreate() override;
  /// Lights `lamp` (−1–2; anything else is dark) and darkens the other two; takes effect on
  /// the next drawn frame.
  void SetLamp(int lamp);
  int lamp() const { return lamp_; }

 private:
  const SignalLampMeshes* meshes_;
  MeshRenderer* lamps_;
  int lamp_ = kDark;
};

}  // namespace zn::content
