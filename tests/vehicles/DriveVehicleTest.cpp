/*
 * Tests getting into, driving and getting out of a parked car on the game stage. A request through
 * the game manager or the button sets off a fade: the screen goes black, the player is seated or
 * put out at full black, and the panel clears. FastIn and FastOut make the change at once, without
 * the fade. The tests watch state spread over the drive component, the car's status, the static
 * GameManager fields and the cameras, often by counting frames until a condition holds. An exit
 * asked for through the manager or the button has to wait out a 3 s cool-down after entering.
 */
#include <cmath>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/packages/CarFollowCamera.h"
#include "engine/packages/CarPhysicsController.h"
#include "engine/packages/CarPhysicsManager.h"
#include "engine/ui/UiImage.h"
#include "tests/game/GameFixture.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarAssembly.h"
#include "vehicles/CarComponents.h"
#include "vehicles/CarSpec.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/VehicleControl.h"
#include "hud/DrivingControls.h"

namespace Zarnet {
namespace {

using testing::GameStage;

/// The game stage plus a player able to drive, a parked sedan whose handle trigger covers
/// the player, the black panel, the get-in button, the two HUD panels and the package camera.
struct DriveStage : GameStage {
  DriveVehicle* drive = nullptr;
  zn::GameObject* car = nullptr;
  zn::UiImage* panel = nullptr;
  zn::GameObject* button = nullptr;
  zn::CarFollowCamera* carCam = nullptr;
  DrivingControls* controls = nullptr;
  std::vector<bool> inOut;

  DriveStage() {
    scene.BeginBatch();
    drive = player->gameObject().AddComponent<DriveVehicle>();
    drive->playerCamera = cam;
    panel = scene.CreateObject("BlackPanel")->AddComponent<zn::UiImage>();
    panel->gameObject().SetActive(false);
    drive->blackPanel = panel;
    button = scene.CreateObject("GetIn");
    button->SetActive(false);
    drive->getInVehicle = button;
    gm->TPS_UI = scene.CreateObject("TPS_UI");
    gm->Car_UI = scene.CreateObject("Car_UI");
    gm->Car_UI->SetActive(false);
    zn::GameObject* mgr = scene.CreateObject("CarPhysicsManager");
    auto* cpm = mgr->AddComponent<zn::CarPhysicsManager>();
    zn::GameObject* cc = scene.CreateObject("CarCamera");
    cc->AddComponent<zn::Camera>();
    cc->AddComponent<zn::AudioListener>();
    carCam = cc->AddComponent<zn::CarFollowCamera>();
    cpm->followCamera = carCam;
    controls = scene.CreateObject("DrivingControls")->AddComponent<DrivingControls>();
    controls->drive = drive;
    scene.EndBatch();
    // The stage starts on foot, so the player's camera draws and the car's camera stays off until
    // the player gets in.
    carCam->SetRendering(false);
    cam->mainCamera->gameObject().AddComponent<zn::AudioListener>();
    Frames(5);
    CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
    // The handle trigger sits (halfWidth + 0.8) left of the car centre, 0.2 ahead.
    zn::Vec3 p = player->transform().position();
    float off = spec.bodySize.x * 0.5f + CarLayout::kTriggerWidth * 0.5f;
    // Height of the car's root at which the wheel centres stand one radius plus half of
    // wheel.Distance above a floor at y = 0.
    float rest = -spec.wheelHeight + spec.wheel.Radius + spec.wheel.Distance * 0.5f;
    car = BuildCar(scene, spec, zn::Vec3(p.x + off, rest, p.z - 0.2f));
    car->GetComponent<AIVehicle>()->vehicleStatus = VehicleStatus::EmptyOn;
    drive->inOutEvent.Subscribe([this](bool in) { inOut.push_back(in); });
    Frames(30);
  }
  zn::GameObject* Exit(int i) { return car->GetComponent<CarComponents>()->outs[static_cast<size_t>(i)].get(); }
  AIVehicle* ai() { return car->GetComponent<AIVehicle>(); }
  /// Frames until cond holds; the frame count, or −1.
  template <class F>
  int FramesUntil(F cond, int max = 400) {
    // The condition is tested before the first frame, so 0 means it already held and max means it
    // held after exactly max frames. A failed wait has run max + 1 frames, so the stage has moved
    // on by that much.
    for (int i = 0; i <= max; ++i) {
      if (cond()) return i;
      Frames(1);
    }
    return -1;
  }
};

TEST(DriveVehicle, ButtonShownInsideTheTriggerHiddenOutside) {
  DriveStage st;
  struct Case {
    zn::Vec3 move;  // player offset from where it stands
    bool shown;
  };
  // Offsets are from this one spot, so the moves don't add up from case to case.
  zn::Vec3 home = st.player->transform().position();
  const Case cases[] = {{zn::Vec3(0.0f), true}, {zn::Vec3(0.0f, 0.0f, 8.0f), false}, {zn::Vec3(0.0f), true},
                        {zn::Vec3(-6.0f, 0.0f, 0.0f), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move.x + c.move.z);
    st.player->transform().SetPosition(home + c.move);
    st.Frames(10);
    EXPECT_EQ(st.button->activeSelf(), c.shown);
    EXPECT_FALSE(st.drive->gettingOnCar) << "no get-in without the press";
  }
  // The car goes away while the player stands in its trigger: the button goes with it.
  st.player->transform().SetPosition(home);
  st.Frames(10);
  ASSERT_TRUE(st.button->activeSelf());
  // From here st.car must not be used, since the stage doesn't clear its pointer.
  st.scene.Remove(st.car);
  st.Frames(3);
  EXPECT_FALSE(st.button->activeSelf());
}

TEST(DriveVehicle, EnteringFadesSeatsAtFullBlackAndClears) {
  DriveStage st;
  st.gm->GetInOut(0);
  int start = st.FramesUntil([&] { return st.drive->gettingOnCar; }, 10);
  ASSERT_GE(start, 0);
  EXPECT_FALSE(st.button->activeSelf()) << "the button hides once the car is taken";
  // These counts follow on from each other: sit starts where seated ended, so the turn is at
  // seated + sit, and clear is counted from the turn.
  int seated = st.FramesUntil([&] { return st.ai()->vehicleStatus == VehicleStatus::Player; });
  int sit = st.FramesUntil([&] { return st.drive->playerCarStatus == PlayerCarStatus::Sit; });
  int clear = st.FramesUntil([&] { return !st.panel->gameObject().activeSelf(); });
  // 2 alpha per second, 0.04 a frame: full black (1) after 0.5 s, the turn at 1.3 after
  // 0.65 s (frame 33, alpha 1.32, and that frame still fades in to 1.36), then clear once a
  // frame sees alpha ≤ 0: 34 frames of fading out and the frame that sees it, 0.70 s.
  EXPECT_NEAR(seated * 0.02f, 0.5f, 0.041f);
  // At 0.04 a frame, alpha reaches 1 in 25 frames. The tolerance of 0.041 s is two frames and a
  // little for rounding.
  EXPECT_NEAR((seated + sit) * 0.02f, 0.66f, 0.041f);
  EXPECT_NEAR(clear * 0.02f, 0.70f, 0.041f);
  EXPECT_EQ(st.inOut, std::vector<bool>{true});
  EXPECT_FALSE(st.cam->mainCamera->enabled());
  EXPECT_TRUE(st.carCam->rendering());
  EXPECT_EQ(st.carCam->target.get(), st.car);
  EXPECT_FALSE(st.gm->TPS_UI->activeSelf());
  EXPECT_TRUE(st.gm->Car_UI->activeSelf());
  auto* pc = st.car->GetComponent<zn::CarPhysicsController>();
  EXPECT_TRUE(pc->canControl);
  EXPECT_TRUE(pc->ABS && pc->TCS && pc->ESP && pc->steeringHelper && pc->tractionHelper);
  EXPECT_EQ(st.scene.Service<zn::CarPhysicsManager>()->GetActivePlayerVehicle(), pc);
  EXPECT_EQ(st.player->curState, CharState::car);
  EXPECT_EQ(st.player->transform().parent(), &st.car->GetComponent<CarComponents>()->sitPoint[0]->transform());
  // The car now answers the pedals.
  st.Hold("Gas", true);
  st.Frames(100);
  EXPECT_GT(st.car->GetComponent<VehicleControl>()->speed, 10.0f);
  st.Hold("Gas", false);
}

TEST(DriveVehicle, GetOutAtFullBlackOntoAFreeExitWithTheEngineRunning) {
  struct Case {
    int blocked;  // exits with a wall on them (0, 1 or 2 first ones)
    int expect;
  };
  // Exits are tried in order, so with the first n blocked the player comes out at exit n. A new
  // stage for each case keeps walls and cool-downs apart.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.blocked);
    DriveStage st;
    st.gm->GetInOut(0);
    // Being seated isn't enough: the panel must also be gone, so that the fade of getting in is
    // over before the exit starts.
    st.FramesUntil([&] { return st.drive->playerCarStatus == PlayerCarStatus::Sit && !st.panel->gameObject().activeSelf(); });
    st.Frames(160);  // past the 3 s cool-down
    for (int i = 0; i < c.blocked; ++i) {
      zn::GameObject* wall = st.scene.CreateObject("Wall");
      // Raised by 1 m, half its height, so the 2 m wall stands on the exit point rather than being
      // sunk by half.
      wall->transform().SetPosition(st.Exit(i)->transform().position() + zn::Vec3(0, 1, 0));
      wall->AddComponent<zn::BoxCollider>(zn::Vec3(0.6f, 2.0f, 0.6f));
    }
    st.Frames(1);
    st.gm->GetInOut(1);
    // Driving ends with the request, half a second before the player is out of the car.
    ASSERT_FALSE(GameManager::driving);
    int out = st.FramesUntil([&] { return st.ai()->vehicleStatus == VehicleStatus::EmptyOn; });
    EXPECT_NEAR(out * 0.02f, 0.5f, 0.061f) << "out at full black";
    zn::GameObject* exit = st.Exit(c.expect);
    EXPECT_LT(zn::Distance(st.player->transform().position(), exit->transform().position()), 0.05f);
    EXPECT_LT(zn::Angle(st.player->transform().rotation(), exit->transform().rotation()), 1.0f);
    EXPECT_EQ(st.player->transform().parent(), nullptr);
    // Getting out this way leaves the engine on while taking the controls away; FastOut stops the
    // engine too.
    EXPECT_TRUE(st.car->GetComponent<zn::CarPhysicsController>()->engineRunning());
    EXPECT_FALSE(st.car->GetComponent<zn::CarPhysicsController>()->canControl);
    EXPECT_TRUE(st.cam->mainCamera->enabled());
    EXPECT_FALSE(st.carCam->rendering());
    EXPECT_EQ(st.player->curState, CharState::normal);
    // gettingOnCar stays set through the rest of the fade, so the idle status is checked only
    // after it drops.
    st.FramesUntil([&] { return !st.drive->gettingOnCar; });
    EXPECT_EQ(st.drive->playerCarStatus, PlayerCarStatus::Idle);
    EXPECT_EQ(st.inOut, (std::vector<bool>{true, false}));
  }
}

TEST(DriveVehicle, Driving120MetresSavesTwice) {
  DriveStage st;
  std::vector<float> km;
  st.drive->reportDistance = [&](float k) { km.push_back(k); };
  st.drive->FastIn(0, st.car);
  ASSERT_EQ(st.drive->playerCarStatus, PlayerCarStatus::Sit);
  auto* body = st.car->GetComponent<zn::Rigidbody>();
  // Kinematic, so gravity and the wheels don't move the car between the positions set below.
  body->SetKinematic(true);
  zn::Vec3 p = st.car->transform().position();
  for (int i = 1; i <= 120; ++i) {
    st.car->transform().SetPosition(p + zn::Vec3(0.0f, 0.0f, static_cast<float>(i)));
    st.Frames(1);
  }
  st.Frames(2);
  EXPECT_NEAR(st.drive->distanceTravelled, 120.0f, 0.5f);
  // The car went one metre a frame, 120 m in all: saves fall at 50 m and 100 m, and the last 20 m
  // stay unsaved.
  ASSERT_EQ(km.size(), 2u);
  // The reports are running totals in kilometres, not the distance since the last one: 0.05, then
  // 0.1.
  EXPECT_NEAR(km[0], 0.05f, 1e-6f);
  EXPECT_NEAR(km[1], 0.1f, 1e-6f);
  // Saved in metres; the default of −1 would show that the key was never written.
  EXPECT_EQ(st.prefs->GetFloat("DistTravel", -1.0f), 100.0f);
}

TEST(DriveVehicle, FastOutLeavesAtTheHandleExitAndStopsTheEngine) {
  DriveStage st;
  st.drive->FastIn(0, st.car);
  st.Frames(5);
  // No frame runs after this, so the checks below hold as soon as FastOut returns.
  st.drive->FastOut();
  EXPECT_FALSE(GameManager::driving);
  EXPECT_FALSE(st.drive->gettingOnCar);
  EXPECT_EQ(st.ai()->vehicleStatus, VehicleStatus::EmptyOn);
  EXPECT_FALSE(st.car->GetComponent<zn::CarPhysicsController>()->engineRunning());
  EXPECT_LT(zn::Distance(st.player->transform().position(), st.Exit(0)->transform().position()), 0.05f);
  EXPECT_EQ(st.player->curState, CharState::normal);
  EXPECT_EQ(st.scene.Service<zn::CarPhysicsManager>()->GetActivePlayerVehicle(), nullptr);
}

TEST(DriveVehicle, LightTogglesHeadlightsAndDeathMarksBothStatuses) {
  DriveStage st;
  zn::GameObject* lamp = st.scene.CreateObject("Headlight", &st.car->transform());
  // The lamp is active when added, so the first Light call turns it off and the second on.
  st.car->GetComponent<CarComponents>()->headlights.push_back(lamp);
  st.drive->FastIn(0, st.car);
  st.drive->Light();
  EXPECT_FALSE(lamp->activeSelf());
  st.drive->Light();
  EXPECT_TRUE(lamp->activeSelf());
  st.drive->DeathInCar();
  EXPECT_EQ(st.drive->playerCarStatus, PlayerCarStatus::Dead);
  EXPECT_EQ(st.drive->playerBikeStatus, PlayerBikeStatus::Dead);
  st.drive->Init();
  EXPECT_EQ(st.drive->playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_FALSE(GameManager::driving);
}

TEST(DrivingControls, GetInOnlyWhereTheButtonShowsPedalsOnlyWhileSeated) {
  DriveStage st;
  zn::Vec3 home = st.player->transform().position();
  // Away from the car: the press asks for nothing.
  st.player->transform().SetPosition(home + zn::Vec3(0.0f, 0.0f, 10.0f));
  st.Frames(5);
  // Held for one frame and let go: the controls read the button during a frame, so the press needs
  // one between the two calls.
  st.Hold("GetInOut", true);
  st.Frames(1);
  st.Hold("GetInOut", false);
  st.Frames(2);
  EXPECT_FALSE(GameManager::driving);
  // On foot the pedals do nothing either.
  st.Hold("Gas", true);
  st.Frames(2);
  EXPECT_EQ(GameManager::accelFwd, 0.0f);
  st.Hold("Gas", false);
  // By the door: the same press gets in.
  st.player->transform().SetPosition(home);
  st.Frames(5);
  ASSERT_TRUE(st.button->activeSelf());
  st.Hold("GetInOut", true);
  st.Frames(1);
  st.Hold("GetInOut", false);
  EXPECT_TRUE(GameManager::driving);
  st.FramesUntil([&] { return st.drive->playerCarStatus == PlayerCarStatus::Sit; });
  struct Case {
    const char* button;
    float accelFwd, accelBack, steer;
    bool hand, boost;
  };
  // A row names the one value its button changes; the other four must stay at rest. Braking is −1
  // on accelBack, and steering is −1 left and +1 right.
  const Case cases[] = {{"Gas", 1, 0, 0, false, false},       {"Brake", 0, -1, 0, false, false},
                        {"SteerLeft", 0, 0, -1, false, false}, {"SteerRight", 0, 0, 1, false, false},
                        {"HandBrake", 0, 0, 0, true, false},   {"Boost", 0, 0, 0, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    st.Hold(c.button, true);
    st.Frames(1);
    EXPECT_EQ(GameManager::accelFwd, c.accelFwd);
    EXPECT_EQ(GameManager::accelBack, c.accelBack);
    EXPECT_EQ(GameManager::steerAmount, c.steer);
    EXPECT_EQ(GameManager::brake, c.hand);
    EXPECT_EQ(GameManager::shift, c.boost);
    st.Hold(c.button, false);
    st.Frames(1);
  }
  // Getting out lets go of everything the panel held.
  st.Hold("Gas", true);
  st.Frames(160);  // past the 3 s cool-down
  // Gas is still held here, so the zero below can come only from leaving the car, not from the
  // button.
  st.Hold("GetInOut", true);
  st.Frames(1);
  st.Hold("GetInOut", false);
  EXPECT_FALSE(GameManager::driving);
  st.Frames(2);
  EXPECT_EQ(GameManager::accelFwd, 0.0f);
  st.Hold("Gas", false);
}

}  // namespace
}  // namespace Zarnet
