#pragma once
// A car hidden in a corner of the city: getting into it makes it the player's, selectable in
// the garage; once owned it is no longer found in the city.
#include <string>

#include "engine/core/Component.h"

namespace Zarnet {

class HideVehicle : public zn::Component {
 public:
  /// The stored flag of car `carId`: "Car" + id + "Open".
  static std::string OpenKey(int carId);

  /// Hides the car when the player already owns it; shows its minimap icon otherwise.
  void OnStart() override;
  /// Marks the car owned and shows "Unlock the car" for 2 s (called when the player is seated).
  void UnlockCar();
  /// Waits for the end of the frame, then adds the car to the minimap with the car icon.
  zn::Routine Minimap();
  /// carId of the CarLocked among the car's children; -1 without one.
  int carId() const;
};

}  // namespace Zarnet
