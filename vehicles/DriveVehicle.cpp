/*
 * Runs the player's ride as a state machine. Contact with a handle trigger shows the button, and
 * once GameManager::driving is true TakeCar stores the car and sets gettingOnCar. From then on
 * OnFrame steps GetinCar, which fades to black, calls SeatPlayer, fades back and waits; when
 * driving turns false it fades again, calls PutOut and finally drops the car. FastIn and FastOut
 * make the same switch in one call. These paths share blackTime, the status and weak car
 * references that may turn null during the ride.
 */
#include "vehicles/DriveVehicle.h"

#include <algorithm>

#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/packages/CarFollowCamera.h"
#include "engine/packages/CarPhysicsController.h"
#include "engine/packages/CarPhysicsManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "hud/GameUI.h"
#include "hud/Minimap.h"
#include "hud/VehicleHPGUI.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/HideVehicle.h"
#include "vehicles/VehicleControl.h"

namespace Zarnet {

namespace {
const char* const kDistKey = "DistTravel";
}

void DriveVehicle::OnCreate() {
  if (!states) states = gameObject().GetComponent<StatesManager>();
  if (!m_Animator) m_Animator = gameObject().GetComponentInChildren<zn::Animator>();
  if (auto* prefs = scene().Service<zn::PrefsStore>()) {
    // Both start equal, so the first save comes after 50 m of new driving: a stored 200 leads to
    // the next save at 250.
    distanceTravelled = lastSaveDist = prefs->GetFloat(kDistKey, 0.0f);
  }
}

zn::GameObject* DriveVehicle::currentCar() const {
  CarComponents* cc = carComponents.get();
  return cc ? &cc->gameObject() : nullptr;
}

void DriveVehicle::ShowButton(bool on) {
  if (zn::GameObject* b = getInVehicle.get())
    if (b->activeSelf() != on) b->SetActive(on);
}

void DriveVehicle::OnPhysicsStep() {
  // A step without any handle-trigger contact hides the button: also when the trigger went
  // away without an exit (its car was removed or switched off while the player stood in it).
  if (!inTrigger_ && !gettingOnCar) ShowButton(false);
  inTrigger_ = false;
}

void DriveVehicle::OnTriggerStay(zn::Collider& other) {
  if (other.gameObject().tag() != "HandleTrigger") return;
  inTrigger_ = true;
  if (gettingOnCar) return;  // already taken: the button stays hidden during the ride
  ShowButton(true);
  // Contact alone only offers the button; the car is taken on the first contact that finds driving
  // true.
  if (!GameManager::driving) return;
  if (TakeCar(other.gameObject().transform().root().gameObject())) ShowButton(false);
}

void DriveVehicle::OnTriggerExit(zn::Collider& other) {
  if (other.gameObject().tag() == "HandleTrigger") ShowButton(false);
}

// The checks come before the first write, so a refused car leaves the present references
// untouched. A car needs a first exit and a first seat, which FastIn then uses without testing,
// and must not be dead.
bool DriveVehicle::TakeCar(zn::GameObject& root) {
  auto* cc = root.GetComponent<CarComponents>();
  if (!cc || cc->outs.empty() || cc->sitPoint.empty() || !cc->outs[0] || !cc->sitPoint[0]) return false;
  auto* ai = root.GetComponent<AIVehicle>();
  if (ai && ai->dead) return false;
  carComponents = cc;
  m_AIVehicle = ai;
  m_CarControl = root.GetComponent<zn::CarPhysicsController>();
  handleTrigger = cc->outs[0];
  sitPoint = cc->sitPoint[0];
  WatchHealth(true);
  if (ai) ai->RefreshGUIHP();
  gettingOnCar = true;
  gettingOnBike = false;
  lastPosition = transform().position();
  seatedThisRide_ = putOutThisRide_ = false;
  return true;
}

// Drops the former subscription first, so repeated calls leave at most one. hpWatched_ remembers
// that car separately because TakeCar has already overwritten m_AIVehicle when it calls here. The
// callback holds the health bar weakly and does nothing once the bar is gone.
void DriveVehicle::WatchHealth(bool on) {
  if (AIVehicle* old = hpWatched_.get()) old->ChangeEvent.Unsubscribe(hpToken_);
  hpWatched_.reset();
  if (!on) return;
  AIVehicle* ai = m_AIVehicle.get();
  VehicleHPGUI* hp = VehicleHPGUI::Instance(scene());
  if (!ai || !hp) return;
  zn::Weak<VehicleHPGUI> weak = hp;
  hpToken_ = ai->ChangeEvent.Subscribe([weak](float share) {
    if (VehicleHPGUI* h = weak.get()) h->ChangeHP(share);
  });
  hpWatched_ = ai;
}

void DriveVehicle::OnFrame() {
  if (gettingOnCar) GetinCar();
  if (gettingIntoOut) {
    gettingIntoOut = false;
    if (AIVehicle* ai = m_AIVehicle.get(); ai && ai->dead) DeathInCar();
  }
  // GetinCar has run by now, so the jumps to the seat and the exit have already reset
  // lastPosition, and the frame that ends the ride adds nothing.
  if (gettingOnCar || gettingOnBike) TrackDistance();
}

void DriveVehicle::TrackDistance() {
  zn::Vec3 p = transform().position();
  float d = zn::Distance(p, lastPosition);
  lastPosition = p;
  distanceTravelled += d;
  zn::GameStats* gs = scene().Service<zn::GameStats>();
  if (gs && playerCarStatus == PlayerCarStatus::Sit) {
    gs->Add("distance_driven_m", d);
    gs->Add("in_car_frames");
    if (AIVehicle* ai = m_AIVehicle.get())
      if (ai->vehicleSpeed > gs->Get("top_speed")) gs->Set("top_speed", ai->vehicleSpeed);
  }
  // One frame can cross several steps, hence the loop. With lastSaveDist at 100 and 210 m
  // travelled it saves 150 and 200, reports 0.15 and 0.2 km, and leaves 10 m unsaved until the
  // next step.
  while (distanceTravelled - lastSaveDist >= kSaveStep) {
    lastSaveDist += kSaveStep;
    if (reportDistance) reportDistance(lastSaveDist / 1000.0f);
    if (auto* prefs = scene().Service<zn::PrefsStore>()) prefs->SetFloat(kDistKey, lastSaveDist);
  }
}

void DriveVehicle::GetinCar() {
  zn::UiImage* panel = blackPanel.get();
  // The alpha shown is the same blackTime the tests below read, so the switch happens in a frame
  // whose panel is already opaque.
  if (panel) panel->color = zn::Vec4(black.x, black.y, black.z, blackTime);
  const float step = kFadeRate * time().deltaTime;
  auto setPanel = [panel](bool on) {
    if (panel && panel->gameObject().activeSelf() != on) panel->gameObject().SetActive(on);
  };
  zn::Camera* main = nullptr;
  if (CameraHandler* ch = playerCamera.get()) main = ch->mainCamera.get();
  // The main camera tells whether the player is on foot. Without one the two ride flags decide: on
  // foot before SeatPlayer and after PutOut, in the car between them.
  bool mainOn = main ? main->enabled() : !seatedThisRide_ || putOutThisRide_;
  switch (playerCarStatus) {
    case PlayerCarStatus::Idle:
      setPanel(true);
      // At 2 per second the switch comes after about 0.5 s and the turn after about 0.65 s. The
      // switch is tested first: if a long frame jumps from 0.9 to 1.4, both happen in one pass and
      // the player is still seated before the fade turns.
      if (blackTime >= kSwitchAlpha && mainOn && !seatedThisRide_) SeatPlayer();
      if (blackTime >= kTurnAlpha) playerCarStatus = PlayerCarStatus::Sit;
      blackTime += step;
      break;
    case PlayerCarStatus::Sit:
      // A request to leave during the fade back waits here until the screen is clear.
      if (blackTime <= 0.0f) {
        setPanel(false);
        if (!GameManager::driving) {
          blackTime = 0.0f;
          playerCarStatus = PlayerCarStatus::OutCar;
        }
      } else {
        blackTime -= step;
      }
      break;
    case PlayerCarStatus::OutCar:
      setPanel(true);
      if (blackTime >= kSwitchAlpha && !mainOn && !putOutThisRide_) PutOut();
      if (blackTime >= kTurnAlpha) playerCarStatus = PlayerCarStatus::CloseDoor;
      blackTime += step;
      break;
    case PlayerCarStatus::CloseDoor:
      // gettingOnCar stays true until the fade has ended, which keeps OnTriggerStay from taking
      // another car in the meantime.
      if (blackTime <= 0.0f) {
        m_AIVehicle.reset();
        carComponents.reset();
        m_CarControl.reset();
        gettingOnCar = false;
        blackTime = 0.0f;
        setPanel(false);
        playerCarStatus = PlayerCarStatus::Idle;
      } else {
        blackTime -= step;
      }
      break;
    default:
      break;
  }
}

void DriveVehicle::MainCamera(bool on) {
  CameraHandler* ch = playerCamera.get();
  if (!ch) return;
  if (zn::Camera* c = ch->mainCamera.get()) {
    c->SetEnabled(on);
    if (auto* l = c->gameObject().GetComponent<zn::AudioListener>()) l->SetEnabled(on);
  }
}

void DriveVehicle::CarPhysicsCam(bool on, zn::GameObject* car) {
  zn::CarFollowCamera* cam = carCamera.get();
  if (!cam)
    if (auto* m = scene().Service<zn::CarPhysicsManager>()) cam = m->followCamera.get();
  if (!cam) return;
  Minimap::isCarPhysicsCam = on;
  if (Minimap* map = Minimap::inst) map->carPhysicsCam = on ? &cam->gameObject() : nullptr;
  // Releasing the camera passes no car, so the last framing stays. A car distance of 5 becomes 6.5
  // here, and a height of 1 becomes 2.3.
  if (CarComponents* cc = car ? car->GetComponent<CarComponents>() : nullptr) {
    // The car's own view settings, pushed out to the package camera's framing.
    cam->distance = cc->cameraViewSetting.distance + 1.5f;
    cam->height = cc->cameraViewSetting.height + 1.3f;
  }
  cam->target = on ? car : nullptr;
  cam->SetRendering(on);
  if (on) cam->Snap();
}

void DriveVehicle::SetPanels(bool driving) {
  GameManager* gm = scene().Service<GameManager>();
  if (!gm) return;
  if (zn::GameObject* t = gm->TPS_UI.get()) t->SetActive(!driving);
  if (zn::GameObject* c = gm->Car_UI.get()) c->SetActive(driving);
}

void DriveVehicle::SeatPlayer() {
  // Set before the checks, so a seat or car that has vanished is not tried again every frame.
  seatedThisRide_ = true;
  zn::GameObject* seat = sitPoint.get();
  zn::GameObject* car = currentCar();
  if (!seat || !car) return;
  // The body turns kinematic and its collider goes off before parenting, so physics cannot push
  // the player off the seat or against the car.
  ComponentsStatus(false);
  transform().SetParent(&seat->transform());
  if (zn::Animator* a = m_Animator.get()) {
    a->SetBool("DriveCar", true);
    a->SetFloat("CarStatus", 4.0f);
    a->CrossFade("Drive Car", 0.0f, -1, 0.0f);
  }
  transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
  lastPosition = transform().position();  // the step to the seat is not driven distance
  SetPanels(true);
  MainCamera(false);
  CarPhysicsCam(true, car);
  if (zn::CarPhysicsController* pc = m_CarControl.get()) {
    pc->canControl = true;
    pc->StartEngine();
    pc->SetDrivingAids(true);
    if (auto* m = scene().Service<zn::CarPhysicsManager>()) m->SetActivePlayerVehicle(pc);
  }
  if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::Player;
  if (GameUI* d = dashboard.get()) d->AIVehicleComponent = m_AIVehicle;
  // A car found hidden in the city becomes the player's.
  if (HideVehicle* hidden = car->GetComponent<HideVehicle>()) hidden->UnlockCar();
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("cars_entered");
  inOutEvent.Invoke(true);
}

// Tries up to three exits in order, skipping missing ones: with exit 0 walled in, 1 missing and 2
// free it returns 2. Index 0 is also the answer when there is no car, physics world or mask, so
// the caller must still check that this exit exists.
int DriveVehicle::ChooseExit() const {
  CarComponents* cc = carComponents.get();
  if (!cc || cc->outs.empty()) return 0;
  zn::PhysicsWorld* world = scene().Service<zn::PhysicsWorld>();
  if (!world || exitBlockMask == 0) return 0;
  zn::GameObject* car = &cc->gameObject();
  int n = std::min<int>(3, static_cast<int>(cc->outs.size()));
  for (int i = 0; i < n; ++i) {
    zn::GameObject* exit = cc->outs[static_cast<size_t>(i)].get();
    if (!exit) continue;
    std::array<zn::Collider*, 16> hits{};
    int count = world->OverlapSphere(exit->transform().position() + zn::Vec3(0, 1, 0), 1.0f, hits.data(),
                                     static_cast<int>(hits.size()), exitBlockMask, zn::QueryTriggers::Ignore);
    bool blocked = false;
    for (int k = 0; k < count && !blocked; ++k) {
      zn::GameObject& o = hits[static_cast<size_t>(k)]->gameObject();
      blocked = &o.transform().root().gameObject() != car && &o != &gameObject();
    }
    if (!blocked) return i;
  }
  return 0;
}

// Undoes SeatPlayer behind the black panel but does not stop the engine, as FastOut does. The car
// references stay set, since GetinCar drops them in CloseDoor.
void DriveVehicle::PutOut() {
  putOutThisRide_ = true;
  WatchHealth(false);
  if (GameUI* d = dashboard.get()) d->AIVehicleComponent.reset();
  MainCamera(true);
  CarPhysicsCam(false, nullptr);
  if (zn::CarPhysicsController* pc = m_CarControl.get()) {
    pc->canControl = false;
    pc->SetDrivingAids(false);
  }
  if (auto* m = scene().Service<zn::CarPhysicsManager>()) m->SetActivePlayerVehicle(nullptr);
  SetPanels(false);
  // Chosen before the player is detached: until then the player's colliders share the car's root
  // and cannot count as blocking an exit.
  int exitIndex = ChooseExit();
  transform().SetParent(nullptr);
  ComponentsStatus(true);
  CarComponents* cc = carComponents.get();
  if (cc && exitIndex < static_cast<int>(cc->outs.size()))
    if (zn::GameObject* exit = cc->outs[static_cast<size_t>(exitIndex)].get())
      transform().SetPositionAndRotation(exit->transform().position(), exit->transform().rotation());
  lastPosition = transform().position();
  if (zn::Animator* a = m_Animator.get()) a->SetBool("DriveCar", false);
  if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::EmptyOn;
  inOutEvent.Invoke(false);
}

void DriveVehicle::FastOut() {
  // Has to be false once gettingOnCar is cleared below; otherwise the next handle contact would
  // take the car again.
  GameManager::driving = false;
  gettingIntoOut = false;
  // Read before the references are reset, so the exit event is raised only if there was a car to
  // leave.
  bool hadCar = currentCar() != nullptr;
  if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::EmptyOn;
  WatchHealth(false);
  if (GameUI* d = dashboard.get()) d->AIVehicleComponent.reset();
  if (CameraHandler* ch = playerCamera.get()) ch->SetEnabled(true);
  if (zn::CarPhysicsController* pc = m_CarControl.get()) {
    pc->canControl = false;
    pc->KillEngine();
  }
  CarPhysicsCam(false, nullptr);
  if (auto* m = scene().Service<zn::CarPhysicsManager>()) m->SetActivePlayerVehicle(nullptr);
  MainCamera(true);
  SetPanels(false);
  transform().SetParent(nullptr);
  if (zn::GameObject* h = handleTrigger.get())
    transform().SetPositionAndRotation(h->transform().position(), h->transform().rotation());
  carComponents.reset();
  m_AIVehicle.reset();
  m_CarControl.reset();
  ComponentsStatus(true);
  if (gettingOnCar) {
    if (zn::Animator* a = m_Animator.get()) a->SetBool("DriveCar", false);
    gettingOnCar = false;
    playerCarStatus = PlayerCarStatus::Idle;
  } else if (gettingOnBike) {
    if (zn::Animator* a = m_Animator.get()) a->SetBool("DriveBike", false);
    gettingOnBike = false;
    playerBikeStatus = PlayerBikeStatus::Idle;
  }
  if (hadCar) inOutEvent.Invoke(false);
}

void DriveVehicle::FastIn(int vehicle, zn::GameObject* vehObject) {
  ComponentsStatus(false);
  if (GameManager* gm = scene().Service<GameManager>())
    if (zn::GameObject* t = gm->TPS_UI.get()) t->SetActive(false);
  if (vehicle != 0 || !vehObject) return;
  // GetinCar leaves Sit once blackTime is zero and driving is false, so without this the player
  // would be sent straight out again.
  GameManager::driving = true;
  if (!TakeCar(vehObject->transform().root().gameObject())) return;
  // Follows TakeCar, which clears it. It marks the player as seated, so PutOut can run later even
  // without a main camera.
  seatedThisRide_ = true;
  zn::GameObject* seat = sitPoint.get();
  transform().SetParent(&seat->transform());
  if (zn::Animator* a = m_Animator.get()) {
    a->SetBool("DriveCar", true);
    a->SetFloat("CarStatus", 4.0f);
    a->CrossFade("Drive Car", 0.0f, -1, 0.0f);
  }
  if (AIVehicle* ai = m_AIVehicle.get()) ai->vehicleStatus = VehicleStatus::Player;
  if (GameUI* d = dashboard.get()) d->AIVehicleComponent = m_AIVehicle;
  // Joins the sequence after its fade: with blackTime at 0, GetinCar just hides the panel and
  // waits for driving to end.
  playerCarStatus = PlayerCarStatus::Sit;
  transform().SetPositionAndRotation(seat->transform().position(), seat->transform().rotation());
  lastPosition = transform().position();
  SetPanels(true);
  MainCamera(false);
  CarPhysicsCam(true, currentCar());
  if (zn::CarPhysicsController* pc = m_CarControl.get()) {
    pc->canControl = true;
    pc->StartEngine();
    if (auto* m = scene().Service<zn::CarPhysicsManager>()) m->SetActivePlayerVehicle(pc);
  }
  if (zn::UiImage* panel = blackPanel.get()) panel->color.w = 0.0f;
  blackTime = 0.0f;
  inOutEvent.Invoke(true);
}

void DriveVehicle::Init() {
  gettingOnCar = gettingOnBike = false;
  playerCarStatus = PlayerCarStatus::Idle;
  playerBikeStatus = PlayerBikeStatus::Idle;
  GameManager::driving = false;
  WatchHealth(false);
  // The car is reached through carComponents, so the message must go out before the reset.
  if (zn::GameObject* car = currentCar()) car->SendMessage("DestroyGameObject");
  carComponents.reset();
  m_AIVehicle.reset();
  m_CarControl.reset();
  ComponentsStatus(true);
  transform().SetParent(nullptr);
  if (zn::Animator* a = m_Animator.get()) {
    a->SetBool("DriveCar", false);
    a->SetBool("DriveBike", false);
  }
}

void DriveVehicle::Light() {
  CarComponents* cc = carComponents.get();
  if (!cc) return;
  for (auto& h : cc->headlights)
    if (zn::GameObject* o = h.get()) o->SetActive(!o->activeSelf());
}

// GetinCar has no case for Dead, so the sequence stands still with gettingOnCar set until FastOut
// or Init returns it to Idle.
void DriveVehicle::DeathInCar() {
  playerCarStatus = PlayerCarStatus::Dead;
  playerBikeStatus = PlayerBikeStatus::Dead;
}

// Without a StatesManager nothing is switched, not even the body. While off, the body is
// kinematic, so forces do not move it and it can follow the seat.
void DriveVehicle::ComponentsStatus(bool active) {
  StatesManager* sm = states.get();
  if (!sm) return;
  sm->curState = active ? CharState::normal : CharState::car;
  if (zn::GameObject* s = sm->shadow.get()) s->SetActive(active);
  if (zn::Rigidbody* rb = gameObject().GetComponent<zn::Rigidbody>()) rb->SetKinematic(!active);
  if (zn::Collider* c = sm->controllerCollider.get()) c->SetEnabled(active);
  else if (auto* c2 = gameObject().GetComponent<zn::Collider>()) c2->SetEnabled(active);
}

}  // namespace Zarnet
