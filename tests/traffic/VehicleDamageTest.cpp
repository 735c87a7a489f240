// Vehicle damage on real cars: smoke, the explosion and its wreck, the blast on characters
// nearby, shots, bumps, water and hidden cars.
#include "content/CityCars.h"
#include "core/PlayerManager.h"
#include "engine/core/GameStats.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/ArrayPrefs.h"
#include "menu/CarLocked.h"
#include "tests/weapons/CombatFixture.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/CarSpec.h"
#include "vehicles/HideVehicle.h"
#include "vehicles/VehicleHit.h"
#include "vehicles/Water.h"

namespace Zarnet::testing {
namespace {

// The manager's list shares the weapons with the test, which can keep its own pointer to them.
std::shared_ptr<ResourcesManager> Armoury(std::initializer_list<std::shared_ptr<Weapon>> ws) {
  auto r = std::make_shared<ResourcesManager>();
  for (auto& w : ws) r->all_weapons.push_back(w);
  return r;
}

// With no spread a shot goes exactly where it is aimed, and a magazine of three covers the two
// shots fired below without a reload.
std::shared_ptr<Weapon> Pistol() {
  auto w = TestWeapon(1, WeaponType::pistol);
  w->fireRate = 0.1f;
  w->magazineAmmo = 3;
  w->maxAmmo = 30;
  w->spread = 0;
  w->range = 100;
  return w;
}

// A combat stage that can also spawn cars and count explosions. Wrecks are counted by object name
// in the scene, explosions by the active objects under the "BigExpl" pool's parent.
struct CarStage : CombatStage {
  explicit CarStage(std::shared_ptr<ResourcesManager> weapons = nullptr,
                    const std::function<void(zn::PrefsStore&)>& beforeStart = {})
      : CombatStage(std::move(weapons), false, beforeStart) {
    zn::content::RegisterCarTemplates(scene, CarDataDir());
    scene.templates().Register("BigExpl", [](zn::GameObject& o) { o.AddComponent<zn::ParticleSystem>()->playOnStart = false; });
    // The pool list and the parent object are both set before the batch ends, so the pooler has
    // them when it is set up.
    scene.BeginBatch();
    zn::GameObject* mgr = scene.CreateObject("bigPool");
    auto* p = mgr->AddComponent<ObjectPooler>();
    p->pools = {{"BigExpl", "BigExpl", 2}};
    p->poolTransform = scene.CreateObject("bigPooled", &mgr->transform());
    scene.EndBatch();
    bigPool = p;
  }
  // Places the car one metre above `at`, so it first has to drop onto its wheels. Tests call
  // Settle() before they read its position or hit it. The yaw is in degrees.
  AIVehicle* Car(zn::Vec3 at, float yaw = 0.0f) {
    zn::GameObject* o = scene.Instantiate("Car_sedan", at + zn::Vec3(0, 1.0f, 0), zn::Euler(0, yaw, 0));
    return o->GetComponent<AIVehicle>();
  }
  /// Seats a standing character in the car's seat `k`, as a driver or passenger sits.
  StatesManager* Seat(AIVehicle* car, size_t k) {
    StatesManager* sm = AddTarget(car->transform().position() + zn::Vec3(5, 0, 0));
    zn::GameObject* seat = car->gameObject().GetComponent<CarComponents>()->sitPoint[k].get();
    // The character keeps its local values when parented, and the zero local position then puts it
    // exactly on the seat point, wherever it was created.
    sm->transform().SetParent(&seat->transform(), false);
    sm->transform().SetLocalPosition(zn::Vec3(0.0f));
    // Kinematic, so that gravity and contacts do not move the character off the seat.
    if (auto* rb = sm->gameObject().GetComponent<zn::Rigidbody>()) rb->SetKinematic(true);
    return sm;
  }
  int Wrecks() const {
    int n = 0;
    // Only an active body without a parent counts as a wreck; one that still hangs under another
    // object is skipped.
    for (const auto& o : scene.objects())
      if (o->name() == "DestroyedBody" && o->activeInHierarchy() && !o->transform().parent()) ++n;
    return n;
  }
  int Blasts() const {
    int n = 0;
    // Each active pooled object adds one, since the bool converts to 0 or 1.
    for (zn::Transform* c : bigPool->poolTransform->transform().children()) n += c->gameObject().activeSelf();
    return n;
  }
  ObjectPooler* bigPool = nullptr;
};

TEST(VehicleDamage, SmokeStrictlyBelowAThird) {
  CarStage st;
  AIVehicle* car = st.Car({0, 0, 20});
  st.Settle();
  // `health` is the full value and `mHealth` what is left. With both at 900 the limit is 300: the
  // first hit leaves exactly 300 and no smoke, the next leaves 299 and starts it.
  car->health = car->mHealth = 900.0f;
  zn::GameObject* smoke = car->smokeParticle.get();
  ASSERT_NE(smoke, nullptr);
  car->HitVehicle(600.0f, nullptr, false);  // exactly a third left
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_FALSE(car->smoke);
  car->HitVehicle(1.0f, nullptr, false);
  EXPECT_TRUE(smoke->activeSelf());
  EXPECT_TRUE(car->smoke);
}

// The second hit reaches a car that is already dead but whose object still exists until the next
// frame. It must add no second wreck, blast or "wrecks" count.
TEST(VehicleDamage, TwoDeadlyHitsInOneStepExplodeOnce) {
  CarStage st;
  AIVehicle* car = st.Car({0, 0, 20});
  st.Settle();
  // A weak reference shows that the car was destroyed; the raw pointer must not be used after the
  // frame below.
  zn::Weak<AIVehicle> weak = car;
  const float h = car->health;
  car->HitVehicle(h, nullptr, true);
  car->HitVehicle(h, nullptr, true);
  EXPECT_TRUE(car->dead);
  EXPECT_EQ(st.Wrecks(), 1);
  EXPECT_EQ(st.Blasts(), 1);
  st.Frames(1);
  EXPECT_FALSE(weak);  // the car is gone, its wreck stays
  EXPECT_EQ(st.Wrecks(), 1);
  if (auto* stats = st.scene.Service<zn::GameStats>()) {
    EXPECT_EQ(stats->Get("wrecks"), 1.0);
  }
}

// The blast takes (1 − d / 2r) × 200 from every character within the radius r = 15.
TEST(VehicleDamage, BlastFallsOffWithDistance) {
  // The loss does not fade to zero at the edge: at 14 m it is still about 107, while at 16 m it is
  // nothing, although the formula alone would give about 93.
  CarStage st;
  AIVehicle* car = st.Car({0, 0, 20});
  std::vector<StatesManager*> targets;
  for (float x : {2.0f, 7.5f, 14.0f, 16.0f}) targets.push_back(st.AddTarget({x, 0, 20}));
  st.Settle();
  // Taken after settling and before the hit, because the distances must be those at the moment of
  // the blast.
  const zn::Vec3 at = car->transform().position();
  std::vector<int> before, expected;
  for (StatesManager* t : targets) {
    // With 1000 health nobody dies from a loss of at most 200, and without armour the whole loss
    // shows in curHealth.
    t->curHealth = 1000;
    t->curArmor = 0;
    const float d = zn::Distance(t->transform().position(), at);
    expected.push_back(d < 15.0f ? zn::RoundHalfEven((1.0f - d / 30.0f) * 200.0f) : 0);
  }
  car->HitVehicle(car->health + 1.0f, nullptr, false);
  for (size_t k = 0; k < targets.size(); ++k) EXPECT_EQ(1000 - targets[k]->curHealth, expected[k]) << k;
  EXPECT_NEAR(static_cast<float>(expected[1]), 150.0f, 2.0f);  // 7.5 m away: about 150
}

TEST(VehicleDamage, ShotsTakeTheBaseDamageAndTheBlastKillsTheOccupants) {
  auto gun = Pistol();
  // The random part of 3 must not reach the car: two shots take it from 14 to exactly 7 and then
  // to 0.
  gun->damage = 7;
  gun->randomDamage = 3;
  CarStage st(Armoury({gun}));
  const zn::Vec3 base = st.player->transform().position();
  AIVehicle* car = st.Car(base + zn::Vec3(0, 0, 10), 90.0f);
  st.Settle();
  StatesManager* driver = st.Seat(car, 0);
  StatesManager* passenger = st.Seat(car, 1);
  // Tough enough to live through the blast itself: they die because they were inside.
  driver->curHealth = passenger->curHealth = 100000;
  car->health = car->mHealth = 14.0f;
  car->vehicleStatus = VehicleStatus::AI;
  st.player->inp.aimPosition = car->transform().position() + zn::Vec3(0, 0.3f, 0);
  ASSERT_TRUE(st.player->ShootWeapon(50.0f));
  EXPECT_EQ(car->mHealth, 7.0f);
  EXPECT_FALSE(car->dead);
  // The argument is the time of the shot; a full second later the weapon is ready to fire again.
  ASSERT_TRUE(st.player->ShootWeapon(51.0f));
  EXPECT_TRUE(car->dead);
  EXPECT_TRUE(driver->states.isDead);
  EXPECT_TRUE(passenger->states.isDead);
  EXPECT_FALSE(driver->transform().parent());  // thrown out of the wreck
}

// A bump of two cars hurts both when they meet faster than 10 m/s.
TEST(VehicleDamage, BumpsAbove10MetresPerSecond) {
  for (float speed : {9.0f, 11.0f}) {
    SCOPED_TRACE(speed);
    CarStage st;
    AIVehicle* a = st.Car({0, 0, 30});
    // The second car starts right behind the first, 4.6 m between centres, so it meets it at close
    // to the speed set below.
    AIVehicle* b = st.Car({0, 0, 30 - 4.6f});
    st.Settle();
    const float ha = a->mHealth, hb = b->mHealth;
    b->rb->SetVelocity({0, 0, speed});
    st.Frames(20);
    const float lost = speed > 10.0f ? 5.0f : 0.0f;
    // Each car loses exactly 5 over the twenty frames, so one bump is charged once per car and not
    // once per frame of contact.
    EXPECT_EQ(ha - a->mHealth, lost);
    EXPECT_EQ(hb - b->mHealth, lost);
  }
}

TEST(VehicleDamage, ACarInWaterIsDestroyedWithItsDriver) {
  CarStage st;
  AIVehicle* car = st.Car({0, 0, 20});
  st.Settle();
  StatesManager* driver = st.Seat(car, 0);
  zn::Weak<AIVehicle> weak = car;
  zn::GameObject* pool = st.scene.CreateObject("river");
  // The object's origin marks the water surface. The box is 6 m high and centred 3 m below it, so
  // it spans heights −3 to 3 and encloses the car on the ground.
  pool->transform().SetPosition({0, 3.0f, 20});
  auto* box = pool->AddComponent<zn::BoxCollider>(zn::Vec3(20, 6, 20));
  box->SetCenter({0, -3.0f, 0});
  box->SetTrigger(true);
  pool->AddComponent<Water>();
  st.Frames(1);  // the volume reports the car inside
  st.Frames(1);
  EXPECT_FALSE(weak);
  EXPECT_TRUE(driver->states.isDead);
  EXPECT_EQ(st.Wrecks(), 1);
}

TEST(HiddenCar, UnlockedByEnteringAndGoneAfterARestart) {
  // Writes nothing to the store, so the first stage starts without owning the car.
  auto withCar = [](zn::PrefsStore&) {};
  int carId = -1;
  // Declared outside the block because the second stage needs the key after the first one is gone.
  std::string key;
  {
    CarStage st({}, withCar);
    AIVehicle* car = st.Car({0, 0, 20});
    auto* hidden = car->gameObject().AddComponent<HideVehicle>();
    st.Settle();
    carId = hidden->carId();
    ASSERT_GE(carId, 0);
    key = HideVehicle::OpenKey(carId);
    EXPECT_TRUE(car->gameObject().activeSelf());
    EXPECT_FALSE(zn::ArrayPrefs::GetBool(*st.prefs, key, false));
    hidden->UnlockCar();
    EXPECT_TRUE(zn::ArrayPrefs::GetBool(*st.prefs, key, false));
    hidden->UnlockCar();  // again: still owned
    EXPECT_TRUE(zn::ArrayPrefs::GetBool(*st.prefs, key, false));
  }
  // A new stage whose store already owns the car: the hidden car is not in the city.
  CarStage st({}, [&](zn::PrefsStore& p) { zn::ArrayPrefs::SetBool(p, key, true); });
  AIVehicle* car = st.Car({0, 0, 20});
  car->gameObject().AddComponent<HideVehicle>();
  st.Settle();
  EXPECT_FALSE(car->gameObject().activeSelf());
}

}  // namespace
}  // namespace Zarnet::testing
