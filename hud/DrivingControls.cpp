/*
 * Polls the input system and passes pedal, steering, hand brake and boost values to the game
 * manager. Getting in or out is handled first, and the frame ends early unless the player is
 * seated; lights and horn act on the vehicle directly. driving_ remembers that inputs were sent,
 * so leaving the seat releases them once.
 */
#include "hud/DrivingControls.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/DriveVehicle.h"

namespace Zarnet {

void DrivingControls::OnFrame() {
  auto* in = scene().Service<zn::InputSystem>();
  auto* gm = scene().Service<GameManager>();
  DriveVehicle* dv = drive.get();
  if (!in || !gm || !dv) return;
  // Sampled before any GetInOut call and not refreshed, so the rest of this frame works with the
  // earlier state.
  bool seated = dv->gettingOnCar && dv->playerCarStatus == PlayerCarStatus::Sit && GameManager::driving;
  if (in->GetButtonDown("GetInOut")) {
    if (seated) {
      gm->GetInOut(1);
    } else if (!dv->gettingOnCar) {
      zn::GameObject* b = dv->getInVehicle.get();
      if (b && b->activeInHierarchy()) gm->GetInOut(0);
    }
  }
  if (!seated) {
    if (driving_) {
      // Let go of everything once the ride ends, so the next car starts at rest.
      gm->VehicleAccelForward(0.0f);
      gm->VehicleAccelBack(0.0f);
      gm->VehicleSteer(0.0f);
      gm->VehicleHandBrake(false);
      gm->VehicleShift(false);
      driving_ = false;
    }
    return;
  }
  driving_ = true;
  float gas = in->GetButton("Gas") ? 1.0f : in->GetAxis("Accelerator");
  float brake = in->GetButton("Brake") ? 1.0f : in->GetAxis("BrakePedal");
  gm->VehicleAccelForward(gas > triggerDeadZone ? std::min(gas, 1.0f) : 0.0f);
  // Braking is sent as a negative value: a trigger at 0.5 gives -0.5, one at 0.04 gives 0 with the
  // default dead zone.
  gm->VehicleAccelBack(brake > triggerDeadZone ? -std::min(brake, 1.0f) : 0.0f);
  float steer = (in->GetButton("SteerRight") ? 1.0f : 0.0f) - (in->GetButton("SteerLeft") ? 1.0f : 0.0f);
  gm->VehicleSteer(steer);
  gm->VehicleHandBrake(in->GetButton("HandBrake"));
  gm->VehicleShift(in->GetButton("Boost"));
  if (in->GetButtonDown("Lights")) dv->Light();
  if (AIVehicle* ai = dv->m_AIVehicle.get())
    if (zn::AudioSource* horn = ai->horn.get()) {
      bool held = in->GetButton("Horn");
      // Testing isPlaying keeps a held button from calling Play again while the horn sounds.
      if (held && !horn->isPlaying()) horn->Play();
      if (!held && horn->isPlaying()) horn->Stop();
    }
}

}  // namespace Zarnet
