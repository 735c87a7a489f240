// Each wheel's skid smoke: made on the wheel's first contact, coloured by the ground it rolls
// on, puffing while the car drives on a ground that raises dust, off while the wheel is in the
// air, and the effect on the wheel's particle object followed when that object is replaced.
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "tests/vehicles/CarFixture.h"

namespace Zarnet::testing {
namespace {

constexpr const char* kSmoke = "TestSkid";

class SkidSmoke : public CarTest {
 protected:
  SkidSmoke() {
    scene.templates().Register(kSmoke, [](zn::GameObject& root) { root.AddComponent<zn::ParticleSystem>(); });
  }
  static zn::ParticleSystem* Smoke(VehicleControl* c, int wheel) {
    zn::GameObject* p = c->Particle[static_cast<size_t>(wheel)].get();
    return p ? p->GetComponent<zn::ParticleSystem>() : nullptr;
  }
  static void Drive(VehicleControl* c, float accel) {
    SetStatus(c, VehicleStatus::AI);
    c->AIVScript->AIAccel = accel;
    c->AIVScript->AISteer = 0.0f;
    c->AIVScript->AIBrake = false;
  }
};

TEST_F(SkidSmoke, PuffsOnDustyGroundStopsInTheAirAndFollowsAReplacedEffect) {
  Floor("grass");  // the compact's data: grass raises dust ("grounded"), colour (0.35, 0.5, 0.2)
  VehicleControl* c = Car("compact");
  c->carParticles.brakeParticlePerfab = kSmoke;
  Steps(20);
  Drive(c, 1.0f);
  for (int i = 0; i < 500 && Speed(c) < 30.0f; ++i) Steps(1);
  ASSERT_GE(Speed(c), 30.0f);
  for (int w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    zn::ParticleSystem* ps = Smoke(c, w);
    ASSERT_NE(ps, nullptr) << "made on first contact";
    EXPECT_FLOAT_EQ(ps->emissionRate, 40.0f);
    EXPECT_NEAR(ps->startColor.g, 0.5f, 1e-4f);
  }

  // Lifted clear of the ground: no wheel touches, no smoke (the controller reads the wheels'
  // contacts of the step before).
  const zn::Vec3 at = c->transform().position();
  c->transform().SetPosition(at + zn::Vec3(0.0f, 4.0f, 0.0f));
  Steps(2);
  for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(Smoke(c, w)->emissionRate, 0.0f) << "wheel " << w;

  // A new effect object on the first wheel: the next contact drives that one, not the old.
  zn::ParticleSystem* old = Smoke(c, 0);
  zn::GameObject* fresh = scene.CreateObject("OtherSmoke", &c->transform());
  auto* freshSmoke = fresh->AddComponent<zn::ParticleSystem>();
  freshSmoke->emissionRate = 0.0f;
  fresh->AddComponent<zn::AudioSource>();
  c->Particle[0] = fresh;
  c->transform().SetPosition(at + zn::Vec3(0.0f, 0.3f, 0.0f));
  for (int i = 0; i < 100 && freshSmoke->emissionRate == 0.0f; ++i) Steps(1);
  EXPECT_FLOAT_EQ(freshSmoke->emissionRate, 40.0f);
  EXPECT_NEAR(freshSmoke->startColor.g, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(old->emissionRate, 0.0f) << "the replaced effect is left alone";
}

}  // namespace
}  // namespace Zarnet::testing
