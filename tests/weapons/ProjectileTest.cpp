// Grenades and rockets on real physics: the arc, the flight, the explosion's reach.
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "population/CreateAI.h"
#include "projectiles/Bullet.h"
#include "projectiles/BulletPath.h"
#include "projectiles/FlameDamage.h"
#include "projectiles/GrenadePath.h"
#include "projectiles/ProjectileTemplates.h"
#include "projectiles/WeaponLauncher.h"
#include "tests/weapons/CombatFixture.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

TEST(GrenadePath, CompassAngles) {
  struct Case {
    zn::Vec3 v;
    float deg;
  };
  const Case cases[] = {{{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{-1, 0, 0}, -90}, {{0, 0, -1}, 180}, {{0, 1, 0}, 0}, {{1, 5, 1}, 45}};
  // Straight back may come out as 180 or -180, so only sizes are compared here; the line after the
  // loop checks the sign for the left side. The height is ignored: (1, 5, 1) gives 45, and
  // straight up gives 0.
  for (const Case& c : cases) EXPECT_NEAR(std::abs(GrenadePath::AngleOfVector(c.v)), std::abs(c.deg), 1e-3f) << c.deg;
  EXPECT_LT(GrenadePath::AngleOfVector({-1, 0, 0}), 0.0f);
}

TEST(GrenadePath, ArcEdgeCases) {
  zn::Vec3 buf[BulletPath::kPathPoints];
  struct Case {
    const char* what;
    float angle, speed, destroyTime, step;
    int capacity, points;
  };
  // The count is the muzzle point plus one point a step, cut at the capacity. A life of 1 s in
  // steps of 0.125 s gives 8 + 1 = 9, and 10 s in steps of 0.03 s would give over 300, so it stops
  // at 128. The step of 0.125 is exact in binary, so rounding cannot shift that count.
  const Case cases[] = {
      {"no speed: the muzzle point only", -90, 0, 3, 0.03f, 128, 1},
      {"no lifetime", 45, 16, 0, 0.03f, 128, 1},
      {"one-point buffer", 45, 16, 3, 0.03f, 1, 1},
      {"empty buffer", 45, 16, 3, 0.03f, 0, 0},
      {"long arc cut at 128", 45, 16, 10, 0.03f, 128, 128},
      {"lifetime of 8 steps", 45, 16, 1.0f, 0.125f, 128, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GrenadePath::Calculate({0, 1, 0}, 0, c.angle, c.speed, 9.81f, c.destroyTime, buf, c.capacity, c.step), c.points)
        << c.what;
  // Explicit Euler: the second point is one velocity step away, the third already feels gravity.
  ASSERT_EQ(GrenadePath::Calculate({0, 0, 0}, 90, 0, 10, 10, 1, buf, 128, 0.1f), 11);
  // At 10 m/s and compass angle 90, one step of 0.1 s moves 1 m along +x.
  EXPECT_NEAR(buf[1].x, 1.0f, 1e-5f);
  EXPECT_NEAR(buf[1].y, 0.0f, 1e-5f);
  // Gravity of 10 has made the fall speed 1 m/s after the first step, and 0.1 s of that is 0.1 m.
  // The exact parabola would already be 0.2 m down, so a change of integration method shows up
  // here.
  EXPECT_NEAR(buf[2].y, -0.1f, 1e-5f);
}

// The stage with a spawner that never spawns, the projectile pools and a launcher at 1.5 m.
struct LaunchStage : CombatStage {
  CreateAI* spawner = nullptr;
  BulletPath* launcher = nullptr;
  // A second pooler beside the stage's own effect pool; its object is the parent under which
  // Flying looks for shells.
  ObjectPooler* shells = nullptr;
  explicit LaunchStage(int weapon) {
    scene.templates().Register("Expl", [](zn::GameObject& o) {
      auto* ps = o.AddComponent<zn::ParticleSystem>();
      ps->playOnStart = false;
    });
    // The returned pools name the templates just registered; the explosion effect is added to the
    // same list so that one pooler serves both.
    std::vector<Pool> pools = RegisterProjectileTemplates(scene);
    pools.push_back({"Expl", "Expl", 4});
    scene.BeginBatch();
    zn::GameObject* s = scene.CreateObject("spawner");
    spawner = s->AddComponent<CreateAI>();
    spawner->createZombie = false;
    zn::GameObject* p = scene.CreateObject("shells");
    shells = p->AddComponent<ObjectPooler>();
    shells->pools = pools;
    zn::GameObject* l = scene.CreateObject("launcher");
    l->transform().SetPosition({0, 1.5f, 0});
    launcher = l->AddComponent<BulletPath>();
    launcher->bullet = Bullets().ForWeapon(weapon);
    scene.EndBatch();
    Settle();
  }
  // Fires at this compass angle and elevation.
  void Fire(float yaw, float pitch) {
    // The launcher takes its direction from the camera's angle inputs, so they must be set before
    // the shot. Yaw 0 is +z and 90 is +x. This path goes around the player's weapon and its
    // ammunition.
    cam->grenadeHorizontalAngleInput->value = yaw;
    cam->grenadeVerticalAngleInput->value = pitch;
    launcher->ShootGrenade();
  }
  Bullet* Flying() {
    // Pooled shells stay in the hierarchy when idle, so being active is what marks one in flight.
    // The Bullet check skips explosion effects under the same parent. With several in flight, the
    // first child found is returned.
    for (zn::Transform* c : shells->transform().children())
      if (auto* b = c->gameObject().GetComponent<Bullet>(); b && c->gameObject().activeSelf()) return b;
    return nullptr;
  }
  // Runs until the projectile is gone; returns its last position (the blast point).
  zn::Vec3 FlyOut(float* seconds = nullptr, float* maxHeight = nullptr) {
    // The pointer is kept after the burst because a spent shell is only switched off. The position
    // is read before each frame, so the result lies up to one frame of travel short of the burst.
    // The limit of 1000 frames is 20 s of flight.
    Bullet* b = Flying();
    EXPECT_NE(b, nullptr);
    zn::Vec3 last(0.0f);
    float top = -1e9f;
    int frames = 0;
    while (b && b->gameObject().activeSelf() && frames < 1000) {
      last = b->transform().position();
      top = std::max(top, last.y);
      Frames(1);
      ++frames;
    }
    // The divisor must match the stage's frame rate, which LaunchStage leaves at the default of
    // 50.
    if (seconds) *seconds = frames / 50.0f;
    if (maxHeight) *maxHeight = top;
    return last;
  }
  StatesManager* Zombie(zn::Vec3 at) {
    testing::TestBrain* brain = nullptr;
    StatesManager* z = AddTarget(at, &brain);
    brain->zombie = true;
    // AddTarget knows nothing of the spawner, so the zombie is entered in its list by hand. The
    // bystander in the explosion test has neither this entry nor the brain's flag.
    spawner->zombieList.emplace_back(&z->gameObject());
    return z;
  }
};

TEST(Grenade, ThrownAt45DegreesLandsWhereTheArcMeetsTheGround) {
  LaunchStage st(17);
  ASSERT_NE(st.launcher->bullet, nullptr);
  st.Fire(0, 45);
  // Where the predicted arc crosses the ground.
  const BulletPath& p = *st.launcher;
  zn::Vec3 cross(0.0f);
  for (int i = 1; i < p.grenadePathLength; ++i)
    if (p.grenadePath[i].y <= 0.0f) {
      const zn::Vec3 a = p.grenadePath[i - 1], b = p.grenadePath[i];
      // Straight-line interpolation between the last point above ground and the first at or below
      // it. With heights 0.3 and -0.1 the crossing is 0.3 / 0.4, three quarters of the way. The
      // muzzle is at 1.5 m, so a.y is above zero and the divisor cannot be zero.
      cross = a + (b - a) * (a.y / (a.y - b.y));
      break;
    }
  ASSERT_GT(cross.z, 0.0f) << "the arc reaches the ground within its points";
  const zn::Vec3 at = st.FlyOut();
  const float range = std::hypot(at.x, at.z);
  EXPECT_GE(range, 20.0f);
  EXPECT_LE(range, 35.0f);
  EXPECT_NEAR(at.y, 0.0f, 0.3f) << "burst on the ground";
  // Flight on real physics and the stepped prediction may differ by half a metre, which also
  // covers the frame between the last reading and the burst.
  EXPECT_NEAR(at.z, cross.z, 0.5f);
  EXPECT_NEAR(at.x, 0.0f, 0.05f);
  EXPECT_EQ(st.scene.Service<zn::GameStats>()->Get("grenades_thrown"), 1.0);
  EXPECT_EQ(st.scene.Service<zn::GameStats>()->Get("explosions"), 1.0);
}

TEST(Grenade, WithoutContactItBurstsInMidAirAtTheEndOfItsLife) {
  LaunchStage st(17);
  // The launcher points at the shared record for its weapon; changing a copy keeps the short life
  // out of later tests.
  BulletObject shortFuse = *st.launcher->bullet;
  shortFuse.destroyTime = 0.5f;
  st.launcher->bullet = &shortFuse;
  // Straight up, so nothing is touched before the half second is over.
  st.Fire(0, 90);
  float secs = 0;
  const zn::Vec3 at = st.FlyOut(&secs);
  EXPECT_GT(at.y, 5.0f);
  EXPECT_NEAR(secs, 0.5f, 0.05f);
}

TEST(Grenade, TheArcLineShowsWhileAimingAndGoesWithIt) {
  LaunchStage st(17);
  st.cam->grenadeHorizontalAngleInput->value = 0;
  st.cam->grenadeVerticalAngleInput->value = 30;
  st.cam->isAiming->value = true;
  // Called by hand so that the line is checked for exactly these inputs, with no other frame work
  // in between.
  st.launcher->OnFrame();
  zn::GameObject* line = st.launcher->_pathPreview.get();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->activeSelf());
  auto* lr = line->GetComponent<zn::LineRenderer>();
  ASSERT_NE(lr, nullptr);
  ASSERT_EQ(static_cast<int>(lr->positions.size()), st.launcher->grenadePathLength);
  EXPECT_GT(lr->positions.size(), 2u);
  EXPECT_NEAR(lr->positions.front().y, 1.5f, 1e-4f) << "from the muzzle";
  EXPECT_GT(lr->positions[5].z, lr->positions[0].z) << "toward the view";
  st.cam->isAiming->value = false;
  st.launcher->OnFrame();
  EXPECT_FALSE(line->activeSelf());
  // Straight down: nothing to show.
  st.cam->isAiming->value = true;
  // Aiming is on again, so it is the angle alone that hides the line: a path of one point has
  // nothing to draw.
  st.cam->grenadeVerticalAngleInput->value = -60;
  st.launcher->OnFrame();
  EXPECT_EQ(st.launcher->grenadePathLength, 1);
  EXPECT_FALSE(line->activeSelf());
}

TEST(Rocket, FliesNearlyFlatAndFast) {
  LaunchStage st(18);
  st.Fire(90, 0);
  float secs = 0, top = 0;
  const zn::Vec3 at = st.FlyOut(&secs, &top);
  EXPECT_GT(at.x, 40.0f) << "a long, flat flight";
  // The muzzle is at 1.5 m, so the rocket may climb less than 0.1 m.
  EXPECT_LT(top, 1.6f);
  EXPECT_GT(at.x / secs, 20.0f) << "metres a second";
  EXPECT_EQ(st.scene.Service<zn::GameStats>()->Get("rockets_fired"), 1.0);
}

// A car-like body with three hull colliders and the vehicle door.
struct Hull : VehicleHitDoor {
  // Counts calls, while damage and expl keep only the values of the latest one.
  int hits = 0;
  float damage = 0;
  bool expl = false;
  void HitVehicle(float d, zn::Transform*, bool, bool e) override {
    ++hits;
    damage = d;
    expl = e;
  }
};

Hull* AddHull(CombatStage& st, zn::Vec3 at) {
  st.scene.BeginBatch();
  zn::GameObject* car = st.scene.CreateObject("car");
  car->transform().SetPosition(at);
  auto* hull = car->AddComponent<Hull>();
  for (int i = 0; i < 3; ++i) {
    zn::GameObject* part = st.scene.CreateObject("panel", &car->transform());
    part->SetLayer(kVehicleLayer);
    // Centres at -1, 0 and 1 with panels 0.9 long leave gaps of 0.1 m, and the hull ends 1.45 m
    // from its centre. The door sits on the parent, so a hit on a panel has to be passed up to it.
    part->transform().SetLocalPosition({0, 0.5f, -1.0f + i});
    part->AddComponent<zn::BoxCollider>(zn::Vec3(1.6f, 1.0f, 0.9f));
  }
  st.scene.EndBatch();
  return hull;
}

TEST(Explosion, HurtsZombiesAndVehiclesInItsRadiusOnly) {
  LaunchStage st(17);
  const BulletObject& g = *st.launcher->bullet;
  const float r = g.explosionRadius;
  const zn::Vec3 at(0, 0.2f, 30);
  struct Case {
    float dx;
    bool hurt;
  };
  // The edge cases follow the weapon's own radius. At r + 0.3 the target's capsule, 0.35 wide to
  // each side, still pokes into the blast, yet it must stay unhurt: where the character stands
  // counts, not its surface.
  const Case cases[] = {{1.0f, true}, {r - 0.3f, true}, {r + 0.3f, false}, {2 * r, false}};
  std::vector<StatesManager*> zs;
  for (const Case& c : cases) zs.push_back(st.Zombie(at + zn::Vec3(c.dx, -0.2f, 0)));
  StatesManager* bystander = st.AddTarget(at + zn::Vec3(0, -0.2f, 1.5f));
  Hull* near = AddHull(st, at + zn::Vec3(0, -0.2f, -2.5f));
  // The nearest panel ends 1.45 m closer than the centre, at r + 1.55, so no part of this hull is
  // inside.
  Hull* far = AddHull(st, at + zn::Vec3(0, -0.2f, -(r + 3.0f)));
  // The player stands well within the blast, otherwise being spared would prove nothing.
  st.player->transform().SetPosition(at + zn::Vec3(-1.5f, -0.2f, 0));
  st.Frames(3);
  const int playerHealth = st.player->curHealth, bystanderHealth = bystander->curHealth;
  std::vector<int> before;
  for (StatesManager* z : zs) before.push_back(z->curHealth);
  ExplosionDamage(st.scene, g, at);
  for (size_t i = 0; i < zs.size(); ++i)
    EXPECT_EQ(zs[i]->curHealth < before[i] || zs[i]->states.isDead, cases[i].hurt) << cases[i].dx;
  EXPECT_EQ(st.player->curHealth, playerHealth) << "a grenade spares the player";
  EXPECT_EQ(bystander->curHealth, bystanderHealth) << "and people who are not zombies";
  EXPECT_EQ(near->hits, 3) << "one hit per hull collider";
  // A vehicle takes ten times the centre damage, with no loss for its 2.5 m of distance.
  EXPECT_FLOAT_EQ(near->damage, g.centerDamage * 10.0f);
  EXPECT_TRUE(near->expl);
  EXPECT_EQ(far->hits, 0);
}

TEST(Explosion, AGrenadeLandingAmongZombiesKillsThem) {
  LaunchStage st(17);
  st.Fire(0, 45);
  Bullet* b = st.Flying();
  ASSERT_NE(b, nullptr);
  // Where it will land: fly a twin first.
  const zn::Vec3 land = st.FlyOut();
  StatesManager* z = st.Zombie(land + zn::Vec3(1.0f, 0, 0));
  st.Frames(2);
  // The same angles give the same flight, so this one comes down beside the zombie.
  st.Fire(0, 45);
  st.FlyOut();
  EXPECT_TRUE(z->states.isDead || z->curHealth < z->maxHealth);
  // The trial throw counts as well as the one at the zombie.
  EXPECT_EQ(st.scene.Service<zn::GameStats>()->Get("explosions"), 2.0);
}

TEST(Launch, ThePlayersGrenadesAndRocketsLeaveWhenTheyFire) {
  for (int id : {17, 18}) {
    LaunchStage st(id);
    st.player->EquipRuntimeWeapon(id);
    st.Frames(20);
    ASSERT_EQ(st.player->curWeapon.id, id);
    // A single round, so the shot must bring the magazine to exactly zero.
    st.player->curWeapon.curAmmo = 1;
    ASSERT_TRUE(st.player->ShootWeapon(st.scene.time().time));
    Bullet* b = st.Flying();
    ASSERT_NE(b, nullptr) << id;
    // Compares pointers: the shell must carry the shared record for this weapon, not a copy of it.
    EXPECT_EQ(b->bullet, Bullets().ForWeapon(id));
    EXPECT_EQ(st.player->curWeapon.curAmmo, 0);
    st.FlyOut();
    EXPECT_EQ(st.scene.Service<zn::GameStats>()->Get(id == 17 ? "grenades_thrown" : "rockets_fired"), 1.0) << id;
  }
}

TEST(TankGun, WithFireRateOneShotsComeAtMostEveryTwoSeconds) {
  CombatStage st;
  // The effects can be empty objects, since only the times of the shots matter here.
  st.scene.templates().Register("Expl", [](zn::GameObject&) {});
  st.scene.templates().Register("Muzzle", [](zn::GameObject&) {});
  st.scene.BeginBatch();
  zn::GameObject* p = st.scene.CreateObject("rockets");
  auto* pool = p->AddComponent<ObjectPooler>();
  pool->pools = {RegisterTankRocketTemplate(st.scene), {"Expl", "Expl", 4}, {"Muzzle", "Muzzle", 4}};
  zn::GameObject* g = st.scene.CreateObject("gun");
  g->transform().SetPosition({0, 2, -50});
  auto* gun = g->AddComponent<WeaponLauncher>();
  gun->FireRate = 1.0f;
  st.scene.EndBatch();
  std::vector<double> shots;
  // The trigger is tried on every frame for 7 s. Shots two seconds apart leave room for at least
  // the three asked for below.
  for (int f = 0; f < 50 * 7; ++f) {
    if (gun->Shoot()) shots.push_back(st.scene.time().time);
    st.Frames(1);
  }
  ASSERT_GE(shots.size(), 3u);
  for (size_t i = 1; i < shots.size(); ++i) {
    EXPECT_GE(shots[i] - shots[i - 1], 2.0 - 1e-6) << i;
    // The 0.05 s is two and a half frames of slack for the first try after the wait is over.
    EXPECT_LE(shots[i] - shots[i - 1], 2.05) << "as soon as allowed";
  }
}

TEST(TankRocket, HurtsEveryoneInItsRadiusLessTowardTheEdge) {
  CombatStage st;
  st.Settle();
  const float R = 20.0f, D = 300.0f;
  const zn::Vec3 at(0, 0, 40);
  struct Case {
    float d;
    bool hurt;
  };
  const Case cases[] = {{1.0f, true}, {10.0f, true}, {19.0f, true}, {21.0f, false}};
  std::vector<StatesManager*> ts;
  for (const Case& c : cases) {
    StatesManager* t = st.AddTarget(at + zn::Vec3(c.d, 0, 0));
    // Enough health that no one dies and the whole loss can be read as a plain difference.
    t->maxHealth = t->curHealth = 100000;
    ts.push_back(t);
  }
  Hull* hull = AddHull(st, at + zn::Vec3(0, 0, -4));
  st.player->transform().SetPosition(at + zn::Vec3(-5, 0, 0));
  st.Frames(3);
  const int playerBefore = st.player->curHealth;
  // Four targets, three hull panels and the player, less the target at 21 m, make 7 hits. The hull
  // counts once for each collider.
  EXPECT_EQ(RocketDamage(st.scene, at, R, D), 4 + 3 + 1 - 1);
  for (size_t i = 0; i < ts.size(); ++i) {
    const int lost = 100000 - ts[i]->curHealth;
    // Damage falls in a straight line to half at the edge: 300 * (1 - 10 / 40) = 225 at 10 m, and
    // 157.5 at 19 m. Health is whole, hence the tolerance of 1.
    const float want = cases[i].hurt ? D * (1.0f - cases[i].d / (2 * R)) : 0.0f;
    EXPECT_NEAR(lost, want, 1.0f) << cases[i].d;
  }
  EXPECT_TRUE(st.player->curHealth < playerBefore || st.player->states.isDead) << "the tank's rocket spares nobody";
  EXPECT_EQ(hull->hits, 3);
  // The hull gets the full tenfold damage although it stands 4 m away; the falloff applies to
  // characters only.
  EXPECT_FLOAT_EQ(hull->damage, D * 10.0f);
  EXPECT_FALSE(hull->expl);
}

TEST(Flame, SetsCharactersInTheStreamOnFireUpToAWall) {
  CombatStage st;
  st.Settle();
  st.scene.BeginBatch();
  zn::GameObject* gun = st.scene.CreateObject("flame thrower");
  gun->transform().SetPositionAndRotation({0, 1.0f, 0}, zn::Euler(0, 90, 0));  // toward +x
  FlameDamage* flame = AddFlameStream(st.scene, gun->transform(), zn::Vec3(0, 0, 0.3f));
  // Without this the stream would turn to the player's aim instead of following the gun's
  // rotation.
  flame->followAim = false;
  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition({0, 1, 5});
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(3, 3, 0.3f));
  st.scene.EndBatch();
  struct Case {
    const char* what;
    zn::Vec3 at;
    bool burns;
  };
  const Case cases[] = {{"in the stream", {3, 0, 0}, true},
                        {"further in it", {6, 0, 0.2f}, true},
                        {"beyond its reach", {10, 0, 0}, false},
                        {"off to the side", {3, 0, 3}, false}};
  std::vector<StatesManager*> ts;
  for (const Case& c : cases) ts.push_back(st.AddTarget(c.at));
  // Behind the wall on a second stream aimed at it.
  StatesManager* hidden = st.AddTarget({0, 0, 7});
  st.Frames(2);
  // The count is of characters set alight. The nearer one does not shield the one behind it,
  // unlike the wall below.
  EXPECT_EQ(flame->Emit(8.0f, *st.player), 2);
  gun->transform().SetRotation(zn::Euler(0, 0, 0));  // toward +z, into the wall
  flame->Emit(8.0f, *st.player);
  st.Frames(2);
  // Those hit by the first stream must still be alight, so only a few frames may pass before this
  // check: the flag drops once the burning ends.
  for (size_t i = 0; i < ts.size(); ++i) EXPECT_EQ(ts[i]->flame, cases[i].burns) << cases[i].what;
  EXPECT_FALSE(hidden->flame) << "the wall stops the flame";
  // Following the aim: the stream turns to the crosshair, wherever the hand points.
  StatesManager* aimed = st.AddTarget({-4, 0, 0});
  st.Frames(2);
  flame->followAim = true;
  // The gun still points along +z, so only following the aim can bring the stream round to -x.
  st.player->inp.aimPosition = zn::Vec3(-4, 1, 0);
  EXPECT_EQ(flame->Emit(8.0f, *st.player), 1);
  st.Frames(2);
  EXPECT_TRUE(aimed->flame);
}

}  // namespace
}  // namespace Zarnet
