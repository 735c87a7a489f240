#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

#include "engine/packages/CarPhysicsController.h"
#include "tests/vehicles/CarFixture.h"

namespace Zarnet::testing {
namespace {

constexpr float kG = 9.81f;

class Driving : public CarTest {
 protected:
  /// Drives by the traffic driver's outputs, so each car has inputs of its own.
  static void Pedals(VehicleControl* c, float accel, float steer = 0.0f, bool hand = false) {
    SetStatus(c, VehicleStatus::AI);
    c->AIVScript->AIAccel = accel;
    c->AIVScript->AISteer = steer;
    c->AIVScript->AIBrake = hand;
  }
  /// Steps until the car's speed passes `speed` (game units); seconds, or −1 on timeout.
  float Until(VehicleControl* c, float speed, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 50.0f); ++i) {
      if (Speed(c) >= speed) return static_cast<float>(i) * 0.02f;
      Steps(1);
    }
    return -1.0f;
  }
  static float Yaw(VehicleControl* c) { return zn::EulerAngles(c->transform().rotation()).y; }
};

TEST_F(Driving, ZeroTo100AndBrakingWithinEachKindsClass) {
  Floor();
  struct Case {
    const char* kind;
    float maxSeconds;  // 0–100 must come within (a car, not a crawl)
    float maxBrake;    // metres from 100 to rest
  };
  const Case cases[] = {{"compact", 20.0f, 80.0f}, {"sedan", 20.0f, 80.0f}, {"sports", 14.0f, 70.0f},
                        {"taxi", 20.0f, 80.0f},    {"police", 16.0f, 75.0f}, {"cargo", 35.0f, 110.0f}};
  float x = -60.0f;
  std::vector<float> times;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    CarSpec spec = LoadCarSpec(CarDataDir(), k.kind);
    VehicleControl* c = Car(spec, zn::Vec3(x, 0.0f, -500.0f));
    x += 25.0f;
    Steps(50);
    Pedals(c, 1.0f);
    float t = Until(c, 100.0f, 60.0f);
    ASSERT_GT(t, 0.0f) << "never reached 100";
    // Grip bound: the driven tyres push at most stiffness × load (divisor ≥ 1), so
    // a ≤ stiffness × g × the driven axles' share of the weight (≤ 1).
    float share = spec.frontWheelDrive && spec.backWheelDrive ? 1.0f : 0.62f;
    float fastest = (100.0f / 2.7f) / (spec.setting.stiffness * kG * share);
    EXPECT_GT(t, fastest) << "faster than the tyres allow";
    EXPECT_LT(t, k.maxSeconds);
    times.push_back(t);
    EXPECT_LT(std::fabs(c->transform().position().x - (x - 25.0f)), 2.0f) << "pulled sideways";
    zn::Vec3 start = c->transform().position();
    Pedals(c, -1.0f);
    int steps = 0;
    while (c->myRigidbody->velocity().z > 0.1f && steps < 1500) {
      Steps(1);
      ++steps;
    }
    float d = zn::Distance(c->transform().position(), start);
    // Braking tyres: divisor eases toward 1, so μ ≤ stiffness: d ≥ v² / (2 μ g).
    float shortest = (100.0f / 2.7f) * (100.0f / 2.7f) / (2.0f * spec.setting.stiffness * kG);
    EXPECT_GT(d, shortest);
    EXPECT_LT(d, k.maxBrake);
    EXPECT_LT(TiltDegrees(c), 6.0f);
    std::printf("[ %-7s ] 0-100 in %.2f s, 100-0 in %.1f m\n", k.kind, t, d);
    Pedals(c, 0.0f);
    SetStatus(c, VehicleStatus::EmptyOff);
  }
  ASSERT_EQ(times.size(), 6u);
  // The classes in order: the sports car is the quickest, the loaded truck the slowest.
  for (size_t i = 0; i < times.size(); ++i) {
    if (i != 2) {
      EXPECT_LT(times[2], times[i]) << cases[i].kind << " beats the sports car";
    }
    if (i != 5) {
      EXPECT_GT(times[5], times[i]) << cases[i].kind << " is slower than the truck";
    }
  }
}

TEST_F(Driving, FullLockAtLowSpeedTurnsWithoutRollingOver) {
  Floor();
  for (const char* kind : {"sedan", "cargo", "sports"}) {
    SCOPED_TRACE(kind);
    VehicleControl* c = Car(kind, zn::Vec3(kind[0] == 'c' ? -80.0f : kind[1] == 'e' ? 0.0f : 80.0f, 0.0f, 0.0f));
    Steps(50);
    Pedals(c, 0.4f, 1.0f);
    float turned = 0.0f, last = Yaw(c), maxTilt = 0.0f;
    for (int i = 0; i < 600; ++i) {
      Steps(1);
      float y = Yaw(c);
      turned += zn::DeltaAngle(last, y);
      last = y;
      maxTilt = std::max(maxTilt, TiltDegrees(c));
    }
    EXPECT_GT(turned, 180.0f) << "turns right at full lock";
    EXPECT_LT(maxTilt, 20.0f) << "leans, never rolls";
    int grounded = 0;
    for (const WheelComponent& w : c->wheels) grounded += w.collider->isGrounded();
    EXPECT_EQ(grounded, 4);
  }
}

TEST_F(Driving, HandBrakeTurnSlidesTheTail) {
  Floor();
  struct Case {
    bool hand;
    float x;
  };
  float slideAngle[2] = {};
  for (const Case& k : {Case{false, -40.0f}, Case{true, 40.0f}}) {
    VehicleControl* c = Car("sedan", zn::Vec3(k.x, 0.0f, -400.0f));
    Steps(50);
    Pedals(c, 1.0f);
    ASSERT_GT(Until(c, 70.0f, 30.0f), 0.0f);
    // A firm but holdable turn; with the hand brake the locked rear lets go.
    Pedals(c, 0.3f, 0.35f, k.hand);
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      zn::Vec3 v = c->myRigidbody->velocity();
      v.y = 0.0f;
      if (glm::length(v) > 2.0f) worst = std::max(worst, zn::Angle(v, c->transform().forward()));
    }
    slideAngle[k.hand] = worst;
    SetStatus(c, VehicleStatus::EmptyOff);
  }
  std::printf("[ slide ] steer only %.1f deg, hand brake %.1f deg\n", slideAngle[0], slideAngle[1]);
  EXPECT_LT(slideAngle[0], 15.0f) << "the turn holds without the hand brake";
  EXPECT_GT(slideAngle[1], 25.0f) << "the tail steps out";
  EXPECT_GT(slideAngle[1], slideAngle[0] * 2.0f);
}

TEST_F(Driving, AntiLockShortensTheStopOnIce) {
  // Street up to z = 100, ice beyond; both cars brake as they pass z = 110 from speed ~60.
  Floor("street", zn::Vec3(0.0f, 0.0f, -300.0f), 400.0f);
  Floor("ice", zn::Vec3(0.0f, 0.0f, 500.0f), 400.0f);
  float dist[2] = {};
  for (int aids = 0; aids < 2; ++aids) {
    VehicleControl* c = Car("sedan", zn::Vec3(aids ? 20.0f : -20.0f, 0.0f, -200.0f));
    auto* pc = c->gameObject().GetComponent<zn::CarPhysicsController>();
    pc->SetDrivingAids(aids == 1);
    Steps(50);
    Pedals(c, 1.0f);
    ASSERT_GT(Until(c, 60.0f, 30.0f), 0.0f);
    Pedals(c, 0.4f);  // holds about that speed to the ice
    for (int i = 0; i < 3000 && c->transform().position().z < 110.0f; ++i) Steps(1);
    ASSERT_GE(c->transform().position().z, 110.0f) << "reached the ice";
    float z0 = c->transform().position().z;
    float v0 = Speed(c);
    Pedals(c, -1.0f);
    int steps = 0;
    while (c->myRigidbody->velocity().z > 0.1f && steps < 3000) {
      Steps(1);
      ++steps;
    }
    dist[aids] = c->transform().position().z - z0;
    std::printf("[ ice   ] aids %s: from %.0f stops in %.1f m\n", aids ? "on " : "off", v0, dist[aids]);
    SetStatus(c, VehicleStatus::EmptyOff);
  }
  EXPECT_LT(dist[1], dist[0] * 0.9f) << "anti-lock keeps the tyres near their peak grip";
}

TEST_F(Driving, StruckCarLosesGripThenRecovers) {
  Floor();
  VehicleControl* parked = Car("sedan", zn::Vec3(0.0f, 0.0f, 30.0f), 90.0f);
  VehicleControl* ram = Car("sedan", zn::Vec3(0.0f, 0.0f, 0.0f));
  Steps(50);
  Pedals(ram, 1.0f);
  std::vector<float> trace;
  bool hit = false;
  for (int i = 0; i < 600; ++i) {
    Steps(1);
    if (!hit && parked->slip2 > 0.0f) {
      hit = true;
      // The rammer is taken away at once, so the cars part and the divisor can decay.
      SetStatus(ram, VehicleStatus::EmptyOn);  // no driver: throttle released
      ram->myRigidbody->SetVelocity(zn::Vec3(0.0f));
      ram->transform().SetPosition(ram->transform().position() + zn::Vec3(0.0f, 0.0f, -20.0f));
    }
    if (hit) trace.push_back(parked->slip2);
  }
  ASSERT_TRUE(hit) << "the contact set the struck car's grip divisor";
  float peak = *std::max_element(trace.begin(), trace.end());
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 10.0f);
  int decaying = 0;
  for (size_t i = 1; i < trace.size(); ++i)
    if (std::fabs(trace[i - 1] - trace[i] - 0.1f) < 1e-4f) ++decaying;
  EXPECT_GT(decaying, 5) << "decays by 0.1 per step once apart";
  EXPECT_EQ(trace.back(), 0.0f) << "grip comes back";
}

}  // namespace
}  // namespace Zarnet::testing

namespace Zarnet::testing {
namespace {

// The package's aids on the wheel colliders: traction control keeps a driven tyre from
// spinning away on ice, and stability control alone holds a hand-brake slide smaller.
TEST_F(Driving, TractionAndStabilityControlActOnTheWheels) {
  Floor("street", zn::Vec3(0.0f, 0.0f, -300.0f), 290.0f);
  Floor("ice", zn::Vec3(0.0f, 0.0f, 300.0f), 290.0f);
  float spin[2] = {}, slide[2] = {};
  unsigned acted[2] = {};
  for (int aids = 0; aids < 2; ++aids) {
    // Traction: full throttle from rest on ice for 2 s; mean forward slip of the driven tyres.
    VehicleControl* ice = Car("sedan", zn::Vec3(aids ? 30.0f : -30.0f, 0.0f, 200.0f));
    ice->gameObject().GetComponent<zn::CarPhysicsController>()->SetDrivingAids(aids == 1);
    Steps(30);
    Pedals(ice, 1.0f);
    float sum = 0.0f;
    int n = 0;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      acted[aids] |= ice->gameObject().GetComponent<zn::CarPhysicsController>()->lastActions();
      for (const WheelComponent& w : ice->wheels) {
        zn::WheelHit hit;
        if (w.drive && w.collider->GetGroundHit(hit)) sum += std::fabs(hit.forwardSlip), ++n;
      }
    }
    spin[aids] = n ? sum / static_cast<float>(n) : 0.0f;
    SetStatus(ice, VehicleStatus::EmptyOff);
    // Stability: the hand-brake turn of the slide test, without aids and with stability
    // control alone (the steering helper would straighten the slide by itself).
    VehicleControl* c = Car("sedan", zn::Vec3(aids ? 40.0f : -40.0f, 0.0f, -500.0f));
    c->gameObject().GetComponent<zn::CarPhysicsController>()->ESP = aids == 1;
    Steps(50);
    Pedals(c, 1.0f);
    ASSERT_GT(Until(c, 70.0f, 30.0f), 0.0f);
    Pedals(c, 0.3f, 0.35f, true);
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      acted[aids] |= c->gameObject().GetComponent<zn::CarPhysicsController>()->lastActions();
      zn::Vec3 v = c->myRigidbody->velocity();
      v.y = 0.0f;
      if (glm::length(v) > 2.0f) slide[aids] = std::max(slide[aids], zn::Angle(v, c->transform().forward()));
    }
    SetStatus(c, VehicleStatus::EmptyOff);
  }
  std::printf("[ aids  ] spin on ice off %.2f on %.2f; slide off %.1f on %.1f deg\n", spin[0], spin[1], slide[0], slide[1]);
  EXPECT_EQ(acted[0], 0u) << "aids off: nothing acts";
  EXPECT_NE(acted[1] & 2u, 0u) << "traction control acted";
  EXPECT_NE(acted[1] & 4u, 0u) << "stability control acted";
  EXPECT_LT(spin[1], spin[0] * 0.8f);
  EXPECT_LT(slide[1], slide[0] * 0.9f);
}

}  // namespace
}  // namespace Zarnet::testing
