#include <cmath>

#include "character/MeleeFight.h"
#include "core/Bot.h"
#include "core/ObjectPooler.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/core/GameStats.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "projectiles/Bullet.h"
#include "projectiles/ProjectileTemplates.h"
#include "tests/population/PopulationStage.h"
#include "weapons/AnimationWeapon.h"
#include "weapons/Armoury.h"
#include "weapons/DataDir.h"
#include "weapons/WeaponData.h"
#include "weapons/WeaponUIButton.h"

namespace Zarnet {
namespace {

using testing::PopulationStage;

// Yaw of a direction in degrees (0 along +Z, 90 along +X).
float Yaw(zn::Vec3 d) { return std::atan2(d.x, d.z) * zn::kRad2Deg; }

// The bot meets a zombie that comes for it from the side: it holds aim and fire and turns
// the view onto the zombie; a zombie that only wanders (or is too far) changes nothing.
TEST(BotFight, TurnsOnAChasingZombieAndFires) {
  struct Row {
    float distance;
    bool chasing, fights;
  };
  for (Row row : {Row{12, true, true}, Row{12, false, false}, Row{40, true, false}}) {
    PopulationStage st;
    st.scene.BeginBatch();
    st.scene.CreateObject("Bot")->AddComponent<Bot>();
    st.scene.EndBatch();
    ZombieAI* z = st.Zombie({row.distance, 0, 0}, 90.0f);  // off to the right, facing away
    z->ChangeAIState(ZombieState::stay);
    z->ts = 100.0f;
    st.spawner->zombieList.emplace_back(&z->gameObject());
    st.Frames(2);
    if (row.chasing) z->target = &st.player->gameObject();
    st.Seconds(1.5f);
    const char* what = row.fights ? "a chasing zombie near" : (row.chasing ? "chasing but far" : "wandering");
    EXPECT_EQ(st.controls().GetButton("Fire"), row.fights) << what;
    EXPECT_EQ(st.controls().GetButton("Zoom"), row.fights) << what;
    if (row.fights) {
      zn::Vec3 to = z->transform().position() - st.player->transform().position();
      float off = zn::DeltaAngle(Yaw(st.cam->transform().forward()), Yaw(to));
      EXPECT_LT(std::fabs(off), 15.0f) << "the view is on the zombie";
    }
  }
}

// The game's armoury on a player with a body and fighting limbs, the effect and projectile
// pools, and a weapon selector with one button per weapon on its page: the bot changes weapons
// through it as a player would.
struct ArmedStage {
  PopulationStage st;
  ArmedStage()
      : st(2, [](zn::Scene& s) {
          static WeaponTable table = LoadWeaponTable(DataDir());
          EXPECT_TRUE(table.ok()) << table.error;
          StatesManager* p = s.FindWithTag("GG")->GetComponent<StatesManager>();
          p->r_manager = MakeArmoury(table, nullptr);
          s.FindObjectOfType<PlayerManager>()->weapons = MakeInventory(*p->r_manager);
          zn::VisibleHumanoid body = zn::AddVisibleHumanoid(s, p->gameObject(), zn::CharacterKind::Player,
                                                            zn::HumanoidLook::For(zn::CharacterKind::Player));
          MeleeFight::Equip(*body.animator, zn::HumanoidProportions::For(zn::CharacterKind::Player));
          for (const char* name : {"Blood", "Hit", "HeadShot", "Expl"})
            s.templates().Register(name, [](zn::GameObject& o) { o.AddComponent<zn::ParticleSystem>()->playOnStart = false; });
          std::vector<Pool> pools = RegisterProjectileTemplates(s);
          for (const char* name : {"Blood", "Hit", "HeadShot", "Expl"}) pools.push_back({name, name, 4});
          s.CreateObject("effects")->AddComponent<ObjectPooler>()->pools = pools;
        }) {
    zn::Scene& s = st.scene;
    s.BeginBatch();
    zn::GameObject* panel = s.CreateObject("selector");
    panel->AddComponent<zn::RectTransform>();
    panel->AddComponent<zn::UiImage>();
    auto* aw = panel->AddComponent<AnimationWeapon>();
    aw->pageBar = s.CreateObject("bar", &panel->transform());
    for (size_t p = 0; p < 4; ++p) aw->pages[p] = s.CreateObject("page", &panel->transform());
    for (UIWeapon& w : st.pm->weapons) {
      const RuntimeWeapon* rw = st.player->RuntimeWeaponById(w.ID);
      if (!rw || !rw->w_actual) continue;
      zn::GameObject* b = s.CreateObject("button", &aw->pages[static_cast<size_t>(rw->w_actual->page)]->transform());
      b->AddComponent<zn::RectTransform>();
      b->AddComponent<zn::UiImage>();
      auto* wb = b->AddComponent<WeaponUIButton>();
      wb->weaponID = w.ID;
      wb->player = st.player;
      wb->animWeapon = aw;
      w.weapUI = b;
    }
    s.CreateObject("Bot")->AddComponent<Bot>();
    s.EndBatch();
    st.Frames(2);
  }
  ZombieAI* Chaser(zn::Vec3 at) {
    ZombieAI* z = st.Zombie(at, -90.0f);
    st.spawner->zombieList.emplace_back(&z->gameObject());
    z->target = &st.player->gameObject();
    return z;
  }
  double Stat(const char* name) { return st.runtime->gameStats().Get(name); }
};

// An armed bot shoots at a zombie ahead of it only while that zombie is a live character on an
// active object: one switched off, dead or destroyed draws no fire. (The zombies are not in the
// spawner's list, so only the bot's own look for targets can find them.)
TEST(BotFight, ShootsOnlyAtALiveZombie) {
  enum class Zombie { kAsIs, kInactive, kDead, kDestroyed };
  struct Row {
    const char* what;
    Zombie zombie;
    bool fires;
  };
  for (Row row : {Row{"as is", Zombie::kAsIs, true}, Row{"switched off", Zombie::kInactive, false},
                  Row{"dead", Zombie::kDead, false}, Row{"destroyed", Zombie::kDestroyed, false}}) {
    SCOPED_TRACE(row.what);
    ArmedStage a;  // the bot has had its first look: the zombie is made after it
    ZombieAI* z = a.st.Zombie({0, 0, 12}, 180.0f);
    z->ChangeAIState(ZombieState::stay);
    z->ts = 100.0f;
    if (row.zombie == Zombie::kInactive) z->gameObject().SetActive(false);
    a.st.Frames(2);
    if (row.zombie == Zombie::kDead) z->states->states.isDead = true;
    if (row.zombie == Zombie::kDestroyed) a.st.scene.Remove(&z->gameObject());
    bool fired = false;
    for (int i = 0; i < 75 && !fired; ++i) {
      a.st.Frames(1);
      fired = a.st.controls().GetButton("Fire");
    }
    EXPECT_EQ(fired, row.fires);
  }
}

// Out of ammunition (nothing in the pistol's magazine, nothing carried) with a zombie coming
// for it, the bot takes its fists and punches the zombie; with bullets it shoots instead.
TEST(BotFight, OutOfAmmunitionItPunches) {
  for (bool empty : {true, false}) {
    ArmedStage a;
    ASSERT_EQ(a.st.player->curWeapon.id, 1);
    if (empty) a.st.player->curWeapon.curAmmo = a.st.player->curWeapon.curCarrying = 0;
    ZombieAI* z = a.Chaser({3.0f, 0, 0});
    StatesManager& zs = *z->states.get();
    zs.maxHealth = zs.curHealth = 1000;  // lasts the fight
    a.st.Seconds(6.0f);
    const char* what = empty ? "out of ammunition" : "with bullets";
    EXPECT_EQ(a.st.player->curWeapon.weaponType == WeaponType::melee, empty) << what;
    EXPECT_EQ(a.Stat("punches") > 0, empty) << what;
    EXPECT_EQ(a.Stat("melee_hits") > 0, empty) << what;
    EXPECT_EQ(a.Stat("shots_fired") > 0, !empty) << what;
    EXPECT_LT(zs.curHealth, 1000) << what;
  }
}

// With grenades and three zombies standing together at throwing distance off to its right, the
// bot turns and throws one that comes down in their middle; a lone zombie, or no grenades, gets
// none.
TEST(BotFight, ThrowsAGrenadeAtAGroup) {
  struct Row {
    const char* what;
    int zombies;
    bool grenades;
    bool throws;
  };
  for (Row row : {Row{"a group", 3, true, true}, Row{"a lone zombie", 1, true, false}, Row{"no grenades", 3, false, false}}) {
    ArmedStage a;
    if (row.grenades) a.st.pm->TakeWeapon(BotGrenadier::kGrenades, 3, true, false);
    const zn::Vec3 middle(12.0f, 0, 10.0f);  // they face away, standing
    std::vector<StatesManager*> zs;
    for (int i = 0; i < row.zombies; ++i) {
      ZombieAI* z = a.st.Zombie(middle + zn::Vec3(1.5f * static_cast<float>(i) - 1.5f, 0, 0.8f * static_cast<float>(i % 2)), 0.0f);
      z->ChangeAIState(ZombieState::stay);
      z->ts = 100.0f;
      a.st.spawner->zombieList.emplace_back(&z->gameObject());
      zs.push_back(z->states.get());
    }
    zn::Vec3 blast(1e9f);
    std::vector<Bullet*> flying;
    for (int f = 0; f < 400; ++f) {
      a.st.Frames(1);
      flying.clear();
      a.st.scene.FindObjectsOfType(flying);
      for (Bullet* b : flying)
        if (b->_isFlying) blast = b->transform().position();
    }
    EXPECT_EQ(a.Stat("grenades_thrown") > 0, row.throws) << row.what;
    if (row.throws) {
      EXPECT_LT(glm::length(zn::Vec2(blast.x - middle.x, blast.z - middle.z)), 3.0f) << "in the group's middle; blast at " << blast.x << "," << blast.y << "," << blast.z;
      EXPECT_EQ(a.Stat("grenades_thrown"), 1.0) << "one grenade for one group";
      int hurt = 0;
      for (StatesManager* z : zs) hurt += z->states.isDead || z->curHealth < z->maxHealth;
      EXPECT_EQ(hurt, row.zombies) << "it came down among them";
    }
  }
}

}  // namespace
}  // namespace Zarnet
