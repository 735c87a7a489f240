#include "engine/anim/Animator.h"
#include "engine/core/GameStats.h"
#include "tests/weapons/CombatFixture.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

TEST(RuntimeWeapons, EveryCharacterGetsOneFreshWeaponPerEntry) {
  CombatStage st;
  st.Settle();
  const auto& all = st.player->r_manager->all_weapons;
  ASSERT_EQ(st.player->runtime_weapons.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const RuntimeWeapon& rw = st.player->runtime_weapons[i];
    EXPECT_EQ(rw.id, all[i]->id);
    ASSERT_TRUE(rw.m_instance);
    // In the right hand, shown only while in hand.
    EXPECT_EQ(rw.m_instance->activeSelf(), rw.id == st.player->curWeapon.id) << rw.id;
  }
  // A fresh weapon: magazine full, everything carried (160 carried, 30 in the magazine).
  auto w = testing::TestWeapon(9, WeaponType::rifle);
  w->magazineAmmo = 30;
  w->maxAmmo = 160;
  RuntimeWeapon fresh = RuntimeWeapon::From(*w);
  EXPECT_EQ(fresh.curAmmo, 30);
  EXPECT_EQ(fresh.curCarrying, 160);
}

TEST(RuntimeWeapons, EquipRules) {
  zn::GameStats stats;
  CombatStage st;
  st.scene.SetService<zn::GameStats>(&stats);
  st.Settle();
  StatesManager* p = st.player;
  ASSERT_EQ(p->curWeapon.id, 1);

  // The weapon in hand again: no interaction, no refill.
  p->curWeapon.curAmmo = 2;
  p->EquipRuntimeWeapon(1);
  EXPECT_FALSE(p->states.isInteracting);
  EXPECT_EQ(p->curWeapon.curAmmo, 2);

  // Another weapon: 0.3 s interaction, its magazine refilled, the old one keeps its bullets.
  p->RuntimeWeaponById(11)->curAmmo = 4;
  p->EquipRuntimeWeapon(11);
  EXPECT_TRUE(p->states.isInteracting);
  EXPECT_FLOAT_EQ(p->timeInteraction, 0.3f);
  EXPECT_EQ(p->curWeapon.id, 11);
  EXPECT_EQ(p->curWeapon.curAmmo, p->curWeapon.magazineAmmo);
  EXPECT_EQ(p->RuntimeWeaponById(1)->curAmmo, 2);
  EXPECT_FALSE(p->RuntimeWeaponById(1)->m_instance->activeSelf());
  EXPECT_TRUE(p->curWeapon.m_instance->activeSelf());
  st.Frames(20);
  EXPECT_FALSE(p->states.isInteracting) << "0.3 s later";

  // An id nobody has: the hand keeps its weapon, the interaction still happens.
  p->EquipRuntimeWeapon(99);
  EXPECT_EQ(p->curWeapon.id, 11);
  EXPECT_TRUE(p->states.isInteracting);
  st.Frames(20);

  // Next weapon: list order, wraps, no refill.
  const auto& list = p->runtime_weapons;
  size_t at = 0;
  while (list[at].id != 11) ++at;
  const int nextId = list[(at + 1) % list.size()].id;
  p->RuntimeWeaponById(nextId)->curAmmo = 1;
  p->EquipNextRuntimeWeapon();
  EXPECT_EQ(p->curWeapon.id, nextId);
  EXPECT_EQ(p->curWeapon.curAmmo, 1);
  EXPECT_TRUE(p->states.isInteracting);
  for (size_t i = 0; i < list.size(); ++i) p->EquipNextRuntimeWeapon();
  EXPECT_EQ(p->curWeapon.id, nextId) << "once round the list";
  // The player's own switches count (the next-weapon key here), not the start-up equips.
  EXPECT_EQ(stats.Get("weapon_switches"), 1.0 + static_cast<double>(list.size()));
}

TEST(RuntimeWeapons, ReloadRules) {
  struct Case {
    int id;
    const char* state;
  };
  // Rocket launcher: "RPG_Reload"; every other class "Rifle Reload", pistols and flame too.
  const Case cases[] = {{18, "RPG_Reload"}, {1, "Rifle Reload"}, {19, "Rifle Reload"}, {11, "Rifle Reload"}};
  for (const Case& c : cases) {
    CombatStage st(nullptr, true);
    st.Settle();
    StatesManager* p = st.player;
    ASSERT_TRUE(p->anim);
    p->EquipRuntimeWeapon(c.id);
    st.Frames(20);
    // A full magazine: nothing at all.
    p->Reload();
    EXPECT_FALSE(p->states.isInteracting) << c.id;
    p->curWeapon.curAmmo = 0;
    const int carried = p->curWeapon.curCarrying;
    p->Reload();
    EXPECT_EQ(p->curWeapon.curAmmo, p->curWeapon.magazineAmmo);
    EXPECT_EQ(p->curWeapon.curCarrying, carried);
    EXPECT_TRUE(p->states.isInteracting);
    EXPECT_FLOAT_EQ(p->timeInteraction, 1.5f);
    st.Frames(3);
    bool playing = false;
    for (int l = 0; l < p->anim->layerCount(); ++l)
      playing = playing || p->anim->GetNextStateInfo(l).IsName(c.state) || p->anim->GetCurrentStateInfo(l).IsName(c.state);
    EXPECT_TRUE(playing) << c.id << " plays " << c.state;
    st.Frames(70);
    EXPECT_TRUE(p->states.isInteracting) << "1.4 s in";
    st.Frames(10);
    EXPECT_FALSE(p->states.isInteracting) << "1.6 s in";
  }
}

TEST(RuntimeWeapons, StartUpSplitsOwnedBulletsAndHoldsTheLoadedPistol) {
  struct Case {
    int ammo, mag, carried;
  };
  // AK-47 (magazine 30): the entry's bullets fill the magazine first, the rest is carried.
  for (Case c : {Case{100, 30, 70}, Case{30, 30, 0}, Case{12, 12, 0}, Case{0, 0, 0}}) {
    CombatStage st(nullptr, false);
    st.pm->weapons = MakeInventory(*st.player->r_manager);
    for (UIWeapon& w : st.pm->weapons)
      if (w.ID == 11) w.ammo = c.ammo;
    st.Settle();
    RuntimeWeapon* ak = st.player->RuntimeWeaponById(11);
    ASSERT_NE(ak, nullptr);
    EXPECT_EQ(ak->curAmmo, c.mag) << c.ammo;
    EXPECT_EQ(ak->curCarrying, c.carried) << c.ammo;
    // Whatever the pistol's stored bullets, it starts in hand and loaded.
    EXPECT_EQ(st.player->curWeapon.id, 1);
    EXPECT_EQ(st.player->curWeapon.curAmmo, st.player->curWeapon.magazineAmmo);
  }
}

TEST(RuntimeWeapons, OwnershipComesFromStoredKeysOrTheData) {
  for (bool mission : {false, true}) {
    CombatStage st(nullptr, false, [mission](zn::PrefsStore& p) { p.SetInt(mission ? "M_Weap11" : "Weap11", 1); });
    st.pm->weapons = MakeInventory(*st.player->r_manager);
    st.Settle();
    if (mission) st.pm->Init(false, true);
    for (const UIWeapon& w : st.pm->weapons) {
      const bool fromData = st.player->RuntimeWeaponById(w.ID)->w_actual->have;
      EXPECT_EQ(w.have, w.ID == 11 || fromData) << w.ID << " mission " << mission;
    }
  }
}

}  // namespace
}  // namespace Zarnet
