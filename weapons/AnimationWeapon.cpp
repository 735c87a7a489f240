/*
 * Keeps the weapon selector's state in five bools and turns them into visible objects once per
 * late frame. Button handlers only flip the bools and play the click; OnLateFrame compares them
 * with what is active and switches what differs. Opening a page also lays out its buttons.
 */
#include "weapons/AnimationWeapon.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "settings/AudioManager.h"

namespace Zarnet {

bool AnimationWeapon::PanelAnimator::SetBool(std::string_view name, bool v) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) {
      values[i] = v;
      return true;
    }
  return false;
}

bool AnimationWeapon::PanelAnimator::GetBool(std::string_view name) const {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return values[i];
  return false;
}

void AnimationWeapon::PanelAnimator::CrossFade(std::string_view name) {
  state = std::string(name);
  if (name == "Idle") values.fill(false);
}

void AnimationWeapon::OnCreate() {
  if (!curWeap) curWeap = gameObject().GetComponent<zn::UiImage>();
}

void AnimationWeapon::SpriteWeapon(const zn::Image* sprite) {
  if (zn::UiImage* i = curWeap.get()) i->sprite = sprite;
}

void AnimationWeapon::ReInit() {
  SpriteWeapon(fist);
  animator.values.fill(false);
  animator.CrossFade("Idle");
  // Applied here as well, so the panel closes now and not at the next late frame.
  OnLateFrame();
}

void AnimationWeapon::WeaponType() {
  animator.values[0] = !animator.values[0];
  for (size_t i = 1; i < animator.values.size(); ++i) animator.values[i] = false;
}

void AnimationWeapon::WeaponType(bool click) {
  WeaponType();
  // A missing key reads as 0. The flag is stored before the event is reported, and without a prefs
  // service nothing is reported.
  if (zn::PrefsStore* prefs = scene().Service<zn::PrefsStore>(); prefs && prefs->GetInt("WeapBtn", 0) == 0) {
    prefs->SetInt("WeapBtn", 1);
    if (reportEvent) reportEvent("weapon_button");
  }
  if (click) Click();
}

// `param` must be 1 to 4. With "MP" open, Page(2) sets "PP" and clears "MP"; a second Page(2)
// clears "PP" too. "WT" is left alone.
void AnimationWeapon::Page(int param) {
  const size_t p = static_cast<size_t>(param);
  animator.values[p] = !animator.values[p];
  for (size_t i = 1; i < animator.values.size(); ++i)
    if (i != p) animator.values[i] = false;
  Click();
}

void AnimationWeapon::Click() {
  if (AudioManager* a = scene().Service<AudioManager>()) a->Click();
}

void AnimationWeapon::PackButtons(zn::GameObject& page) const {
  if (buttonSpacing <= 0.0f) return;
  float x = 0.0f;
  for (zn::Transform* b : page.transform().children()) {
    // Hidden buttons take up no slot: with a spacing of 100 and the second of three hidden, the
    // others land at 0 and 100.
    if (!b->gameObject().activeSelf()) continue;
    if (auto* r = b->gameObject().GetComponent<zn::RectTransform>()) r->anchoredPosition.x = x;
    x += buttonSpacing;
  }
}

void AnimationWeapon::OnLateFrame() {
  const bool open = animator.values[0];
  if (zn::GameObject* bar = pageBar.get(); bar && bar->activeSelf() != open) bar->SetActive(open);
  for (size_t i = 0; i < pages.size(); ++i)
    if (zn::GameObject* page = pages[i].get()) {
      const bool show = open && animator.values[i + 1];
      // Packs only on the change from hidden to shown, so a button activated while the page is
      // open waits for the next opening.
      if (show && !shown_[i]) PackButtons(*page);
      shown_[i] = show;
      if (page->activeSelf() != show) page->SetActive(show);
    }
}

}  // namespace Zarnet
