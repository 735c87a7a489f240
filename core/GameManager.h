#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace Zarnet {

class CameraHandler;

/// The city scene's manager: static drive inputs and mode flags, the get-in/out cool-down,
/// the queue of kill rewards shown as floating labels, HUD panel switching, teleports.
class GameManager : public zn::Component {
 public:
  /// This scene's game manager (see engine/core/SceneManager.h).
  static zn::SceneInstance<GameManager> instance;
  // Written by the on-screen driving controls, read by the vehicles.
  static float accelFwd, accelBack, steerAmount;
  static bool shift, brake, driving, helicFlying, tank;

  zn::Weak<CameraHandler> playerCamera;
  int maxZombie = 8;
  int maxVehicle = 4;
  int currentZombie = 0;
  zn::Weak<zn::GameObject> player;
  float drivingTimer = 0.0f;
  zn::Weak<zn::GameObject> TPS_UI, Car_UI, Tank_UI, BorderMap, HealthBar;
  zn::Weak<zn::GameObject> helpPanel, stopPanel;
  /// Highlight frames moved onto the current tab / shop item by CurrentIcon.
  zn::Weak<zn::GameObject> tipsTarget, itemsTarget;
  std::vector<zn::Weak<zn::GameObject>> points;
  bool canCheckObstcl = true;
  bool needDestroyBody = false;
  float delay = 2.0f;
  std::vector<int> scores;
  float scoreTimer = 0.0f;
  /// Called to show one score label (the HUD sets it); may be empty.
  std::function<void(int score, float seconds)> showScorePopup;
  /// Called when a score arrives (the combo display); may be empty.
  std::function<void(int score)> comboNewValue;
  /// Called by ReInit to release the on-screen sticks without events; may be empty.
  std::function<void()> releaseJoysticks;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnRemove() override;

  void VehicleAccelForward(float amount) { accelFwd = amount; }
  void VehicleAccelBack(float amount) { accelBack = amount; }
  void VehicleSteer(float amount) { steerAmount = amount; }
  void VehicleHandBrake(bool b) { brake = b; }
  void VehicleShift(bool b) { shift = b; }
  /// Sets a mode flag when the cool-down is over (0/1 driving, 2/3 helicopter, 4/5 tank).
  void GetInOut(int value);
  /// Queues a kill reward; shown and credited at most one per 0.1 s.
  void ListScore(int score);
  /// Shows one reward label and credits the money silently.
  void ShowScore(int score);
  /// The label text of a reward: " + 1000$".
  static std::string ScoreText(int score);
  void TooManyZombie() { needDestroyBody = currentZombie > maxZombie; }
  void OffGUI();
  void ReInit();
  /// Moves the player and the camera rig to the named object's pose; false when not found.
  bool TeleportPlayer(const std::string& point);
  void TeleportPlayer(zn::Transform& point);
  /// Makes the tips (or items) highlight a child of `tr` that fills it at scale 1.
  void CurrentIcon(bool tips, zn::Transform& tr);
  /// Activates the help panel after 2 s.
  void StartHelpPanel();
  /// Resets the static inputs and flags (start of the city scene).
  static void ResetStatics();

 private:
  zn::Routine HelpPanelIE();
};

}  // namespace Zarnet
