#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

class DriveVehicle;

/// Turns the driving controls into the game manager's drive inputs: the driving panel's
/// on-screen buttons ("Gas", "Brake", "SteerLeft", "SteerRight", "HandBrake", "Boost",
/// "Lights", "Horn", "GetInOut"), the keys and the gamepad (triggers as pedals). Keys and the
/// left stick steer and pedal through "Horizontal"/"Vertical", which the car reads itself.
/// "GetInOut" asks to get in only while the get-in button is shown, and to get out only
/// while seated.
class DrivingControls : public zn::Component {
 public:
  zn::Weak<DriveVehicle> drive;
  /// Pedal travel below which a trigger counts as released.
  float triggerDeadZone = 0.05f;

  void OnFrame() override;

 private:
  bool driving_ = false;
};

}  // namespace Zarnet
