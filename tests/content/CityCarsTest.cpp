// The player's cars in the town: parked at the kerb by the spawn, each a whole car, and one of
// them entered, driven and left again with the driving panel's controls.
#include <vector>

#include "core/GameManager.h"
#include "core/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameStats.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "core/ObjectPooler.h"
#include "menu/CarLocked.h"
#include "population/PoolerForAI.h"
#include "projectiles/Bullet.h"
#include "tests/content/CityRun.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/HideVehicle.h"
#include "vehicles/VehicleControl.h"
#include "world/MeatPosition.h"

namespace zn::test {
namespace {

using namespace Zarnet;

/// The parked cars: every whole car but traffic and the cars hidden about the town.
std::vector<GameObject*> Cars(Scene& s) {
  std::vector<GameObject*> cars;
  s.FindAllWithTag("Vehicle", cars);
  std::vector<GameObject*> whole;
  for (GameObject* c : cars) {
    auto* ai = c->GetComponent<AIVehicle>();
    if (!c->GetComponent<CarComponents>() || c->GetComponent<HideVehicle>()) continue;
    if (ai && ai->vehicleStatus == VehicleStatus::AI) continue;
    whole.push_back(c);
  }
  return whole;
}

TEST(CityCars, ParkedByTheSpawnEachAWholeCar) {
  CityRun run("");
  run.Frames(30);
  GameObject* spawn = run.scene().Find("PlayerSpawn");
  ASSERT_NE(spawn, nullptr);
  std::vector<GameObject*> cars = Cars(run.scene());
  // The selected car, four free ones and a police car.
  ASSERT_EQ(cars.size(), 6u);
  int near = 0;
  for (GameObject* car : cars) {
    SCOPED_TRACE(car->name());
    near += Distance(car->transform().position(), spawn->transform().position()) < 25.0f;
    std::vector<WheelCollider*> wheels;
    car->GetComponentsInChildren<WheelCollider>(wheels);
    ASSERT_EQ(wheels.size(), 4u);
    for (WheelCollider* w : wheels) {
      EXPECT_EQ(w->gameObject().layer(), kWheelLayer);
      EXPECT_TRUE(w->isGrounded()) << "rests on its wheels";
    }
    Transform* trigger = car->transform().Find("HandleTrigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->gameObject().tag(), "HandleTrigger");
    auto* vc = car->GetComponent<VehicleControl>();
    EXPECT_FALSE(vc->carLights.brakeLights.empty());
    EXPECT_FALSE(vc->carLights.reverseLights.empty());
    EXPECT_TRUE(vc->carSounds.IdleEngine && vc->carSounds.nitro && vc->carSounds.crash && vc->carSounds.horn);
    EXPECT_TRUE(vc->carParticles.shiftParticle1);
    EXPECT_FALSE(vc->carParticles.brakeParticlePerfab.empty());
    EXPECT_EQ(car->GetComponent<CarComponents>()->headlights.size(), 2u);
    EXPECT_EQ(car->GetComponent<CarComponents>()->sitPoint.size(), 2u) << "driver and passenger";
    std::vector<CarLocked*> locks;
    car->GetComponentsInChildren<CarLocked>(locks);
    EXPECT_EQ(locks.size(), 1u);
  }
  EXPECT_GE(near, 5) << "the player's five cars wait by the spawn";
}

TEST(CityCars, WalkUpGetInDriveAndGetOut) {
  CityRun run("");
  run.Frames(30);
  auto& controls = run.runtime->input().controls();
  // A press counts in the frame it is made (as the stage fixtures do it).
  auto hold = [&](const char* name, bool held) {
    controls.BeginFrame(run.scene().time().frameCount);
    controls.SetHeld(controls.Id(name), VirtualInput::kScript, held);
  };
  auto* drive = run.player->gameObject().GetComponent<DriveVehicle>();
  ASSERT_NE(drive, nullptr);
  GameObject* ammo = run.scene().Find("Ammo");
  ASSERT_NE(ammo, nullptr);
  EXPECT_TRUE(ammo->activeInHierarchy()) << "the ammunition shows on foot";
  // Step next to the nearest car's door.
  GameObject* car = nullptr;
  for (GameObject* c : Cars(run.scene()))
    if (!car || Distance(c->transform().position(), run.player->transform().position()) <
                    Distance(car->transform().position(), run.player->transform().position()))
      car = c;
  ASSERT_NE(car, nullptr);
  Transform* door = car->transform().Find("HandleTrigger");
  run.player->transform().SetPosition(door->position() - Vec3(0, 0.9f, 0));
  run.Frames(10);
  ASSERT_TRUE(drive->getInVehicle->activeInHierarchy()) << "the get-in button shows by the door";
  hold("GetInOut", true);
  run.Frames(1);
  hold("GetInOut", false);
  run.Frames(60);
  ASSERT_EQ(drive->playerCarStatus, PlayerCarStatus::Sit);
  EXPECT_EQ(car->GetComponent<AIVehicle>()->vehicleStatus, VehicleStatus::Player);
  auto* gm = run.scene().Service<GameManager>();
  EXPECT_TRUE(gm->Car_UI->activeSelf());
  EXPECT_FALSE(gm->TPS_UI->activeSelf());
  EXPECT_FALSE(ammo->activeInHierarchy()) << "no ammunition counter while seated";
  Vec3 start = car->transform().position();
  hold("Gas", true);
  run.Frames(180);  // 3 s
  hold("Gas", false);
  float driven = Distance(car->transform().position(), start);
  EXPECT_GT(driven, 5.0f) << "three seconds of gas from rest";
  auto* stats = run.scene().Service<GameStats>();
  EXPECT_EQ(stats->Get("cars_entered"), 1.0);
  EXPECT_NEAR(stats->Get("distance_driven_m"), driven, 1.0);
  EXPECT_GT(stats->Get("top_speed"), 10.0);
  hold("Brake", true);
  run.Frames(120);
  hold("Brake", false);
  hold("GetInOut", true);
  run.Frames(1);
  hold("GetInOut", false);
  run.Frames(90);
  EXPECT_FALSE(drive->gettingOnCar);
  EXPECT_EQ(run.player->curState, CharState::normal);
  EXPECT_LT(Distance(run.player->transform().position(), car->transform().position()), 5.0f) << "beside the car";
  EXPECT_TRUE(gm->TPS_UI->activeSelf());
  EXPECT_TRUE(ammo->activeInHierarchy()) << "the ammunition counter is back on leaving";
}

// A grenade dropped beside a city car (a parked one, a hidden one, one in traffic) blows up on
// the street and takes health off that car through the vehicle layer; one dropped beyond its
// blast radius leaves the car whole.
TEST(CityCars, AGrenadeBesideACityCarDamagesIt) {
  CityRun run("");
  run.Frames(240);  // traffic on the streets
  const BulletObject* grenade = Bullets().ForWeapon(17);
  ASSERT_NE(grenade, nullptr);
  std::vector<GameObject*> all;
  run.scene().FindAllWithTag("Vehicle", all);
  GameObject *parked = nullptr, *hidden = nullptr, *traffic = nullptr;
  for (GameObject* c : all) {
    auto* ai = c->GetComponent<AIVehicle>();
    if (!ai || ai->dead || !c->activeInHierarchy()) continue;
    if (c->GetComponent<HideVehicle>()) hidden = hidden ? hidden : c;
    else if (ai->vehicleStatus == VehicleStatus::AI) traffic = traffic ? traffic : c;
    else parked = parked ? parked : c;
  }
  ASSERT_NE(parked, nullptr);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(traffic, nullptr);
  // Drops a grenade from half a metre at `side` metres to the right of the car and waits for it.
  auto drop = [&](GameObject* car, float side) {
    const Transform& t = car->transform();
    const Vec3 at = t.position() + SafeNormalize(Vec3(t.right().x, 0, t.right().z)) * side + Vec3(0, 0.5f, 0);
    auto* pool = run.scene().Service<ObjectPooler>();
    GameObject* o = pool ? pool->SpawnFromPool(grenade->name, at, kIdentity) : nullptr;
    Bullet* b = o ? o->GetComponent<Bullet>() : nullptr;
    if (!b) return false;
    b->bullet = grenade;
    b->Fly(at, Vec3(0, -1, 0));
    for (int i = 0; i < 120 && b->_isFlying; ++i) run.Frames(1);
    return !b->_isFlying;
  };
  struct Case {
    const char* name;
    GameObject* car;
    float side;  // metres right of the car's centre
    bool damaged;
  };
  const float beyond = grenade->explosionRadius + 4.0f;
  const Case cases[] = {{"parked, beyond the blast", parked, beyond, false},
                        {"parked", parked, 2.5f, true},
                        {"hidden", hidden, 2.5f, true},
                        {"traffic", traffic, 2.5f, true}};
  auto* stats = run.scene().Service<GameStats>();
  for (const Case& c : cases) {
    EXPECT_EQ(c.car->layer(), kVehicleLayer) << c.name;
    auto* ai = c.car->GetComponent<AIVehicle>();
    const float before = ai->mHealth;
    const double explosions = stats->Get("explosions");
    ASSERT_TRUE(drop(c.car, c.side)) << c.name << ": the grenade went off";
    EXPECT_EQ(stats->Get("explosions"), explosions + 1) << c.name;
    EXPECT_EQ(ai->mHealth < before || ai->dead, c.damaged) << c.name;
  }
}

// A car left in a traffic car's lane (on the vehicle layer like every city car) is seen by the
// traffic car's sweep: it stops short of it (and then backs out of the jam) instead of driving
// into it.
TEST(CityCars, TrafficStopsShortOfACarLeftInItsLane) {
  CityRun run("");
  run.Frames(240);
  std::vector<GameObject*> all;
  run.scene().FindAllWithTag("Vehicle", all);
  GameObject* traffic = nullptr;
  for (GameObject* c : all) {
    auto* ai = c->GetComponent<AIVehicle>();
    auto* rb = c->GetComponent<Rigidbody>();
    if (ai && !ai->dead && ai->vehicleStatus == VehicleStatus::AI && rb && glm::length(rb->velocity()) > 3.0f) {
      traffic = c;
      break;
    }
  }
  ASSERT_NE(traffic, nullptr);
  const Transform& t = traffic->transform();
  const Vec3 ahead = SafeNormalize(Vec3(t.forward().x, 0, t.forward().z));
  GameObject* left = run.scene().Instantiate("Car_compact", t.position() + ahead * 18.0f + Vec3(0, 0.5f, 0),
                                             LookRotation(ahead, kUp));
  ASSERT_NE(left, nullptr);
  float nearest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    run.Frames(1);
    nearest = std::min(nearest, Distance(traffic->transform().position(), left->transform().position()));
  }
  auto* ai = traffic->GetComponent<AIVehicle>();
  EXPECT_GT(nearest, 4.5f) << "bumper to bumper at worst, never into it";
  EXPECT_FALSE(ai->dead);
}

// A zombie run down at speed bursts into gore inside the car that hit it; one shot apart
// bursts in the open street. Either way the pieces fly, fall back onto the street and stay on
// it: small pieces landing fast must not sink through the road's surface.
TEST(CityCars, GoreFallsBackOntoTheStreetAndStaysThere) {
  for (bool runOver : {true, false}) {
    CityRun run("");
    run.Frames(60);
    std::vector<GameObject*> parked = Cars(run.scene());
    ASSERT_FALSE(parked.empty());
    GameObject* car = parked.front();
    auto* rb = car->GetComponent<Rigidbody>();
    auto* pool = run.scene().Service<PoolerForAI>();
    ASSERT_NE(pool, nullptr);
    const Transform& t = car->transform();
    const Vec3 ahead = SafeNormalize(Vec3(t.forward().x, 0, t.forward().z));
    const Vec3 spot = t.position() - ahead * (runOver ? 0.0f : 12.0f);
    RaycastHit ground;
    ASSERT_TRUE(run.scene().Service<PhysicsWorld>()->Raycast(spot + Vec3(0, 3, 0), Vec3(0, -1, 0), 10.0f, ground,
                                                             LayerMask{1u << kDefaultLayer}));
    const float street = ground.point.y;
    GameObject* gore = pool->TakeFromPool(PoolObjs::meats, Vec3(spot.x, street, spot.z), kIdentity, 0);
    ASSERT_NE(gore, nullptr);
    auto* meat = gore->GetComponent<MeatPosition>();
    meat->ResetMeat();
    meat->Burst(run.scene().random());
    for (int i = 0; i < 30 && runOver; ++i) {  // half a second on at 20 m/s
      rb->SetVelocity(ahead * 20.0f + Vec3(0, rb->velocity().y, 0));
      run.Frames(1);
    }
    run.Frames(240);
    int pieces = 0;
    for (Transform* piece : gore->transform().children()) {
      if (!piece->gameObject().GetComponent<Rigidbody>()) continue;
      ++pieces;
      EXPECT_GT(piece->position().y, street - 0.2f)
          << piece->gameObject().name() << (runOver ? " (run over)" : " (in the open)") << " went into the road";
    }
    EXPECT_GT(pieces, 3);
  }
}

}  // namespace
}  // namespace zn::test
