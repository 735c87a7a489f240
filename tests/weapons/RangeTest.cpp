// The practice range: dummies that fall and stand again, the bot shooting what it sees, and
// the minigun's three-part sound.
#include "character/TrainingDummy.h"
#include "content/CityRange.h"
#include "content/CityWeaponSelector.h"
#include "engine/ui/RectTransform.h"
#include "core/Bot.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/MinigunSound.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

StatesManager* Dummy(CombatStage& st, zn::Vec3 at) {
  st.scene.BeginBatch();
  zn::GameObject* o = st.scene.Instantiate("Dummy", at, zn::Euler(0, 180, 0));
  st.scene.EndBatch();
  return o->GetComponent<StatesManager>();
}

TEST(Range, ADummyFallsAsARagDollAndStandsAgainOnItsSpot) {
  CombatStage st;
  zn::content::RegisterDummyTemplate(st.scene);
  StatesManager* d = Dummy(st, {0, 0.05f, 12});
  auto* dummy = d->gameObject().GetComponent<TrainingDummy>();
  st.Frames(10);
  const zn::Vec3 home = d->transform().position();
  auto* rig = d->gameObject().GetComponentInChildren<zn::RagdollRig>();
  ASSERT_TRUE(rig);
  EXPECT_EQ(d->curHealth, d->maxHealth);
  d->ExplosionHit(250.0f, true, true, true);
  EXPECT_TRUE(d->states.isDead);
  EXPECT_TRUE(rig->limp());
  d->transform().SetPosition(home + zn::Vec3(3, 0, 0));  // pushed away while down
  st.Frames(static_cast<int>(dummy->respawnSeconds * 50) - 10);
  EXPECT_TRUE(d->states.isDead) << "still lying just before the time is up";
  st.Frames(20);
  EXPECT_FALSE(d->states.isDead);
  EXPECT_FALSE(rig->limp());
  EXPECT_EQ(d->curHealth, d->maxHealth);
  EXPECT_EQ(dummy->respawns, 1);
  EXPECT_LT(zn::Distance(d->transform().position(), home), 0.2f);
}

// The bot walks up the yard, stops at the dummy it can see and shoots it; the one behind a
// wall, just as close and within the view, is left alone.
TEST(Range, TheBotShootsWhatItSeesAndNotWhatAWallHides) {
  CombatStage st(nullptr, true);
  zn::content::RegisterDummyTemplate(st.scene);
  st.Settle();
  const zn::Vec3 p = st.player->transform().position();
  StatesManager* seen = Dummy(st, p + zn::Vec3(8, 0, 13));  // 30 degrees right: the bot turns first
  StatesManager* hidden = Dummy(st, p + zn::Vec3(-9, 0, 11));
  st.scene.BeginBatch();
  zn::GameObject* wall = st.scene.CreateObject("wall");
  wall->transform().SetPosition(p + zn::Vec3(-4.5f, 1.5f, 5.5f));
  wall->transform().SetRotation(zn::Euler(0, -39, 0));
  wall->AddComponent<zn::BoxCollider>(zn::Vec3(5, 3, 0.5f));  // across the line of sight
  auto* bot = st.scene.CreateObject("Bot")->AddComponent<Bot>();
  bot->planSeconds = 10.0f;
  st.scene.EndBatch();
  int hiddenHurt = 0;
  for (int f = 0; f < 50 * 6; ++f) {
    st.Frames(1);
    if (hidden->curHealth < hidden->maxHealth || hidden->states.isDead) ++hiddenHurt;
  }
  const zn::GameStats& gs = st.runtime->gameStats();
  EXPECT_GT(gs.Get("shots_fired"), 0.0);
  EXPECT_GT(gs.Get("hits"), 0.0);
  // It pulls the trigger once the crosshair is on the target: nearly every shot lands.
  EXPECT_GE(gs.Get("hits"), 0.8 * gs.Get("shots_fired")) << gs.Get("hits") << " of " << gs.Get("shots_fired");
  EXPECT_TRUE(seen->curHealth < seen->maxHealth || seen->states.isDead ||
              seen->gameObject().GetComponent<TrainingDummy>()->respawns > 0);
  EXPECT_EQ(hiddenHurt, 0);
}

// With bare hands in hand and a dummy in view the bot first takes a gun from the selector.
TEST(Range, TheBotTakesAGunBeforeAFight) {
  CombatStage st(nullptr, true);
  zn::content::RegisterDummyTemplate(st.scene);
  st.pm->weapons = MakeInventory(*st.player->r_manager);
  st.scene.BeginBatch();
  zn::GameObject* canvas = st.scene.CreateObject("Canvas");
  canvas->AddComponent<zn::RectTransform>();
  zn::content::BuildCityWeaponSelector(canvas->transform(), *st.pm);
  st.scene.EndBatch();
  st.Settle();
  st.player->EquipRuntimeWeapon(0);
  st.Frames(20);
  ASSERT_EQ(st.player->curWeapon.id, 0);
  StatesManager* d = Dummy(st, st.player->transform().position() + zn::Vec3(0, 0, 12));
  st.scene.BeginBatch();
  st.scene.CreateObject("Bot")->AddComponent<Bot>()->planSeconds = 10.0f;
  st.scene.EndBatch();
  st.Frames(50 * 5);
  EXPECT_EQ(st.player->curWeapon.id, 1) << "the one gun a new player owns";
  EXPECT_TRUE(d->curHealth < d->maxHealth || d->states.isDead);
}

TEST(Range, MinigunSpinsUpLoopsFromSixTenthsAndSpinsDown) {
  CombatStage st;
  st.Settle();
  st.player->EquipRuntimeWeapon(20);
  st.Frames(20);
  ASSERT_EQ(st.player->curWeapon.id, 20);
  auto* sound = st.player->curWeapon.m_instance->GetComponent<MinigunSound>();
  ASSERT_TRUE(sound);
  auto* src = sound->source.get();
  ASSERT_TRUE(src);
  const char* names[] = {"spin-up", "loop", "spin-down"};
  for (int i = 0; i < 3; ++i) sound->gunClips[static_cast<size_t>(i)] = zn::AudioClip::FromFloat(names[i], 1, 8000, {0.0f, 0.0f});
  st.Hold("Fire", true);
  st.Frames(1);
  EXPECT_EQ(src->clip, sound->gunClips[0]);
  EXPECT_FALSE(src->loop);
  st.Frames(25);  // 0.52 s held
  EXPECT_EQ(src->clip, sound->gunClips[0]) << "still spinning up";
  st.Frames(10);  // past 0.6 s
  EXPECT_EQ(src->clip, sound->gunClips[1]);
  EXPECT_TRUE(src->loop);
  st.Hold("Fire", false);
  st.Frames(1);
  EXPECT_EQ(src->clip, sound->gunClips[2]);
  EXPECT_FALSE(src->loop);
  EXPECT_EQ(sound->s, 0.0f);
  // An empty magazine stops the barrels while the trigger is still held.
  st.Hold("Fire", true);
  st.Frames(5);
  EXPECT_EQ(src->clip, sound->gunClips[0]);
  st.player->curWeapon.curAmmo = 0;
  st.Frames(1);
  EXPECT_EQ(src->clip, sound->gunClips[2]);
  st.Hold("Fire", false);
}

}  // namespace
}  // namespace Zarnet
