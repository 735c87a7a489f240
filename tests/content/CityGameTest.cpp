#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "character/StatesManager.h"
#include "content/CityEffects.h"
#include "content/CityGame.h"
#include "content/city/CityLayout.h"
#include "core/Item.h"
#include "core/PlayerManager.h"
#include "engine/ui/UiImage.h"
#include "weapons/AnimationWeapon.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponUIButton.h"
#include "vehicles/DriveVehicle.h"
#include "tests/content/CityRun.h"
#include "core/ObjectPooler.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/OnScreenControl.h"
#include "engine/packages/TouchPad.h"
#include "engine/packages/UiInputStack.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace zn {
namespace {

using test::CityRun;

// A finger on the movement stick (bottom left of the screen) walks the player; one on the
// run button while the stick is held sprints. Nothing over the stick may swallow the touch.
TEST(CityGame, FingersOnTheOnScreenControlsWalkAndSprintThePlayer) {
  CityRun idle("");
  ASSERT_NE(idle.player, nullptr);
  idle.Frames(5);
  Vec3 idleStart = idle.player->transform().position();
  idle.Frames(120);
  EXPECT_LT(Distance(idle.player->transform().position(), idleStart), 0.2f) << "no input, no walk";

  CityRun walk("10 drag 180 547 180 420 6 180\n"  // stick pushed up and held ~3 s
               "100 hold Run 60\n");              // not a stick touch: the RUN button is a control
  ASSERT_NE(walk.player, nullptr);
  walk.Frames(5);
  Vec3 start = walk.player->transform().position();
  bool sprinted = false;
  for (int i = 0; i < 150; ++i) {
    walk.Frames(1);
    sprinted = sprinted || walk.player->states.isRunning;
  }
  EXPECT_GT(Distance(walk.player->transform().position(), start), 6.0f) << "2.4 s at walking speed or more";
  EXPECT_TRUE(sprinted);
}

// On a wide phone, the desktop's 16:9 and a 4:3 tablet, every stick and button of the on-foot
// panel, and the get-in button, is whole on screen and none covers another (the look pad under
// them is meant to).
TEST(CityGame, OnFootControlsFitTheScreenWithoutOverlapping) {
  for (Vec2 screen : {Vec2(2400, 1080), Vec2(1280, 720), Vec2(1024, 768)}) {
    CityRun run("", screen);
    run.Frames(2);
    GameObject* tps = run.scene().Find("TPS_UI");
    ASSERT_NE(tps, nullptr);
    std::vector<OnScreenControl*> controls;
    tps->GetComponentsInChildren(controls, /*includeInactive=*/true);  // SWAP and RELOAD when shown
    std::vector<std::pair<std::string, UiRect>> rects;
    for (OnScreenControl* c : controls) {
      if (dynamic_cast<TouchPad*>(c)) continue;
      auto* rt = c->gameObject().GetComponent<RectTransform>();
      ASSERT_NE(rt, nullptr);
      rects.emplace_back(c->gameObject().name(), rt->screenRect());
    }
    ASSERT_GE(rects.size(), 7u) << "two sticks and five buttons";
    // The get-in button lives on the canvas beside them and shows up next to a car.
    std::vector<OnScreenButton*> buttons;
    run.scene().FindObjectsOfType(buttons, /*includeInactive=*/true);
    GameObject* getIn = nullptr;
    for (OnScreenButton* b : buttons)
      if (b->gameObject().name() == "GetInButton") getIn = &b->gameObject();
    ASSERT_NE(getIn, nullptr);
    // Shown as beside a car: the ride logic, which hides it away from cars, rests for a frame.
    auto* drive = run.scene().FindObjectOfType<Zarnet::DriveVehicle>();
    ASSERT_NE(drive, nullptr);
    drive->SetEnabled(false);
    getIn->SetActive(true);
    run.Frames(1);
    rects.emplace_back(getIn->name(), getIn->GetComponent<RectTransform>()->screenRect());
    EXPECT_GT(rects.back().second.max.x, 0.0f) << "the get-in button was laid out";
    for (size_t i = 0; i < rects.size(); ++i) {
      const auto& [name, r] = rects[i];
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y)
          << name << " off a " << screen.x << "x" << screen.y << " screen";
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const UiRect& o = rects[j].second;
        const bool apart = r.max.x <= o.min.x || o.max.x <= r.min.x || r.max.y <= o.min.y || o.max.y <= r.min.y;
        EXPECT_TRUE(apart) << name << " covers " << rects[j].first << " on " << screen.x << "x" << screen.y;
      }
    }
  }
}

// The city's pick-ups lie at its pick-up points; walking into a money one pays 45 to 54.
// The selector's icon shows the weapon in hand also when the desktop's next-weapon key changed it:
// the icon on that weapon's own selector button.
TEST(CityGame, TheSelectorIconFollowsTheNextWeaponKey) {
  CityRun run("", {1280.0f, 720.0f});
  ASSERT_NE(run.player, nullptr);
  run.Frames(2);
  auto* selector = run.scene().FindObjectOfType<Zarnet::AnimationWeapon>(/*includeInactive=*/true);
  ASSERT_NE(selector, nullptr);
  for (int press = 0; press < 3; ++press) {
    run.player->EquipNextRuntimeWeapon();
    run.Frames(1);
    const Zarnet::Weapon* w = run.player->curWeapon.w_actual;
    ASSERT_NE(w, nullptr);
    GameObject* button = nullptr;
    std::vector<Zarnet::WeaponUIButton*> buttons;
    run.scene().FindObjectsOfType(buttons, /*includeInactive=*/true);
    for (Zarnet::WeaponUIButton* b : buttons)
      if (b->weaponID == w->id) button = &b->gameObject();
    ASSERT_NE(button, nullptr) << w->name;
    Transform* icon = button->transform().Find("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(selector->curWeap->sprite, icon->gameObject().GetComponent<UiImage>()->sprite) << w->name;
  }
}

TEST(CityGame, PickUpsLieAtThePickUpPointsAndPayWhenTouched) {
  CityRun run("");
  ASSERT_NE(run.player, nullptr);
  run.Frames(3);
  std::vector<Zarnet::Item*> items;
  run.scene().FindObjectsOfType(items);
  const auto* city = run.scene().Service<content::CityLayout>();
  ASSERT_NE(city, nullptr);
  ASSERT_FALSE(city->pickupPoints.empty());
  EXPECT_EQ(items.size(), city->pickupPoints.size());
  Zarnet::Item* money = nullptr;
  for (Zarnet::Item* it : items)
    if (it->item == Zarnet::Items::money) money = it;
  ASSERT_NE(money, nullptr);
  Weak<Zarnet::Item> ref = money;
  auto* pm = run.scene().Service<Zarnet::PlayerManager>();
  ASSERT_NE(pm, nullptr);
  const int before = pm->money;
  run.player->transform().SetPosition(money->transform().position());
  run.Frames(5);
  EXPECT_FALSE(ref) << "taken";
  EXPECT_GE(pm->money - before, 45);
  EXPECT_LE(pm->money - before, 54);
  EXPECT_EQ(run.runtime->store()->GetInt("money"), pm->money);
}

// Quitting the city and starting the game again keeps money, health, owned weapons and every
// weapon's bullets (a new process: nothing survives in memory).
TEST(CityGame, QuittingAndRestartingKeepsMoneyHealthWeaponsAndAmmunition) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zarnet-restart-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "prefs.sqlite").string();
  auto total = [](Zarnet::StatesManager& p, int id) {
    if (p.curWeapon.id == id) return p.curWeapon.curAmmo + p.curWeapon.curCarrying;
    for (const Zarnet::RuntimeWeapon& r : p.runtime_weapons)
      if (r.id == id) return r.curAmmo + r.curCarrying;
    return -1;
  };
  int pistol = 0, revolver = 0;
  {
    CityRun run("", {1280.0f, 720.0f}, {}, path);
    ASSERT_NE(run.player, nullptr);
    run.Frames(3);
    auto* pm = run.scene().Service<Zarnet::PlayerManager>();
    ASSERT_NE(pm, nullptr);
    pm->TakeMoney(1234, false);
    run.player->curHealth = 64;
    pm->TakeWeapon(2, 2, true, false);  // two magazines of a revolver from the shop
    ASSERT_EQ(run.player->curWeapon.id, 1) << "the pistol in hand";
    run.player->curWeapon.curAmmo = 5;  // seven shots fired
    run.Frames(3);
    pistol = total(*run.player, 1);
    revolver = total(*run.player, 2);
    ASSERT_GT(revolver, 0);
  }  // the game quits
  CityRun again("", {1280.0f, 720.0f}, {}, path);
  ASSERT_NE(again.player, nullptr);
  again.Frames(3);
  auto* pm = again.scene().Service<Zarnet::PlayerManager>();
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->money, 1234);
  EXPECT_EQ(again.player->curHealth, 64);
  int ammo = 0;
  EXPECT_TRUE(pm->HaveWeapon(2, ammo)) << "the revolver is still owned";
  EXPECT_EQ(total(*again.player, 1), pistol);
  EXPECT_EQ(total(*again.player, 2), revolver);
  again.runtime.reset();
  std::filesystem::remove_all(dir);
}

// The head-shot and crate effects play themselves when taken from their pool; the pool
// hands out its oldest instance again once all are in use, and that one must start over.
TEST(CityEffects, SelfPlayingEffectsPlayEveryTimeTheyAreTaken) {
  Scene scene("effects", 1);
  FrameLoop loop{1.0 / 60.0};
  loop.SetScene(&scene);
  scene.BeginBatch();
  auto* pooler = scene.CreateObject("GameManager")->AddComponent<Zarnet::ObjectPooler>();
  pooler->pools = content::RegisterEffectTemplates(scene);
  scene.EndBatch();
  for (const char* tag : {"HeadShot", "Box"}) {
    for (int use = 0; use < 9; ++use) {  // three rounds through a pool of three
      GameObject* fx = pooler->SpawnFromPool(tag, Vec3(2.0f * use, 1.0f, 0.0f), kIdentity);
      ASSERT_NE(fx, nullptr) << tag;
      loop.RunFrame();
      std::vector<ParticleSystem*> systems;
      fx->GetComponentsInChildren(systems);
      int particles = 0;
      for (ParticleSystem* ps : systems) particles += ps->particleCount();
      EXPECT_GT(particles, 0) << tag << " use " << use;
    }
  }
}

}  // namespace
}  // namespace zn
