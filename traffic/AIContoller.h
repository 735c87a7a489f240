#pragma once
// The traffic status overlay: traffic and pedestrian counts against their limits and the
// frame rate, as three text lines in the top-left corner of a debug view.
#include <array>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/core/Component.h"

namespace zn {
class Label;
}

namespace Zarnet {

class CameraHandler;

class AIContoller : public zn::Component {
 public:
  /// This scene's overlay (see engine/core/SceneManager.h).
  static zn::SceneInstance<AIContoller> manager;

  bool showStatus = true;
  int maxVehicles = 8;
  int maxHumans = 8;
  /// The vehicle camera and the third-person camera rig.
  zn::Weak<zn::GameObject> vehicleCamera;
  zn::Weak<CameraHandler> playerCamera;
  /// Template names the traffic and pedestrian spawners place.
  std::vector<std::string> vehicleTemplates, humanTemplates;
  int currentVehicles = 0;
  int currentHumans = 0;
  /// The player camera's object.
  zn::Weak<zn::GameObject> player;
  int frameCount = 0;
  float dt = 0.0f;
  float fps = 0.0f;
  /// Frame-rate refreshes per second.
  float updateRate = 10.0f;
  /// The three lines (vehicles at y 30, humans at y 60, frame rate at y 100), set by the
  /// scene that shows the overlay; empty lines are skipped.
  std::array<zn::Weak<zn::Label>, 3> lines;

  void OnCreate() override;
  void OnRemove() override;
  /// Measures the frame rate and writes the lines while showStatus is set.
  void OnFrame() override;
  /// The three line texts as they are shown now.
  std::string VehiclesText() const;
  std::string HumansText() const;
  std::string FpsText() const;

 private:
  void Write(size_t line, const char* text);
  char buffer_[64] = {};
};

}  // namespace Zarnet
