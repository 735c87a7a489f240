#pragma once
#include <memory>

#include "character/ValueVariables.h"
#include "engine/core/Scene.h"

namespace Zarnet {

class CameraHandler;
class PlayerManager;
class StatesManager;

/// Turns the on-screen controls (or, in desktop mode, mouse and keyboard) into the player
/// character's input and state flags; runs the player start-up and ticks the character.
class InputHandler : public zn::Component {
 public:
  float horizontal = 0, vertical = 0;
  bool aimInput = false, sprintInput = false, shootInput = false, reloadInput = false,
       crouchInput = false, switchInput = false, changeInput = false;
  bool isInit = false;
  float delta = 0;
  bool idle = false;
  float t = 0, r = 0;
  bool alwaysAiming = false;
  bool mouse = false;
  zn::Weak<StatesManager> states;
  zn::Weak<CameraHandler> camHandler;
  std::shared_ptr<PlayerReferences> p_references = std::make_shared<PlayerReferences>();
  zn::Weak<PlayerManager> p_manager;
  bool shootActual = false;
  bool oneShot = false;
  bool canInput = true;

  float Horizontal() const { return horizontal; }
  float Vertical() const { return vertical; }
  /// Start-up: references, character, camera, player manager, in that order.
  void InitInGame();
  /// After a respawn: drops aim, crouch, scope and held buttons.
  void ReInit();

  void OnStart() override { InitInGame(); }
  void OnPhysicsStep() override;
  void OnFrame() override;

 private:
  void ReadButtons();
  void UpdateStates();
  void UpdateAimPosition();
  void SetPunch(bool on);
};

}  // namespace Zarnet
