#pragma once
#include "engine/core/Component.h"

namespace zn {
class Label;
class UiImage;
}  // namespace zn

namespace Zarnet {

class AIVehicle;

/// The driving panel's dashboard: speed, gear and the rev needle of the vehicle in
/// AIVehicleComponent (the ridden car; nothing is shown while it is unset).
class GameUI : public zn::Component {
 public:
  struct VehicleUI {
    zn::Weak<zn::UiImage> tachometerNeedle, barShiftGUI;
    zn::Weak<zn::Label> speedText, gearText;
  };
  VehicleUI vehicleUI;
  int gearst = 0;
  float thisAngle = -150.0f;
  zn::Weak<AIVehicle> AIVehicleComponent;

  void OnFrame() override;
  /// The needle angle for engine revolutions: clamp(rpm / 20 − 175, −180, 90) degrees.
  static float NeedleAngle(float rpm);
};

}  // namespace Zarnet
