#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {
class UiImage;
}

namespace Zarnet {

/// The health bar of the vehicle the player rides: green above 70 %, yellow above 33 %,
/// red and breathing (scale 1 … 1.15, on real time) at 33 % and below.
class VehicleHPGUI : public zn::Component {
 public:
  static VehicleHPGUI* _instance;
  /// The single instance (found in the scene on first use).
  static VehicleHPGUI* Instance(zn::Scene& scene);

  /// The bar's fill; its parent's parent is the panel that pulses.
  zn::Weak<zn::UiImage> imageHP;
  zn::Vec4 green{0.3f, 0.85f, 0.3f, 1}, yellow{0.95f, 0.8f, 0.2f, 1}, red{0.9f, 0.15f, 0.1f, 1};
  /// Pulse speed, scale units per real second.
  float speedScale = 1.0f;
  bool scale = false;
  bool down = false;

  void OnCreate() override { _instance = this; }
  void OnRemove() override;
  void OnFrame() override;
  /// The ridden vehicle's health share changed: 0 … 1.
  void ChangeHP(float hp);

 private:
  zn::Transform* Panel() const;
};

}  // namespace Zarnet
