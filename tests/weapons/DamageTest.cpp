/*
 * Checks what happens to a character's health, armour, score and events when damage reaches it.
 * The tests skip aiming and firing: they build a CombatStage, let it settle, and call GetHit,
 * ExplosionHit, FlameHit or CheckDeath directly on a target or the player. GetHit takes its damage
 * from a weapon, while ExplosionHit is handed a number. Init puts a target back to full health and
 * alive, which lets one target serve several cases. Kills are read from the game manager's score
 * list and from the death event, so tests that count scores clear or measure that list first.
 */
#include "character/AnimatorHook.h"
#include "engine/core/GameStats.h"
#include "tests/weapons/CombatFixture.h"

namespace Zarnet {
namespace {

using testing::CombatStage;
using testing::TestBrain;

RuntimeWeapon Gun(const Weapon& w) { return RuntimeWeapon::From(w); }

TEST(Damage, ArmourAbsorbsFirst) {
  struct Case {
    int armour, hit, armourAfter, healthAfter;
  };
  // Health starts at 100; explosions take the whole (rounded) damage.
  const Case cases[] = {{10, 25, 0, 85}, {30, 25, 5, 100}, {25, 25, 0, 100}, {0, 40, 0, 60}, {50, 170, 0, -20}};
  CombatStage st;
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 20});
  for (const Case& c : cases) {
    // Init comes first because it resets the health that the next line sets for the case.
    t->Init();
    t->curHealth = 100;
    t->curArmor = c.armour;
    t->ExplosionHit(static_cast<float>(c.hit), false, false, false);
    EXPECT_EQ(t->curArmor, c.armourAfter) << c.armour << " armour, hit " << c.hit;
    EXPECT_EQ(t->curHealth, c.healthAfter) << c.armour << " armour, hit " << c.hit;
  }
}

TEST(Damage, ExplosionDamageRoundsHalvesToEven) {
  struct Case {
    float dmg;
    int lost;
  };
  CombatStage st;
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 20});
  // Plain rounding would turn 2.5 into 3 and 0.5 into 1; ties go to the even neighbour, so they
  // cost 2 and 0.
  for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{4.4f, 4}, Case{4.6f, 5}, Case{0.5f, 0}}) {
    t->Init();
    t->ExplosionHit(c.dmg, false, false, false);
    EXPECT_EQ(100 - t->curHealth, c.lost) << c.dmg;
  }
}

TEST(Damage, WeaponHitsVaryWithinTheRandomPart) {
  auto w = testing::TestWeapon(7, WeaponType::pistol);
  w->damage = 5;
  w->randomDamage = 1;
  CombatStage st;
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 20});
  // At most 6 a hit over 400 hits is 2400, so the target cannot die and stop taking damage midway.
  t->maxHealth = t->curHealth = 100000;
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    int before = t->curHealth;
    t->GetHit(Gun(*w), true, {0, 1, 20});
    seen.insert(before - t->curHealth);
  }
  // Damage 5 with a random part of 1 spans 4 to 6, both ends included, in whole points.
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

TEST(Damage, HitsOnTheDeadChangeNothing) {
  CombatStage st;
  st.Settle();
  auto w = testing::TestWeapon(7, WeaponType::pistol);
  w->damage = 500;
  StatesManager* t = st.AddTarget({0, 0, 20});
  int hits = 0, deaths = 0;
  t->hitEvent.Subscribe([&](int) { ++hits; });
  t->deathEvent.Subscribe([&](bool) { ++deaths; });
  t->GetHit(Gun(*w), true, {0, 1, 20});
  ASSERT_TRUE(t->states.isDead);
  // Taken after the kill, so the kill's own score is already in the count.
  const size_t scores = GameManager::instance->scores.size();
  const int health = t->curHealth;
  t->GetHit(Gun(*w), true, {0, 1, 20});
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(t->curHealth, health);
  EXPECT_EQ(GameManager::instance->scores.size(), scores);
}

TEST(Damage, KillScoresHeadAndBody) {
  struct Case {
    bool zombie;
    float hitHeight;
    int score;
    bool headGone;
  };
  // Head height 1.6 m above the feet: at or above it is a head shot, for zombies only.
  const Case cases[] = {{true, 1.6f, 2000, true}, {true, 1.75f, 2000, true}, {true, 1.59f, 1000, false},
                        {false, 1.75f, 1000, false}};
  auto w = testing::TestWeapon(7, WeaponType::pistol);
  w->damage = 500;
  w->randomDamage = 0;
  for (const Case& c : cases) {
    CombatStage st;
    st.Settle();
    TestBrain* brain = nullptr;
    StatesManager* t = st.AddTarget({0, 0, 20}, &brain);
    brain->zombie = c.zombie;
    // Drops anything scored during the start-up, so index 0 is this kill.
    st.gm->scores.clear();
    t->GetHit(Gun(*w), true, {0, c.hitHeight, 20});
    ASSERT_EQ(st.gm->scores.size(), 1u);
    EXPECT_EQ(st.gm->scores[0], c.score) << c.zombie << " " << c.hitHeight;
    EXPECT_EQ(st.Active("HeadShot"), c.headGone ? 1 : 0);
    // A lost head is shrunk to almost nothing, not destroyed, so the pointer stays usable here.
    EXPECT_EQ(brain->head->transform().localScale().x < 0.01f, c.headGone);
    EXPECT_EQ(brain->deaths, 1);
  }
}

TEST(Damage, ExplosionKillScoresOnlyRealExplosions) {
  for (bool real : {true, false}) {
    CombatStage st;
    st.Settle();
    StatesManager* t = st.AddTarget({0, 0, 20});
    st.gm->scores.clear();
    t->ExplosionHit(999, true, real, true);
    EXPECT_TRUE(t->states.isDead);
    EXPECT_EQ(st.gm->scores.size(), real ? 1u : 0u);
    if (real) {
      EXPECT_EQ(st.gm->scores[0], 1000);
    }
  }
}

TEST(Damage, ExplosionReportsThePlayersWeapon) {
  CombatStage st;
  st.Settle();
  ASSERT_EQ(st.player->curWeapon.id, 1);
  StatesManager* t = st.AddTarget({0, 0, 20});
  std::vector<int> ids;
  t->hitEvent.Subscribe([&](int id) { ids.push_back(id); });
  t->ExplosionHit(10, true, true, true);
  // No frame runs between the equip and the next hit, so the new id must be in place as soon as
  // the call returns.
  st.player->EquipRuntimeWeapon(20);
  t->ExplosionHit(10, true, true, true);
  EXPECT_EQ(ids, (std::vector<int>{1, 20}));
}

TEST(Damage, ThreeFlameContactsBurnFor24OverAboutSixTenths) {
  CombatStage st;
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 20});
  t->curArmor = 50;
  int hits = 0;
  t->hitEvent.Subscribe([&](int) { ++hits; });
  t->FlameHit();
  t->FlameHit();
  t->FlameHit();
  EXPECT_TRUE(t->flame);
  float burnt = 0;
  // The cap of 100 frames, 2 s at 50 a second, makes a fire that never ends fail the test instead
  // of hanging it.
  for (int f = 0; f < 100 && t->flame; ++f) {
    st.Frames(1);
    burnt += st.scene.time().deltaTime;
  }
  EXPECT_FALSE(t->flame);
  EXPECT_EQ(t->curHealth, 100 - 24);
  EXPECT_EQ(t->curArmor, 50);  // fire ignores armour
  EXPECT_EQ(hits, 0);
  // Three 0.2 s ticks; each wait ends on the first frame at or past its time.
  EXPECT_GE(burnt, 0.59f);
  // Each of the three waits can overrun by up to one 0.02 s frame: 0.6 + 0.06 = 0.66.
  EXPECT_LE(burnt, 0.67f);
}

TEST(Damage, DeathDropsTheRagdollAndSwitchesTheAnimatorOff) {
  CombatStage st;
  st.Settle();
  StatesManager* t = st.AddTarget({0, 0, 20}, nullptr, true);
  ASSERT_TRUE(t->anim);
  ASSERT_TRUE(t->a_hook);
  const zn::Vec3 at = t->transform().position();
  bool fromGG = false;
  t->deathEvent.Subscribe([&](bool g) { fromGG = g; });
  EXPECT_FALSE(t->CheckDeath(true, true));  // still healthy
  t->curHealth = 0;
  EXPECT_TRUE(t->CheckDeath(true, true));
  EXPECT_FALSE(t->CheckDeath(true, true));  // only the killing call
  EXPECT_TRUE(fromGG);
  EXPECT_FALSE(t->anim->enabled());
  EXPECT_FALSE(t->a_hook->enabled());
  EXPECT_TRUE(t->rigid->isKinematic());
  EXPECT_LT(zn::Distance(t->transform().position(), at), 1e-4f);
  // The calls after the killing one must not raise the count again.
  EXPECT_EQ(st.pm->zombie, 1);
  // Alive again on Init.
  t->Init();
  EXPECT_FALSE(t->states.isDead);
  EXPECT_TRUE(t->anim->enabled());
  EXPECT_EQ(t->curHealth, t->maxHealth);
}

TEST(Damage, PlayerDeathRaisesItsEventAndCounts) {
  // Declared before the stage so that it outlives the scene holding a pointer to it.
  zn::GameStats stats;
  CombatStage st;
  st.scene.SetService<zn::GameStats>(&stats);
  st.Settle();
  int deaths = 0;
  // Starts as true, so reading false later proves that the event passed it.
  bool fromGG = true;
  st.player->deathEvent.Subscribe([&](bool g) {
    ++deaths;
    fromGG = g;
  });
  st.player->ExplosionHit(999, false, false, true);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(fromGG);
  EXPECT_EQ(stats.Get("deaths"), 1.0);
}

}  // namespace
}  // namespace Zarnet
