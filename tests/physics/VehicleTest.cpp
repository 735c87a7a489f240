#include <cmath>
#include <cstdio>

#include "engine/physics/testing/TestVehicles.h"
#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

class VehicleTest : public PhysicsTest {
 protected:
  void SetUp() override { Ground(500.0f); }
  TestCarDriver* Car(Vec3 pos = Vec3(0.0f, 1.0f, 0.0f), Quat rot = kIdentity) {
    GameObject* car = BuildTestCar(scene, pos, rot);
    return car->GetComponent<TestCarDriver>();
  }
  static float TiltDegrees(const Transform& t) { return Angle(t.up(), kUp); }
};

TEST_F(VehicleTest, CarSettlesLevelAndHoldsStill) {
  TestCarDriver* car = Car();
  Steps(150);  // 3 s to settle
  Transform& t = car->transform();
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
  for (Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
    TestCarDriver* car = Car(Vec3(c.steer * 50.0f, 1.0f, 0.0f));
    Steps(60);
    car->throttle = 0.6f;
    Steps(150);
    car->steer = c.steer;
    float yaw0 = car->transform().eulerAngles().y;
    Steps(100);
    float turned = DeltaAngle(yaw0, car->transform().eulerAngles().y);
    EXPECT_GT(turned * c.sign, 30.0f) << "steer " << c.steer;
    EXPECT_LT(TiltDegrees(car->transform()), 10.0f);
    scene.Remove(&car->gameObject());
    Steps(1);
  }
}

}  // namespace
}  // namespace zn::testing
