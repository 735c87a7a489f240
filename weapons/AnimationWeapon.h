#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"

namespace zn {
struct Image;
class UiImage;
}  // namespace zn

namespace Zarnet {

/// The weapon selector panel: the current weapon's icon, which opens ("WT") a bar of four
/// pages (melee "MP", pistols "PP", light "LWP", heavy "HWP"), each a row of weapon buttons.
/// The panel's bool parameters decide what shows; "Idle" is the closed panel.
class AnimationWeapon : public zn::Component {
 public:
  /// The panel animator's parameters, in the order "WT", "MP", "PP", "LWP", "HWP".
  struct PanelAnimator {
    static constexpr std::array<const char*, 5> kNames{"WT", "MP", "PP", "LWP", "HWP"};
    std::array<bool, 5> values{};
    std::string state = "Idle";
    /// false for a name that is not a parameter.
    bool SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    /// Goes to `name` at once; "Idle" clears every parameter.
    void CrossFade(std::string_view name);
  };
  PanelAnimator animator;
  /// The current-weapon image (taken on creation from this object when unset) and the icon of
  /// bare hands.
  zn::Weak<zn::UiImage> curWeap;
  const zn::Image* fist = nullptr;
  /// What the parameters show: the page bar while "WT", page i while "WT" and its parameter.
  zn::Weak<zn::GameObject> pageBar;
  std::array<zn::Weak<zn::GameObject>, 4> pages;
  /// Canvas units from one shown button to the next on a page; a page opening packs its shown
  /// (owned) buttons from the left. 0 leaves them where they are.
  float buttonSpacing = 0.0f;
  /// Named analytics events ("weapon_button"); unset, nothing is reported.
  std::function<void(const std::string&)> reportEvent;

  /// Shows `sprite` as the current weapon.
  void SpriteWeapon(const zn::Image* sprite);
  /// Bare-hands icon, all parameters false, "Idle" at once.
  void ReInit();
  /// Toggles "WT" and closes every page.
  void WeaponType();
  /// The same; the first time ever (stored "WeapBtn" 0) stores "WeapBtn" = 1 and reports
  /// "weapon_button". `click` plays the click sound.
  void WeaponType(bool click);
  /// Toggle their page, close the other three, click sound.
  void Melee() { Page(1); }
  void Pistols() { Page(2); }
  void Light() { Page(3); }
  void Heavy() { Page(4); }

  void OnCreate() override;
  /// Applies the parameters to the panel's parts.
  void OnLateFrame() override;

 private:
  void Page(int param);
  void PackButtons(zn::GameObject& page) const;
  std::array<bool, 4> shown_{};  // pages shown at the last refresh
  void Click();
};

}  // namespace Zarnet
