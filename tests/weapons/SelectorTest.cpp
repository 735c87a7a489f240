// The weapon selector, its buttons, the ammunition display and the crosshair.
#include <string>
#include <vector>

#include "engine/core/GameStats.h"
#include "engine/core/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/AmmoMelee.h"
#include "weapons/AnimationWeapon.h"
#include "weapons/Crosshair.h"
#include "weapons/WeaponUIButton.h"

namespace Zarnet {
namespace {

using testing::CombatStage;

// A panel with a page bar, four pages and one button per given weapon id on page `pageOf`.
struct Selector {
  AnimationWeapon* aw = nullptr;
  std::vector<WeaponUIButton*> buttons;
  // Sprites are held by address, so this vector must keep its size once built. Slot 7 is the
  // bare-hands icon and button i takes slot i, which leaves seven buttons with an icon of their
  // own.
  std::vector<zn::Image> icons = std::vector<zn::Image>(8);
  std::vector<std::string> events;

  // Nests panel, page and button in that order, because a button looks for its AnimationWeapon on
  // its grandparent. The second value of a pair indexes the pages directly, so it must be 0 to 3.
  Selector(CombatStage& st, const std::vector<std::pair<int, int>>& idAndPage) {
    zn::Scene& s = st.scene;
    s.BeginBatch();
    zn::GameObject* panel = s.CreateObject("selector");
    panel->AddComponent<zn::RectTransform>();
    panel->AddComponent<zn::UiImage>();
    aw = panel->AddComponent<AnimationWeapon>();
    aw->fist = &icons[7];
    aw->pageBar = s.CreateObject("bar", &panel->transform());
    for (size_t p = 0; p < 4; ++p) aw->pages[p] = s.CreateObject("page", &panel->transform());
    for (size_t i = 0; i < idAndPage.size(); ++i) {
      zn::GameObject* b = s.CreateObject("button", &aw->pages[static_cast<size_t>(idAndPage[i].second)]->transform());
      // Starting positions of 500, 510, 520 lie far from the packed ones, so a test that later
      // reads 0 or 100 knows the packing moved the button.
      b->AddComponent<zn::RectTransform>()->anchoredPosition.x = 500.0f + 10.0f * static_cast<float>(i);
      b->AddComponent<zn::UiImage>()->sprite = &icons[i];
      auto* wb = b->AddComponent<WeaponUIButton>();
      wb->weaponID = idAndPage[i].first;
      buttons.push_back(wb);
    }
    s.EndBatch();
    // The callback holds this Selector's address, so the object has to stay where it was built; a
    // copy would leave the reports going to the first one's list.
    aw->reportEvent = [this](const std::string& e) { events.push_back(e); };
  }
  std::string Params() const {
    std::string out;
    for (bool v : aw->animator.values) out += v ? '1' : '0';
    return out;
  }
};

// The steps share one panel and run in order, each starting from the flags the one before left.
// Heavy expects 10001 because it replaces the open pistols page, then 10000 because heavy itself
// was open. Moving or dropping a row changes what later rows should read.
TEST(Selector, TogglesAndPagesFollowTheirRules) {
  CombatStage st;
  st.Settle();
  Selector sel(st, {});
  // Each step: an operation, then "WT MP PP LWP HWP".
  struct Step {
    const char* what;
    void (*op)(AnimationWeapon&);
    const char* params;
  };
  const Step steps[] = {
      {"open", [](AnimationWeapon& a) { a.WeaponType(true); }, "10000"},
      {"pistols", [](AnimationWeapon& a) { a.Pistols(); }, "10100"},
      {"heavy closes pistols", [](AnimationWeapon& a) { a.Heavy(); }, "10001"},
      {"heavy again closes it", [](AnimationWeapon& a) { a.Heavy(); }, "10000"},
      {"light", [](AnimationWeapon& a) { a.Light(); }, "10010"},
      {"melee", [](AnimationWeapon& a) { a.Melee(); }, "11000"},
      {"close clears the pages", [](AnimationWeapon& a) { a.WeaponType(false); }, "00000"},
      {"open again", [](AnimationWeapon& a) { a.WeaponType(); }, "10000"},
      {"reinit", [](AnimationWeapon& a) { a.ReInit(); }, "00000"},
  };
  for (const Step& step : steps) {
    step.op(*sel.aw);
    EXPECT_EQ(sel.Params(), step.params) << step.what;
  }
  EXPECT_EQ(sel.aw->animator.state, "Idle");
  EXPECT_EQ(sel.aw->curWeap->sprite, sel.aw->fist) << "reinit shows bare hands";
  // Only the first toggle ever reports, and it is remembered in the store.
  EXPECT_EQ(sel.events, std::vector<std::string>{"weapon_button"});
  EXPECT_EQ(st.prefs->GetInt("WeapBtn", 0), 1);
}

TEST(Selector, TheStoredFirstPressIsNotReportedAgain) {
  CombatStage st(nullptr, false, [](zn::PrefsStore& p) { p.SetInt("WeapBtn", 1); });
  st.Settle();
  Selector sel(st, {});
  sel.aw->WeaponType(true);
  EXPECT_TRUE(sel.events.empty());
}

TEST(Selector, WhatShowsFollowsTheParameters) {
  CombatStage st;
  st.Settle();
  Selector sel(st, {});
  st.Frames(1);
  EXPECT_FALSE(sel.aw->pageBar->activeSelf());
  sel.aw->WeaponType();
  sel.aw->Light();
  st.Frames(1);
  EXPECT_TRUE(sel.aw->pageBar->activeSelf());
  // Page 2 is the light page. The flag string puts the panel's own flag first, so a page's flag
  // sits one place after its index: light is the fourth digit of 10010 but pages[2] here.
  for (size_t p = 0; p < 4; ++p) EXPECT_EQ(sel.aw->pages[p]->activeSelf(), p == 2) << p;
  sel.aw->WeaponType();  // closed: no page shows even though none was clicked
  st.Frames(1);
  EXPECT_FALSE(sel.aw->pageBar->activeSelf());
  for (size_t p = 0; p < 4; ++p) EXPECT_FALSE(sel.aw->pages[p]->activeSelf()) << p;
}

TEST(Selector, AnOpeningPagePacksItsOwnedButtonsFromTheLeft) {
  CombatStage st;
  st.Settle();
  Selector sel(st, {{3, 2}, {4, 2}, {5, 2}});
  sel.aw->buttonSpacing = 100.0f;
  // Switched off before the page opens, since packing happens on opening and has to find the
  // button already inactive. Button 2 is then the second one placed and lands at 1 × 100, not 2 ×
  // 100.
  sel.buttons[1]->gameObject().SetActive(false);  // not owned
  sel.aw->WeaponType();
  sel.aw->Light();
  st.Frames(1);
  auto x = [&](int i) { return sel.buttons[static_cast<size_t>(i)]->gameObject().GetComponent<zn::RectTransform>()->anchoredPosition.x; };
  EXPECT_FLOAT_EQ(x(0), 0.0f);
  EXPECT_FLOAT_EQ(x(2), 100.0f) << "no gap where the unowned one is";
}

TEST(Selector, AButtonTakesItsWeaponClosesThePanelAndShowsItsIcon) {
  CombatStage st;
  st.Settle();
  Selector sel(st, {{3, 2}, {1, 1}});
  // Gives the buttons time to find the player and the panel; the two checks below and the clicks
  // depend on those links.
  st.Frames(2);
  WeaponUIButton* uzi = sel.buttons[0];
  EXPECT_EQ(uzi->player.get(), st.player) << "found through the tag";
  EXPECT_EQ(uzi->animWeapon.get(), sel.aw) << "on the grandparent";
  const double before = st.runtime->gameStats().Get("weapon_switches");
  sel.aw->WeaponType(false);
  sel.aw->Light();
  uzi->Click();
  EXPECT_EQ(st.player->curWeapon.id, 3);
  EXPECT_EQ(sel.Params(), "00000");
  EXPECT_EQ(sel.aw->curWeap->sprite, &sel.icons[0]);
  EXPECT_EQ(st.runtime->gameStats().Get("weapon_switches"), before + 1);
  // 20 frames of 0.02 s are 0.4 s, which outlasts the 0.3 s interaction a switch starts. An
  // unchanged count after the second click then comes from the weapon being the same, not from a
  // switch still in progress.
  st.Frames(20);
  uzi->Click();  // the weapon already in hand: no switch, but the panel toggles as the data says
  EXPECT_EQ(st.runtime->gameStats().Get("weapon_switches"), before + 1);
}

TEST(AmmoDisplay, MagazineOverSizeCarriedBelowAndHiddenForMelee) {
  CombatStage st;
  st.scene.BeginBatch();
  zn::GameObject* o = st.scene.CreateObject("ammo");
  auto* magazine = o->AddComponent<zn::Label>();
  auto* carried = st.scene.CreateObject("carried", &o->transform())->AddComponent<zn::Label>();
  auto* display = o->AddComponent<AmmoMelee>();
  display->states = st.player;
  display->curAmmo = magazine;
  display->curCar = carried;
  st.pm->ammoText = magazine;
  st.scene.EndBatch();
  st.Settle();
  ASSERT_EQ(st.player->curWeapon.id, 1);
  const Weapon* pistol = st.player->curWeapon.w_actual;
  auto text = [](int a, int b) { return std::to_string(a) + "/" + std::to_string(b); };
  EXPECT_EQ(magazine->text(), text(pistol->magazineAmmo, pistol->magazineAmmo));
  st.player->curWeapon.curAmmo -= 3;
  st.player->curWeapon.curCarrying = 17;
  st.Frames(1);
  EXPECT_EQ(magazine->text(), text(pistol->magazineAmmo - 3, pistol->magazineAmmo));
  EXPECT_EQ(carried->text(), "17");
  EXPECT_FLOAT_EQ(magazine->color.a, 1.0f);
  // Weapon 0 is bare hands, with no bullets to count. Both labels are hidden through their alpha,
  // and the magazine text is emptied as well.
  st.player->EquipRuntimeWeapon(0);
  st.Frames(1);
  EXPECT_EQ(magazine->text(), "") << "melee: empty";
  EXPECT_FLOAT_EQ(magazine->color.a, 0.0f);
  EXPECT_FLOAT_EQ(carried->color.a, 0.0f);
}

TEST(Crosshair, FollowsTheWantedSizeClampsItAndRelaxes) {
  CombatStage st;
  st.scene.BeginBatch();
  zn::GameObject* o = st.scene.CreateObject("cross");
  auto* rect = o->AddComponent<zn::RectTransform>();
  auto* c = o->AddComponent<Crosshair>();
  st.scene.EndBatch();
  c->cross = rect;
  c->targetSpread = std::make_shared<Vector2Variable>();
  c->defaultSpread = {46, 46};
  c->curSpread = {46, 46};
  // frame time, wanted before → shown after, wanted after (by hand: lerp with t = dt × 5 for
  // the shown size, t = dt for the relaxing, the wanted size first clamped to 180).
  struct Case {
    float dt, wanted, shown, wantedAfter;
  };
  const Case cases[] = {
      {0.02f, 300.0f, 46.0f + (180.0f - 46.0f) * 0.1f, 180.0f + (46.0f - 180.0f) * 0.02f},
      {0.1f, 120.0f, 46.0f + (120.0f - 46.0f) * 0.5f, 120.0f + (46.0f - 120.0f) * 0.1f},
      {0.5f, 86.0f, 86.0f, 86.0f + (46.0f - 86.0f) * 0.5f},  // t clamps to 1
  };
  for (const Case& k : cases) {
    // Reset so that a case does not start from the last one's result. In the first case 300 is
    // clamped to 180, the shown size moves a tenth of the 134 gap to 59.4, and the wanted size
    // eases back to 177.32.
    c->curSpread = {46, 46};
    c->targetSpread->value = {k.wanted, k.wanted};
    c->Step(k.dt);
    EXPECT_NEAR(c->curSpread.x, k.shown, 1e-3f) << k.wanted;
    EXPECT_NEAR(rect->sizeDelta.y, k.shown, 1e-3f) << k.wanted;
    EXPECT_NEAR(c->targetSpread->value.x, k.wantedAfter, 1e-3f) << k.wanted;
  }
  // At rest the crosshair closes back to its resting size within a few seconds.
  c->targetSpread->value = {180, 180};
  // 300 steps of 0.02 s make 6 s. The wanted size loses 2% of its excess over 46 per step, going
  // from 134 to about 0.3, and the shown size trails it at about 0.4. A much shorter run would
  // miss the 0.5 tolerance.
  for (int i = 0; i < 300; ++i) c->Step(0.02f);
  EXPECT_NEAR(c->curSpread.x, 46.0f, 0.5f);
}

}  // namespace
}  // namespace Zarnet
