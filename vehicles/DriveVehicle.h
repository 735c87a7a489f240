#pragma once
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/QueryTypes.h"
#include "vehicles/VehicleEnums.h"

namespace zn {
class Animator;
class CarFollowCamera;
class CarPhysicsController;
class UiImage;
}  // namespace zn

namespace Zarnet {

class AIVehicle;
class CameraHandler;
class GameUI;
class CarComponents;
class StatesManager;

/// On the player: the get-in button near a car's "HandleTrigger", the black-screen transition
/// that seats the player and hands the car to the car-physics package, the reverse transition,
/// instant exit and entry, the headlight toggle and the distance driven ("DistTravel").
class DriveVehicle : public zn::Component {
 public:
  /// Fade rate of the black panel (alpha per second), the alpha at which the switch happens and
  /// the alpha the fade turns at.
  static constexpr float kFadeRate = 2.0f;
  static constexpr float kSwitchAlpha = 1.0f;
  static constexpr float kTurnAlpha = 1.3f;
  /// Metres between saves of the distance driven.
  static constexpr float kSaveStep = 50.0f;

  zn::Weak<StatesManager> states;
  zn::Weak<CameraHandler> playerCamera;
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
  PlayerHeliStatus playerHeliStatus = PlayerHeliStatus::Idle;
  PlayerTankStatus playerTankStatus = PlayerTankStatus::Idle;
  bool gettingOnCar = false, gettingOnBike = false;
  zn::Weak<zn::Animator> m_Animator;
  zn::Weak<CarComponents> carComponents;
  zn::Weak<AIVehicle> m_AIVehicle;
  zn::Weak<zn::CarPhysicsController> m_CarControl;
  zn::Weak<zn::GameObject> handleTrigger, sitPoint;
  /// Raised with true when the player is seated and false when put out.
  zn::Event<bool> inOutEvent;
  bool gettingIntoOut = false;
  float blackTime = 0.0f;
  zn::Vec4 black{0.0f, 0.0f, 0.0f, 1.0f};
  zn::Weak<zn::UiImage> blackPanel;
  /// The on-screen get-in button (shown inside a handle trigger).
  zn::Weak<zn::GameObject> getInVehicle;
  /// The package's follow camera.
  zn::Weak<zn::CarFollowCamera> carCamera;
  /// The driving panel's dashboard; shows the ridden car while seated.
  zn::Weak<GameUI> dashboard;
  float distanceTravelled = 0.0f, lastSaveDist = 0.0f;
  zn::Vec3 lastPosition{0.0f};
  /// Layers that block an exit point (sphere of radius 1, 1 m above it; triggers ignored): the
  /// world, characters, other vehicles and street furniture (14).
  zn::LayerMask exitBlockMask = zn::LayerBit(0) | zn::LayerBit(9) | zn::LayerBit(14);
  /// Called with kilometres when a save step is reached (the distance leaderboard); may be empty.
  std::function<void(float km)> reportDistance;

  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnTriggerStay(zn::Collider& other) override;
  void OnTriggerExit(zn::Collider& other) override;

  /// One step of the car sequence; called each frame while gettingOnCar.
  void GetinCar();
  /// Instant exit onto the first exit point (death, mission ends, water).
  void FastOut();
  /// Instant entry; vehicle 0 = car (others only switch the on-foot controls off).
  void FastIn(int vehicle, zn::GameObject* vehObject);
  /// Reset after death or a refused mission.
  void Init();
  /// Toggles every headlight of the current car.
  void Light();
  void DeathInCar();
  /// Switches the on-foot character on (true) or off.
  void ComponentsStatus(bool active);
  /// Which exit the player would leave by now: 0, 1 or 2 (first free; 0 when all are blocked).
  int ChooseExit() const;
  /// The car the player is in or entering, or nullptr.
  zn::GameObject* currentCar() const;

 private:
  bool TakeCar(zn::GameObject& root);
  void SeatPlayer();
  void PutOut();
  void CarPhysicsCam(bool on, zn::GameObject* car);
  void MainCamera(bool on);
  void SetPanels(bool driving);
  void ShowButton(bool on);
  void TrackDistance();
  void WatchHealth(bool on);
  bool seatedThisRide_ = false;
  bool inTrigger_ = false;
  uint32_t hpToken_ = 0;
  zn::Weak<AIVehicle> hpWatched_;
  bool putOutThisRide_ = false;
};

}  // namespace Zarnet
