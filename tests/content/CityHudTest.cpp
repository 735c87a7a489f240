#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/content/CityRun.h"

namespace zn {
namespace {

using test::CityRun;

bool InsidePolygon(const Vec2* poly, int n, Vec2 p) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// Degrees of the ring's middle circle that a filled image covers, sampled each half degree.
float CoveredDegrees(Scene& scene, const char* name) {
  GameObject* o = scene.Find(name);
  if (!o) return -1.0f;
  auto* img = o->GetComponent<UiImage>();
  UiRect r = o->GetComponent<RectTransform>()->screenRect();
  Vec2 poly[8];
  int n = FillPolygon(r, img->fillMethod, img->fillOrigin, img->fillAmount, img->fillClockwise, poly);
  const Vec2 c = r.center();
  const float radius = (r.max.x - r.min.x) * 0.5f * 0.86f;  // between the hole (0.72) and the rim
  int hits = 0;
  for (int k = 0; k < 720; ++k) {
    float a = (k + 0.25f) * 0.5f * kDeg2Rad;
    hits += n >= 3 && InsidePolygon(poly, n, c + Vec2(std::sin(a), std::cos(a)) * radius);
  }
  return hits * 0.5f;
}

// The health track is a quarter of the ring and the armour's an eighth; full health fills
// the whole of its track, half fills half, none leaves it empty (the armour likewise).
TEST(CityHud, GaugesFillTheirWholeTrackWhenFull) {
  CityRun run("");
  ASSERT_NE(run.player, nullptr);
  run.Frames(2);  // started and laid out
  EXPECT_NEAR(CoveredDegrees(run.scene(), "HealthTrack"), 90.0f, 1.0f);
  EXPECT_NEAR(CoveredDegrees(run.scene(), "ArmorTrack"), 45.0f, 1.0f);
  struct Case {
    int health, armor;
    float healthShare, armorShare;
  };
  for (Case c : {Case{100, 50, 1.0f, 1.0f}, Case{50, 25, 0.5f, 0.5f}, Case{0, 0, 0.0f, 0.0f}}) {
    run.player->curHealth = c.health;
    run.player->curArmor = c.armor;
    run.Frames(1);
    EXPECT_NEAR(CoveredDegrees(run.scene(), "Health") / 90.0f, c.healthShare, 0.02f) << "health " << c.health;
    EXPECT_NEAR(CoveredDegrees(run.scene(), "Armor") / 45.0f, c.armorShare, 0.03f) << "armour " << c.armor;
  }
}

// RELOAD shows only with a firearm in hand, SWAP only with another weapon owned; money and
// kills carry their signs.
TEST(CityHud, SwapAndReloadShowOnlyWhenTheyCanDoSomething) {
  CityRun run("");
  ASSERT_NE(run.player, nullptr);
  GameObject* reload = run.scene().Find("Reload");
  GameObject* swap = run.scene().Find("Change");
  ASSERT_TRUE(reload && swap);
  run.Frames(2);
  auto* pm = run.scene().Find("GameManager")->GetComponent<Zarnet::PlayerManager>();
  ASSERT_NE(pm, nullptr);
  struct Case {
    const char* name;
    Zarnet::WeaponType inHand;
    bool ownsAnother;
    bool reloadShown, swapShown;
  };
  const Case cases[] = {
      {"fists only", Zarnet::WeaponType::melee, false, false, false},
      {"a pistol only", Zarnet::WeaponType::pistol, false, true, false},
      {"fists and a rifle owned", Zarnet::WeaponType::melee, true, false, true},
      {"a rifle and a pistol owned", Zarnet::WeaponType::rifle, true, true, true},
  };
  for (const Case& c : cases) {
    run.player->curWeapon.id = 3;
    run.player->curWeapon.weaponType = c.inHand;
    pm->weapons = {{3, true, 30, {}}, {7, c.ownsAnother, 12, {}}};
    run.Frames(1);
    EXPECT_EQ(reload->activeSelf(), c.reloadShown) << c.name;
    EXPECT_EQ(swap->activeSelf(), c.swapShown) << c.name;
  }
  EXPECT_EQ(run.scene().Find("MoneySign")->GetComponentInChildren<Label>()->text(), "$");
  EXPECT_EQ(run.scene().Find("KillsSign")->GetComponentInChildren<Label>()->text(), "KILLS");
}

bool Overlap(const UiRect& a, const UiRect& b);

// The tenth kill pulses the kill panel to 1.4 times its size and back; at the peak the count
// and its sign are larger, yet still on the screen and clear of the ammunition under them.
TEST(CityHud, TheTenthKillPulseKeepsTheKillCounterOnTheScreen) {
  const Vec2 screen(1280.0f, 720.0f);
  test::CityRun run("", screen);
  ASSERT_NE(run.player, nullptr);
  run.Frames(2);
  auto* pm = run.scene().Service<Zarnet::PlayerManager>();
  ASSERT_NE(pm, nullptr);
  auto* sign = run.scene().Find("KillsSign")->GetComponent<RectTransform>();
  auto* ammo = run.scene().Find("Ammo")->GetComponent<RectTransform>();
  const float restWidth = sign->screenRect().max.x - sign->screenRect().min.x;
  for (int k = 0; k < 10; ++k) pm->ZombieUpdate();
  float widest = 0.0f;
  for (int f = 0; f < 24; ++f) {  // 0.4 s at 60 frames a second: the growing half and a bit
    run.Frames(1);
    for (const char* name : {"Kills", "KillsSign"}) {
      const UiRect r = run.scene().Find(name)->GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y) << name << " frame " << f;
      EXPECT_FALSE(Overlap(r, ammo->screenRect())) << name << " over the ammunition in frame " << f;
    }
    widest = std::max(widest, sign->screenRect().max.x - sign->screenRect().min.x);
  }
  EXPECT_GT(widest, restWidth * 1.3f) << "the panel pulsed";
  run.Frames(40);
  EXPECT_NEAR(sign->screenRect().max.x - sign->screenRect().min.x, restWidth, 0.5f) << "and came back";
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// A score popup flies into the money counter without ever crossing the kill and ammunition
// counters, on a wide phone, a laptop screen and a 4:3 tablet; the counters themselves keep
// apart and on the screen.
TEST(CityHud, ScorePopupsAndCountersKeepApartOnEveryScreen) {
  for (Vec2 screen : {Vec2(2400, 1080), Vec2(1280, 720), Vec2(1024, 768)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    test::CityRun run("", screen);
    ASSERT_NE(run.player, nullptr);
    run.Frames(2);
    auto* gm = run.scene().Service<Zarnet::GameManager>();
    ASSERT_NE(gm, nullptr);
    const char* counters[] = {"Money", "Kills", "KillsSign", "Ammo", "Carried"};
    UiRect rects[5];
    for (int i = 0; i < 5; ++i) {
      GameObject* o = run.scene().Find(counters[i]);
      ASSERT_NE(o, nullptr) << counters[i];
      rects[i] = o->GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(rects[i].min.x >= 0 && rects[i].min.y >= 0 && rects[i].max.x <= screen.x && rects[i].max.y <= screen.y)
          << counters[i] << " on the screen";
    }
    EXPECT_FALSE(Overlap(rects[0], rects[1])) << "money and kills";
    EXPECT_FALSE(Overlap(rects[1], rects[3])) << "kills and ammunition";
    gm->ShowScore(1000);
    const int frames = static_cast<int>(gm->delay * 60.0f) + 2;
    int seen = 0;
    for (int f = 0; f < frames; ++f) {
      run.Frames(1);
      GameObject* popup = run.scene().Find("FloatingScore");
      if (!popup) continue;
      ++seen;
      const UiRect r = popup->GetComponent<RectTransform>()->screenRect();
      for (int i = 1; i < 5; ++i) EXPECT_FALSE(Overlap(r, rects[i])) << "the popup crosses " << counters[i] << " in frame " << f;
    }
    EXPECT_GT(seen, frames / 2) << "the popup was shown";
  }
}

}  // namespace
}  // namespace zn
