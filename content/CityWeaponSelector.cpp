#include "content/CityWeaponSelector.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "character/StatesManager.h"
#include "content/UiBuild.h"
#include "content/WeaponIcons.h"
#include "core/PlayerManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "weapons/AmmoMelee.h"
#include "weapons/AnimationWeapon.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponUIButton.h"

namespace zn::content {
namespace {

using namespace Zarnet;

// The icons live as long as the scene: one per weapon, kept by this component.
class WeaponIconSet : public Component {
 public:
  std::deque<Image> icons;  // deque: pointers to earlier icons stay valid
};

// Keeps the selector's icon on the weapon in hand however it got there (the desktop's next-weapon
// key, a pick-up, the bot), not only after a click on a selector button.
class IconFollowsHand : public Component {
 public:
  Weak<StatesManager> player;
  Weak<AnimationWeapon> selector;
  std::vector<std::pair<int, const Image*>> icons;  // weapon id → icon, filled once
  int shown = -1;

  void OnFrame() override {
    StatesManager* p = player.get();
    AnimationWeapon* a = selector.get();
    if (!p || !a || !p->curWeapon.w_actual) return;
    const int id = p->curWeapon.w_actual->id;
    if (id == shown) return;
    shown = id;
    for (const auto& [weaponId, icon] : icons)
      if (weaponId == id) a->SpriteWeapon(icon);
  }
};

const Vec4 kPanel{0.08f, 0.09f, 0.12f, 0.7f}, kTab{0.2f, 0.22f, 0.28f, 0.9f};
constexpr const char* kPageNames[4] = {"MELEE", "PISTOLS", "LIGHT", "HEAVY"};

}  // namespace

void BuildCityWeaponSelector(Transform& canvas, PlayerManager& pm) {
  Scene& s = pm.scene();
  StatesManager* player = pm.player.get();
  if (!player || !player->r_manager) return;
  auto* iconSet = s.CreateObject("WeaponIcons")->AddComponent<WeaponIconSet>();

  // The current weapon, right of the health ring; a tap opens the pages.
  RectTransform* panel = ui::Rect(s, "WeaponSelector", &canvas, {0, 0}, {220, 110}, {200, 50});
  ui::ImageOn(panel, kPanel, nullptr, true);
  RectTransform* iconRect = ui::Rect(s, "CurWeapon", &panel->transform(), {0.5f, 0.5f}, {200, 100}, {0, 0});
  iconRect->pivot = {0.5f, 0.5f};
  UiImage* cur = ui::ImageOn(iconRect, Vec4(1, 1, 1, 0.95f), nullptr, false);
  auto* aw = panel->gameObject().AddComponent<AnimationWeapon>();
  aw->curWeap = cur;
  aw->buttonSpacing = 210.0f;
  Weak<AnimationWeapon> awRef = aw;
  panel->gameObject().AddComponent<Button>()->onClick.Subscribe([awRef] {
    if (awRef) awRef->WeaponType(true);
  });

  // The page bar under it.
  RectTransform* bar = ui::Rect(s, "Pages", &panel->transform(), {0, 0}, {4 * 170 + 30, 70}, {0, 124});
  aw->pageBar = &bar->gameObject();
  for (int p = 0; p < 4; ++p) {
    RectTransform* tab = ui::Rect(s, kPageNames[p], &bar->transform(), {0, 0}, {160, 64}, {170.0f * p, 0});
    ui::ImageOn(tab, kTab, nullptr, true);
    ui::Text(s, &tab->transform(), kPageNames[p], 26);
    tab->gameObject().AddComponent<Button>()->onClick.Subscribe([awRef, p] {
      if (!awRef) return;
      switch (p) {
        case 0: awRef->Melee(); break;
        case 1: awRef->Pistols(); break;
        case 2: awRef->Light(); break;
        default: awRef->Heavy(); break;
      }
    });
  }

  // One row per page; its buttons are children of the row and the row a child of the panel,
  // so each button finds the selector on its grandparent.
  RectTransform* rows[4];
  int count[4] = {0, 0, 0, 0};
  for (int p = 0; p < 4; ++p) {
    rows[p] = ui::Rect(s, (std::string("Page ") + kPageNames[p]).c_str(), &panel->transform(), {0, 0}, {1100, 120}, {0, 206});
    aw->pages[static_cast<size_t>(p)] = &rows[p]->gameObject();
  }
  const Image* pistolIcon = nullptr;
  auto* follow = iconSet->gameObject().AddComponent<IconFollowsHand>();
  follow->player = player;
  follow->selector = aw;
  for (UIWeapon& entry : pm.weapons) {
    const Weapon* w = nullptr;
    for (const auto& cand : player->r_manager->all_weapons)
      if (cand && cand->id == entry.ID) w = cand.get();
    if (!w) continue;
    Image& icon = iconSet->icons.emplace_back();
    MakeWeaponIcon(*w, icon);
    follow->icons.emplace_back(w->id, &icon);
    if (w->id == 0) aw->fist = &icon;
    if (w->id == 1) pistolIcon = &icon;
    const int p = static_cast<int>(w->page);
    RectTransform* b = ui::Rect(s, ("Weapon " + w->name).c_str(), &rows[p]->transform(), {0, 0}, {200, 116},
                                {210.0f * count[p]++, 0});
    ui::ImageOn(b, kPanel, nullptr, true);
    RectTransform* pic = ui::Rect(s, "Icon", &b->transform(), {0.5f, 0.5f}, {170, 85}, {0, -8});
    pic->pivot = {0.5f, 0.5f};
    ui::ImageOn(pic, Vec4(1, 1, 1, 0.95f), &icon, false);
    RectTransform* name = ui::Rect(s, "Name", &b->transform(), {0.5f, 1}, {200, 30}, {0, -2});
    ui::Text(s, &name->transform(), w->name, 20);
    auto* wb = b->gameObject().AddComponent<WeaponUIButton>();
    wb->player = player;
    wb->animWeapon = aw;
    wb->weaponID = w->id;
    wb->sprite = &icon;
    Weak<WeaponUIButton> ref = wb;
    b->gameObject().AddComponent<Button>()->onClick.Subscribe([ref] {
      if (ref) ref->Click();
    });
    entry.weapUI = &b->gameObject();
  }
  aw->ReInit();
  pm.onPistolEquipped = [awRef, pistolIcon] {
    if (awRef) awRef->SpriteWeapon(pistolIcon);
  };
  pm.hooks.reInitWeapons = [awRef] {
    if (awRef) awRef->ReInit();
  };
  Weak<StatesManager> playerRef = player;
  if (!pm.hooks.equipWeapon)
    pm.hooks.equipWeapon = [playerRef](int id) {
      if (playerRef) playerRef->EquipRuntimeWeapon(id);
    };

}

void BuildAmmoDisplay(PlayerManager& pm) {
  Label* magazine = pm.ammoText.get();
  zn::Transform* box = magazine ? magazine->transform().parent() : nullptr;
  if (!box) return;
  Scene& s = pm.scene();
  // The carried bullets just under the magazine label, in its box (drawn with it).
  RectTransform* carRect = ui::Rect(s, "Carried", box, {1, 1}, {360, 32}, {0, 34});
  carRect->pivot = {1, 1};
  Label* carried = ui::Text(s, &carRect->transform(), "", 24, Label::Align::Right);
  auto* display = carRect->gameObject().AddComponent<AmmoMelee>();
  display->states = pm.player;
  display->curAmmo = magazine;
  display->curCar = carried;
}

}  // namespace zn::content
