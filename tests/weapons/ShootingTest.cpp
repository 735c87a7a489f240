/*
 * Fires hand-made guns on a CombatStage and checks when a shot is let off, what it costs and what
 * its rays reach. Most tests settle the stage, set an aim point and call ShootWeapon with times of
 * their own, spaced so that the fire rate blocks a request only where that is the point. The
 * held-trigger tests go through the input instead: HoldFire runs frames and notes the frame of
 * each shoot event. Guns are tuned before the stage is built from them.
 */
#include "engine/physics/BoxCollider.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/WeaponHook.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

// An armoury of hand-made weapons (id 1 is always there: the player starts with it).
std::shared_ptr<ResourcesManager> Armoury(std::initializer_list<std::shared_ptr<Weapon>> ws) {
  auto r = std::make_shared<ResourcesManager>();
  for (auto& w : ws) r->all_weapons.push_back(w);
  return r;
}

// Id 1 is the weapon the player starts with, so a test can shoot without equipping. The magazine
// holds three, so a fourth request in a test would reload instead of firing. Spread 0 sends the
// ray straight to the aim point.
std::shared_ptr<Weapon> Pistol() {
  auto w = testing::TestWeapon(1, WeaponType::pistol);
  w->fireRate = 0.1f;
  w->magazineAmmo = 3;
  w->maxAmmo = 30;
  w->spread = 0;
  w->range = 100;
  return w;
}

zn::GameObject* Wall(CombatStage& st, zn::Vec3 at) {
  st.scene.BeginBatch();
  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition(at);
  // The box is centred on the given point and 0.2 thick, so its near face is 0.1 closer to the
  // player: a wall placed at 10.1 is hit at 10.0.
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(20, 20, 0.2f));
  st.scene.EndBatch();
  st.Frames(1);
  return wall;
}

TEST(Shooting, FireRateGapMustExceedTheRate) {
  auto gun = Pistol();
  gun->fireRate = 0.125f;  // exact in binary, so "exactly one rate later" is exact too
  CombatStage st(Armoury({gun}));
  st.Settle();
  StatesManager* p = st.player;
  struct Case {
    float t;
    bool fires;
  };
  // A request exactly one rate after the last shot is refused; later ones fire.
  const Case cases[] = {{10.0f, true}, {10.125f, false}, {10.1875f, true}, {10.3125f, false}, {10.3130f, true}};
  // The gap runs from the last shot that fired, not from the last request: 10.1875 passes because
  // it is 0.1875 after 10.0, though just 0.0625 after the refused 10.125. Three of the five fire,
  // which empties the magazine of three.
  for (const Case& c : cases) EXPECT_EQ(p->ShootWeapon(c.t), c.fires) << c.t;
  // The refused requests spent nothing.
  EXPECT_EQ(p->curWeapon.curAmmo, 0);
}

TEST(Shooting, LastBulletFiresThenTheNextRequestReloads) {
  CombatStage st(Armoury({Pistol()}));
  st.Settle();
  StatesManager* p = st.player;
  p->curWeapon.curAmmo = 1;
  const int carried = p->curWeapon.curCarrying;
  EXPECT_TRUE(p->ShootWeapon(20.0f));
  EXPECT_EQ(p->curWeapon.curAmmo, 0);
  EXPECT_FALSE(p->states.isInteracting);
  // A whole second has passed, far more than the 0.1 s rate, so the refusal comes from the empty
  // magazine. The same request does the reload, hence false together with a full magazine.
  EXPECT_FALSE(p->ShootWeapon(21.0f));
  EXPECT_EQ(p->curWeapon.curAmmo, 3);
  EXPECT_EQ(p->curWeapon.curCarrying, carried);  // reloading never runs out
  EXPECT_TRUE(p->states.isInteracting);
  EXPECT_FLOAT_EQ(p->timeInteraction, 1.5f);
}

TEST(Shooting, EightPelletsAreEightRaysForOneBullet) {
  auto shotgun = Pistol();
  shotgun->bulletAmount = 8;
  shotgun->spread = 2;
  CombatStage st(Armoury({shotgun}));
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 4});
  t->maxHealth = t->curHealth = 10000;
  int hits = 0;
  t->hitEvent.Subscribe([&](int) { ++hits; });
  st.player->inp.aimPosition = {0, 1.0f, 4};
  const int before = st.player->curWeapon.curAmmo;
  ASSERT_TRUE(st.player->ShootWeapon(30.0f));
  EXPECT_EQ(st.player->curWeapon.curAmmo, before - 1);
  EXPECT_EQ(hits, 8);
  // Each ray had its own offset: the blood sprays are not all at one point.
  auto at = st.ActivePositions("Blood");
  ASSERT_EQ(at.size(), 8u);
  // Positions are cut to thousandths so that near-equal points collapse in the set. More than four
  // distinct spots are asked for, not eight, since two pellets may fall in one cell.
  std::set<std::pair<int, int>> spots;
  for (zn::Vec3 v : at) spots.insert({static_cast<int>(v.x * 1000), static_cast<int>(v.y * 1000)});
  EXPECT_GT(spots.size(), 4u);
}

TEST(Shooting, NoSpreadHitsTheAimPointAndMissesSpawnNothing) {
  CombatStage st(Armoury({Pistol()}));
  st.Settle();
  StatesManager* p = st.player;
  // A miss: nothing within range in that direction (the sky).
  p->inp.aimPosition = p->transform().position() + zn::Vec3(0, 60, 10);
  ASSERT_TRUE(p->ShootWeapon(40.0f));
  EXPECT_EQ(st.Active("Hit"), 0);
  EXPECT_EQ(st.Active("Blood"), 0);
  // A wall 10 m ahead; the aim point sits on its face, off the shooter's axis.
  const zn::Vec3 base = p->transform().position();
  Wall(st, base + zn::Vec3(0, 0, 10.1f));
  const zn::Vec3 aim = base + zn::Vec3(1.3f, 2.2f, 10.0f);
  p->inp.aimPosition = aim;
  p->inp.targetSpread = 3.0f;  // wide crosshair: spread 0 stays 0
  ASSERT_TRUE(p->ShootWeapon(41.0f));
  auto hits = st.ActivePositions("Hit");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_LT(zn::Distance(hits[0], aim), 1e-3f);
}

TEST(Shooting, HitsRouteToVehiclesAndTargetsWithBaseDamage) {
  struct Car : VehicleHitDoor {
    std::vector<float> damage;
    void HitVehicle(float d, zn::Transform*, bool fromGG, bool expl) override {
      EXPECT_TRUE(fromGG);
      EXPECT_FALSE(expl);
      damage.push_back(d);
    }
  };
  struct Target : ShootingTargetDoor {
    int hits = 0;
    void Hit() override { ++hits; }
  };
  auto gun = Pistol();
  gun->damage = 7;
  // Set above zero so that two equal readings of 7 show the random part is left out for vehicles.
  gun->randomDamage = 3;
  CombatStage st(Armoury({gun}));
  st.Settle();
  StatesManager* p = st.player;
  const zn::Vec3 base = p->transform().position();
  zn::GameObject* carObj = Wall(st, base + zn::Vec3(0, 0, 10));
  auto* car = carObj->AddComponent<Car>();
  p->inp.aimPosition = base + zn::Vec3(0, 1.5f, 10);
  ASSERT_TRUE(p->ShootWeapon(50.0f));
  ASSERT_TRUE(p->ShootWeapon(51.0f));
  EXPECT_EQ(car->damage, (std::vector<float>{7.0f, 7.0f}));
  EXPECT_EQ(st.Active("Hit"), 2);
  carObj->GetComponent<Car>()->SetEnabled(false);
  zn::GameObject* tObj = Wall(st, base + zn::Vec3(0, 0, 5));
  auto* target = tObj->AddComponent<Target>();
  p->inp.aimPosition = base + zn::Vec3(0, 1.5f, 5);
  ASSERT_TRUE(p->ShootWeapon(52.0f));
  EXPECT_EQ(target->hits, 1);
}

TEST(Shooting, NoMuzzleFlashThroughTheScope) {
  CombatStage st(Armoury({Pistol()}));
  st.Settle();
  StatesManager* p = st.player;
  WeaponHook* hook = p->curWeapon.w_hook.get();
  ASSERT_NE(hook, nullptr);
  ASSERT_FALSE(hook->particles.empty());
  ASSERT_TRUE(hook->scope);
  hook->scope->value = false;
  ASSERT_TRUE(p->ShootWeapon(60.0f));
  EXPECT_EQ(hook->flashes, 1);
  EXPECT_TRUE(hook->particles[0]->isPlaying());
  // Stopped by hand, so that an effect playing after the second shot could not be left over from
  // the first.
  hook->particles[0]->Stop(true);
  hook->scope->value = true;
  ASSERT_TRUE(p->ShootWeapon(61.0f));
  EXPECT_EQ(hook->flashes, 1);
  EXPECT_FALSE(hook->particles[0]->isPlaying());
}

// Frames from the first frame fire is held to the first shot, and the gaps after it.
struct FireRun {
  int firstShotFrame = -1;
  std::vector<int> shots;
};
FireRun HoldFire(CombatStage& st, int heldFrames, int totalFrames, bool aim) {
  FireRun run;
  int frame = 0;
  // The callback reads frame by reference and so stamps a shot with the loop's current count. It
  // refers to locals of this function, which is why it has to be unsubscribed before the return.
  auto token = st.player->shootEvent.Subscribe([&](zn::Transform*, zn::Transform*, bool) { run.shots.push_back(frame); });
  if (aim) {
    st.Hold("Zoom", true);
    st.Frames(1);
  }
  for (frame = 0; frame < totalFrames; ++frame) {
    st.Hold("Fire", frame < heldFrames);
    st.Frames(1);
  }
  st.Hold("Fire", false);
  st.Hold("Zoom", false);
  // One frame with the buttons up lets the release be seen. Without it a second call would look
  // like one long hold, and the minigun's spin-up would not start afresh.
  st.Frames(1);
  st.player->shootEvent.Unsubscribe(token);
  if (!run.shots.empty()) run.firstShotFrame = run.shots.front();
  return run;
}

TEST(Shooting, HipTapFiresOneShotAboutAThirdOfASecondLater) {
  CombatStage st(Armoury({Pistol()}));
  st.Settle();
  ASSERT_FALSE(st.player->states.isInteracting);
  FireRun run = HoldFire(st, 1, 40, false);
  ASSERT_EQ(run.shots.size(), 1u);
  const float dt = 1.0f / 50.0f;
  // 0.3 s is frame 15, and the tolerance admits frames 14 to 16.
  EXPECT_NEAR(run.firstShotFrame * dt, 0.3f, 0.03f);
}

TEST(Shooting, MinigunSpinsUpForSixTenthsThenFiresAtItsRate) {
  auto mini = testing::TestWeapon(20, WeaponType::minigun);
  mini->fireRate = 0.05f;
  // Large enough that no reload interrupts the run: with the first shot near frame 30 and one
  // every third frame after it, 100 frames use about 24 bullets.
  mini->magazineAmmo = 500;
  CombatStage st(Armoury({Pistol(), mini}));
  st.Settle();
  st.player->EquipRuntimeWeapon(20);
  st.Frames(20);
  FireRun run = HoldFire(st, 100, 100, true);
  ASSERT_FALSE(run.shots.empty());
  const float dt = 1.0f / 50.0f;
  EXPECT_NEAR(run.firstShotFrame * dt, 0.6f, 0.03f);
  // Then a shot every time more than 0.05 s passed: every third 0.02 s frame.
  for (size_t i = 1; i < run.shots.size(); ++i) EXPECT_EQ(run.shots[i] - run.shots[i - 1], 3) << i;
  // Releasing and pressing again restarts the spin-up.
  FireRun again = HoldFire(st, 100, 100, true);
  ASSERT_FALSE(again.shots.empty());
  EXPECT_NEAR(again.firstShotFrame * dt, 0.6f, 0.03f);
}

}  // namespace
}  // namespace Zarnet
