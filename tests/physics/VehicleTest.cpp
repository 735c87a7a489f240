/*
 * Drives a test car and a test motorbike over a flat floor and checks how they settle, accelerate,
 * brake, steer, skid and complete a lap. Each test spawns its vehicle slightly above the ground,
 * sets inputs such as throttle, steer or wheel torque, and then runs fixed steps while measuring
 * the result. Inputs stay in force until changed, so the order of the phases within a test
 * matters. In the lap test a component sets the inputs from inside the physics step instead.
 * Limits are wide bands around plausible behaviour, and several tests print the measured figures.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "demos/TestVehicles.h"
#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

class VehicleTest : public PhysicsTest {
 protected:
  // Half-size 500 gives a floor 1000 m across, so long runs do not drive off its edge.
  void SetUp() override { Ground(500.0f); }
  TestCarDriver* Car(Vec3 pos = Vec3(0.0f, 1.0f, 0.0f), Quat rot = kIdentity) {
    GameObject* car = BuildTestCar(scene, pos, rot);
    return car->GetComponent<TestCarDriver>();
  }
  // Counts pitch and roll together; turning about the vertical does not change it.
  static float TiltDegrees(const Transform& t) { return Angle(t.up(), kUp); }
};

TEST_F(VehicleTest, CarSettlesLevelAndHoldsStill) {
  TestCarDriver* car = Car();
  Steps(150);  // 3 s to settle
  Transform& t = car->transform();
  // A copy of the position, while t is a reference that keeps following the car.
  Vec3 settled = t.position();
  EXPECT_LT(TiltDegrees(t), 0.5f);
  for (WheelCollider* w : car->wheels) {
    EXPECT_TRUE(w->isGrounded());
    // The spring carries its share at the rest point of the travel.
    EXPECT_NEAR(w->compression(), 0.5f, 0.05f);
  }
  Steps(500);  // 10 s more: no creep, no jitter
  EXPECT_LT(glm::length(t.position() - settled), 0.005f);
  EXPECT_LT(glm::length(car->body->velocity()), 0.01f);
  EXPECT_LT(TiltDegrees(t), 0.5f);
}

TEST_F(VehicleTest, CarAcceleratesAndStopsFrom20UnderBrake) {
  TestCarDriver* car = Car();
  Steps(100);
  car->throttle = 1.0f;
  int steps = 0;
  // The cap of 1500 steps is 30 s, so a car that cannot reach the speed fails the assertion below
  // instead of looping for ever.
  while (car->speed() < 20.0f && steps < 1500) {
    Steps(1);
    ++steps;
  }
  ASSERT_GE(car->speed(), 20.0f) << "never reached 20 m/s";
  float seconds = steps * 0.02f;
  EXPECT_GT(seconds, 2.0f);   // not a rocket
  EXPECT_LT(seconds, 15.0f);  // but a car
  EXPECT_LT(std::fabs(car->transform().position().x), 0.5f) << "pulled sideways";
  EXPECT_GT(car->wheels[2]->rpm(), 0.0f);
  Vec3 start = car->transform().position();
  car->throttle = -1.0f;
  steps = 0;
  while (car->speed() > 0.05f && steps < 1000) {
    Steps(1);
    ++steps;
  }
  float dist = glm::length(car->transform().position() - start);
  EXPECT_LT(car->speed(), 0.05f);
  // By v²/2d from 20 m/s, stopping in 8 m means 25 m/s² and in 45 m about 4.4 m/s², so the band
  // rejects both an impossible stop and a feeble one.
  EXPECT_GT(dist, 8.0f);
  EXPECT_LT(dist, 45.0f);
  EXPECT_LT(TiltDegrees(car->transform()), 5.0f);
  std::printf("[ car ] 0-20 m/s %.2f s, 20-0 in %.1f m (%.2f s)\n", seconds, dist, steps * 0.02f);
}

TEST_F(VehicleTest, CarTurnsTowardsTheSteer) {
  struct Case {
    float steer;
    float sign;
  };
  // Positive steer must raise the yaw and negative steer lower it; multiplying by sign lets one
  // comparison check both directions.
  for (Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
    TestCarDriver* car = Car(Vec3(c.steer * 50.0f, 1.0f, 0.0f));
    Steps(60);
    car->throttle = 0.6f;
    Steps(150);
    car->steer = c.steer;
    float yaw0 = car->transform().eulerAngles().y;
    Steps(100);
    // DeltaAngle takes the short way round, so going from 350 to 20 degrees counts as 30, not
    // -330. The result keeps its sign only while the turn stays under 180 degrees.
    float turned = DeltaAngle(yaw0, car->transform().eulerAngles().y);
    EXPECT_GT(turned * c.sign, 30.0f) << "steer " << c.steer;
    EXPECT_LT(TiltDegrees(car->transform()), 10.0f);
    scene.Remove(&car->gameObject());
    // A removed object goes at the end of the frame, so this step clears the car before the next
    // one is built.
    Steps(1);
  }
}

TEST_F(VehicleTest, HandBrakeInATurnSlidesTheBackOut) {
  struct Result {
    float yaw = 0.0f;
    float rearSlip = 0.0f;
  };
  // Runs the same manoeuvre with and without the hand brake, so a difference in the result comes
  // from the brake. Throttle is cut as the steering goes in.
  auto run = [&](bool handBrake, float x) {
    TestCarDriver* car = Car(Vec3(x, 1.0f, 0.0f));
    Steps(50);
    car->throttle = 1.0f;
    while (car->speed() < 15.0f) Steps(1);
    car->throttle = 0.0f;
    car->steer = 0.5f;
    car->handBrake = handBrake;
    Result r;
    float yaw0 = car->transform().eulerAngles().y;
    for (int i = 0; i < 40; ++i) {
      Steps(1);
      WheelHit hit;
      // A wheel off the ground has no hit and is skipped. Slip is signed by side, hence fabs, and
      // the peak over the 40 steps is kept.
      if (car->wheels[2]->GetGroundHit(hit)) r.rearSlip = std::max(r.rearSlip, std::fabs(hit.sidewaysSlip));
    }
    r.yaw = DeltaAngle(yaw0, car->transform().eulerAngles().y);
    EXPECT_LT(Angle(car->transform().up(), kUp), 15.0f) << "rolled over";
    scene.Remove(&car->gameObject());
    Steps(1);
    return r;
  };
  Result grip = run(false, -100.0f);
  Result slide = run(true, 100.0f);
  EXPECT_GT(grip.yaw, 10.0f);
  EXPECT_GT(slide.yaw, grip.yaw * 1.2f) << "the hand brake should swing the tail";
  EXPECT_GT(slide.rearSlip, 0.3f) << "the tail slides";
  EXPECT_LT(grip.rearSlip, slide.rearSlip);
  std::printf("[ skid ] yaw in 0.8 s: grip %.0f deg, hand brake %.0f deg; rear slip %.2f / %.2f\n", grip.yaw,
              slide.yaw, grip.rearSlip, slide.rearSlip);
}

/// Drives a test car round a list of corners: steer at the next corner, slow down near it.
class LapDriver : public Component {
 public:
  TestCarDriver* car = nullptr;
  // Both car and corners must be set before the first physics step, which dereferences the one and
  // takes a modulo by the size of the other.
  std::vector<Vec3> corners;
  // Starts at 1 because the car begins on corner 0. It keeps growing and is wrapped on use: with
  // four corners, 4 means corner 0 again.
  size_t next = 1;
  int reached = 0;
  float worstTilt = 0.0f;
  void OnPhysicsStep() override {
    Transform& t = car->transform();
    Vec3 to = corners[next % corners.size()] - t.position();
    // Height is dropped so that distance and heading are measured along the ground.
    to.y = 0.0f;
    if (glm::length(to) < 7.0f) {
      ++reached;
      ++next;
      to = corners[next % corners.size()] - t.position();
      to.y = 0.0f;
    }
    float angle = SignedAngle(Vec3(t.forward().x, 0.0f, t.forward().z), to, kUp);
    // Steering is proportional up to 20 degrees off course and full lock beyond: 10 degrees gives
    // 0.5.
    car->steer = std::clamp(angle / 20.0f, -1.0f, 1.0f);
    float wanted = glm::length(to) < 18.0f ? 6.0f : 14.0f;
    // Full throttle from 2.5 m/s too slow, full braking from 2.5 m/s too fast. Entering a corner
    // at 14 with 6 wanted gives -3.2, clamped to -1.
    car->throttle = std::clamp((wanted - car->speed()) * 0.4f, -1.0f, 1.0f);
    worstTilt = std::max(worstTilt, Angle(t.up(), kUp));
  }
};

TEST_F(VehicleTest, ScriptedCarDrivesALapOfASquareTrack) {
  // Four 60 m straights between kerbs on the inside of the square.
  for (int i = 0; i < 4; ++i) {
    // Even i gives kerbs along x at z = 10 and 50, odd i kerbs along z at x = 50 and 10. Each
    // spans 12 to 48, 10 m inside the driving line.
    Vec3 mid = i % 2 == 0 ? Vec3(30.0f, 0.1f, i == 0 ? 10.0f : 50.0f) : Vec3(i == 1 ? 50.0f : 10.0f, 0.1f, 30.0f);
    Vec3 size = i % 2 == 0 ? Vec3(36.0f, 0.2f, 0.5f) : Vec3(0.5f, 0.2f, 36.0f);
    StaticBox("Kerb", mid, size);
  }
  TestCarDriver* car = Car(Vec3(0.0f, 1.0f, 0.0f));
  auto* lap = car->gameObject().AddComponent<LapDriver>();
  lap->car = car;
  lap->corners = {Vec3(0, 0, 0), Vec3(0, 0, 60), Vec3(60, 0, 60), Vec3(60, 0, 0)};
  int steps = 0;
  // The fourth corner reached is corner 0, which closes the lap. 3000 steps allow 60 s, an average
  // of 4 m/s.
  while (lap->reached < 4 && steps < 3000) {
    Steps(1);
    ++steps;
  }
  EXPECT_EQ(lap->reached, 4) << "stuck after " << lap->reached << " corners at " << car->transform().position().x
                             << ", " << car->transform().position().z;
  // The last corner counts from 7 m away, so the extra metre covers the height difference and the
  // final step's travel.
  EXPECT_LT(glm::length(car->transform().position() - Vec3(0.0f, 0.8f, 0.0f)), 8.0f);
  EXPECT_LT(lap->worstTilt, 12.0f);
  std::printf("[ lap ] 240 m in %.1f s, worst tilt %.1f deg\n", steps * 0.02f, lap->worstTilt);
}

TEST_F(VehicleTest, MotorbikeWithFrozenRollStaysUpright) {
  GameObject* bike = BuildTestBike(scene, Vec3(0.0f, 1.0f, 0.0f));
  std::vector<WheelCollider*> wheels;
  // The code below takes the first wheel found as the front one, so it depends on the order of the
  // bike's children.
  bike->GetComponentsInChildren(wheels);
  ASSERT_EQ(wheels.size(), 2u);
  WheelCollider* front = wheels[0];
  WheelCollider* back = wheels[1];
  auto* rb = bike->GetComponent<Rigidbody>();
  Steps(100);
  Vec3 rest = bike->transform().position();
  Steps(100);
  EXPECT_LT(glm::length(bike->transform().position() - rest), 0.005f) << "creeps at rest";
  float worstRoll = 0.0f, worstPitch = 0.0f;
  // Steps the bike while keeping the worst roll and pitch over all calls. DeltaAngle from 0 folds
  // 359 degrees to -1, so a slight lean is not read as a huge one.
  auto watch = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Steps(1);
      Vec3 e = bike->transform().eulerAngles();
      worstRoll = std::max(worstRoll, std::fabs(DeltaAngle(0.0f, e.z)));
      worstPitch = std::max(worstPitch, std::fabs(DeltaAngle(0.0f, e.x)));
    }
  };
  back->motorTorque = 400.0f;
  watch(250);
  float speed = glm::length(rb->velocity());
  EXPECT_GT(speed, 4.0f);  // the 1000 kg wheels of the game's bike take their share
  EXPECT_GT(back->rpm(), 150.0f);
  float yaw0 = bike->transform().eulerAngles().y;
  back->motorTorque = 100.0f;
  front->steerAngle = 8.0f;
  watch(100);
  EXPECT_GT(DeltaAngle(yaw0, bike->transform().eulerAngles().y), 15.0f);
  // Straightened and off the power before braking, so the stop is tested in a straight line.
  front->steerAngle = 0.0f;
  back->motorTorque = 0.0f;
  back->brakeTorque = 3000.0f;
  front->brakeTorque = 3000.0f;
  watch(300);
  std::printf("[ bike ] %.1f m/s, worst roll %.1f, pitch %.1f, end roll %.2f\n", speed, worstRoll, worstPitch,
              DeltaAngle(0.0f, bike->transform().eulerAngles().z));
  EXPECT_LT(glm::length(rb->velocity()), 0.3f);
  EXPECT_LT(worstRoll, 8.0f);
  EXPECT_LT(worstPitch, 10.0f);
  EXPECT_TRUE(front->isGrounded() && back->isGrounded());
}

}  // namespace
}  // namespace zn::testing
