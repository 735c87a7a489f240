#include "tests/vehicles/CarFixture.h"

namespace Zarnet::testing {
namespace {

class Gearbox : public CarTest {
 protected:
  void SetUp() override { Floor(); }
};

TEST_F(Gearbox, ManualSequenceAndShiftDelays) {
  CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
  spec.setting.automaticGear = false;
  VehicleControl* c = Car(spec);
  Steps(5);
  ASSERT_EQ(c->currentGear, 0);
  ASSERT_TRUE(c->NeutralGear) << "a new manual car starts in neutral";
  struct Step {
    int waitSteps;  // before the shift
    bool up;
    int gear;
    bool neutral;
  };
  const Step steps[] = {
      {0, true, 1, false},    // neutral → 1
      {10, false, 1, false},  // 0.2 s after an upshift: ignored
      {45, false, 0, true},   // 1.1 s after: 1 → neutral
      {2, false, 0, true},    // 0.04 s after a downshift: ignored
      {4, false, 0, false},   // 0.12 s after: neutral → reverse
      {10, false, 0, false},  // in reverse, not in neutral: nothing lower
      {10, true, 0, true},    // reverse → neutral
      {55, true, 1, false},   // neutral → 1
      {55, true, 2, false},
      {55, false, 1, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    Steps(s.waitSteps);
    if (s.up)
      c->ShiftUp();
    else
      c->ShiftDown();
    EXPECT_EQ(c->currentGear, s.gear);
    EXPECT_EQ(c->NeutralGear, s.neutral);
  }
}

TEST_F(Gearbox, ManualStartDownLeavesNeutralIntoReverse) {
  CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
  spec.setting.automaticGear = false;
  VehicleControl* c = Car(spec);
  Steps(2);
  c->ShiftDown();
  EXPECT_EQ(c->currentGear, 0);
  EXPECT_FALSE(c->NeutralGear);
}

TEST_F(Gearbox, TopGearHoldsAndAutomaticNeverNeutral) {
  EXPECT_FALSE(Car("sedan", zn::Vec3(-10.0f, 0.0f, 0.0f))->NeutralGear) << "automatic: no neutral";
  // Manual, so nothing shifts by itself at rest: neutral, 1, 2, ... top, then two more ups.
  CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
  spec.setting.automaticGear = false;
  VehicleControl* c = Car(spec, zn::Vec3(10.0f, 0.0f, 0.0f));
  Steps(2);
  int top = static_cast<int>(spec.setting.gears.size()) - 1;
  for (int g = 0; g < top + 2; ++g) {
    c->ShiftUp();
    Steps(51);
  }
  EXPECT_EQ(c->currentGear, top);
  EXPECT_FALSE(c->NeutralGear);
}

TEST_F(Gearbox, RevLimiterDropsTo5200) {
  struct Case {
    float before;
    float after;  // expected after one step with the wheels at rest
  };
  // motorRPM' = 0.95 × motorRPM + 0.05 × |wheel rpm × ratio| (wheels at rest: 0).
  const Case cases[] = {{5800.0f, 5200.0f}, {5790.0f, 5200.0f}, {5780.0f, 5780.0f * 0.95f}, {4000.0f, 3800.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.before);
    VehicleControl* c = Car("sedan", zn::Vec3(k.before * 0.01f, 0.0f, 0.0f));
    Steps(60);  // settled, standing
    c->motorRPM = k.before;
    Steps(1);
    EXPECT_NEAR(c->motorRPM, k.after, 3.0f);
  }
}

TEST_F(Gearbox, SteeringNarrowsWithSpeed) {
  struct Case {
    float speed;  // game units
    float share;  // of the full lock
  };
  // Usable lock = maxSteer / clamp(speed / maxSteerAngle, 1, maxSteerAngle) with maxSteerAngle 25.
  const Case cases[] = {{0.0f, 1.0f}, {20.0f, 1.0f}, {50.0f, 0.5f}, {100.0f, 0.25f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed);
    VehicleControl* c = Car("sedan", zn::Vec3(k.speed * 3.0f, 0.0f, 0.0f));
    Steps(60);
    SetStatus(c, VehicleStatus::EmptyOff);  // inputs keep what we set
    c->steer = 1.0f;
    c->myRigidbody->SetVelocity(zn::Vec3(0.0f, 0.0f, k.speed / 2.7f));
    Steps(1);
    float full = c->carSetting.maxSteerAngle;
    EXPECT_NEAR(c->wheels[0].collider->steerAngle, full * k.share, 0.6f);
    EXPECT_NEAR(c->wheels[1].collider->steerAngle, full * k.share, 0.6f);
    EXPECT_EQ(c->wheels[2].collider->steerAngle, 0.0f) << "back wheels never steer";
  }
}

TEST_F(Gearbox, UndrivenCarIgnoresThePlayersPedals) {
  CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
  spec.frontWheelDrive = spec.backWheelDrive = false;
  VehicleControl* c = Car(spec);
  SetStatus(c, VehicleStatus::Player);
  Steps(30);
  c->steer = 0.3f;
  GameManager::accelFwd = 1.0f;
  GameManager::steerAmount = -1.0f;
  GameManager::brake = true;
  GameManager::shift = true;
  Steps(50);
  EXPECT_EQ(c->accel, 0.0f);
  EXPECT_EQ(c->steer, 0.3f) << "steering keeps its previous value";
  EXPECT_FALSE(c->brake);
  EXPECT_FALSE(c->shift);
  for (const WheelComponent& w : c->wheels) EXPECT_EQ(w.collider->motorTorque, 0.0f);
  EXPECT_LT(Speed(c), 0.5f);
}

TEST_F(Gearbox, PlayerPedalsDriveThroughTheAutomaticBox) {
  VehicleControl* c = Car("sedan");
  SetStatus(c, VehicleStatus::Player);
  Steps(30);
  GameManager::accelFwd = 1.0f;
  Steps(5);
  EXPECT_EQ(c->currentGear, 1) << "throttle at rest selects gear 1";
  Steps(400);
  EXPECT_GT(Speed(c), 40.0f);
  EXPECT_GE(c->currentGear, 2) << "shifts up as the revolutions pass shiftUpRPM";
  // Brake pedal: slows, then below 5 goes to gear 0 and, from rest, reverses.
  GameManager::accelFwd = 0.0f;
  GameManager::accelBack = -1.0f;
  float z = c->transform().position().z;
  Steps(600);
  EXPECT_EQ(c->currentGear, 0);
  EXPECT_LT(c->myRigidbody->velocity().z, -1.0f) << "reversing";
  EXPECT_LT(c->transform().position().z, z + 200.0f);
}

TEST_F(Gearbox, ShortBrakeHoldsOneSecondLongBrakeUntilCleared) {
  VehicleControl* c = Car("sedan");
  SetStatus(c, VehicleStatus::Player);
  Steps(10);
  c->ShortBrake();
  EXPECT_TRUE(c->stopCar);
  Steps(45);
  EXPECT_TRUE(c->stopCar);
  Steps(10);
  EXPECT_FALSE(c->stopCar) << "released after 1 s";
  c->ShortBrake();
  Steps(10);
  c->LongBrake();
  Steps(200);
  EXPECT_TRUE(c->stopCar) << "the long brake is not ended by the short one";
  GameManager::accelFwd = 1.0f;
  Steps(20);
  EXPECT_EQ(c->accel, 0.0f);
  EXPECT_TRUE(c->brake);
  c->stopCar = false;
  Steps(20);
  EXPECT_GT(c->accel, 0.0f);
}

}  // namespace
}  // namespace Zarnet::testing

namespace Zarnet::testing {
namespace {

// The power curve comes from the car's file: a flat zero curve gives no drive at all, a
// quarter of it less than the file's (more than the file's is held back by the tyres).
TEST_F(Gearbox, ThePowerCurveOfTheFileDrivesTheWheels) {
  CarSpec spec = LoadCarSpec(CarDataDir(), "sedan");
  float speeds[3] = {};
  const float scale[3] = {0.0f, 1.0f, 0.25f};
  for (int k = 0; k < 3; ++k) {
    CarSpec s = spec;
    for (float& e : s.efficiency) e *= scale[k];
    VehicleControl* c = Car(s, zn::Vec3(-30.0f + 30.0f * static_cast<float>(k), 0.0f, 0.0f));
    Steps(20);
    c->AIVScript->vehicleStatus = VehicleStatus::AI;
    c->AIVScript->AIAccel = 1.0f;
    Steps(100);  // 2 s of full throttle
    speeds[k] = c->speed;
  }
  EXPECT_LT(speeds[0], 1.0f) << "no torque without efficiency";
  EXPECT_GT(speeds[1], 10.0f);
  EXPECT_LT(speeds[2], speeds[1] * 0.8f);
}

}  // namespace
}  // namespace Zarnet::testing
