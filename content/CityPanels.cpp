/*
 * Builds two HUD readouts, the combo counter with its bonus label and the vehicle health bar, and
 * leaves them hidden. The game manager reaches the counter through a callback set here, while the
 * bar's fill is handed to a VehicleHPGUI component.
 */
#include "content/CityPanels.h"

#include "content/UiBuild.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "hud/ComboGUI.h"
#include "hud/Deactivating.h"
#include "hud/VehicleHPGUI.h"

namespace zn::content {

using namespace Zarnet;

void BuildCityPanels(Transform& canvas, GameManager& gm) {
  Scene& s = gm.scene();
  // The combo count, right of the crosshair; the bonus under it for two seconds.
  RectTransform* comboRect = ui::Rect(s, "Combo", &canvas, {0.5f, 0.5f}, {260, 110}, {330, -160});
  comboRect->pivot = {0.5f, 0.5f};
  auto* combo = comboRect->gameObject().AddComponent<ComboGUI>();
  Label* count = ui::Text(s, &comboRect->transform(), "x2", 84);
  count->color = Vec4(1.0f, 0.82f, 0.2f, 1.0f);
  combo->comboValue = count;
  // A child of the canvas, not of the combo, so that hiding the counter does not take the bonus
  // with it.
  RectTransform* bonusRect = ui::Rect(s, "BonusCombo", &canvas, {0.5f, 0.5f}, {700, 70}, {0, -260});
  bonusRect->pivot = {0.5f, 0.5f};
  Label* bonus = ui::Text(s, &bonusRect->transform(), "", 48);
  bonus->color = Vec4(1.0f, 0.9f, 0.3f, 1.0f);
  bonusRect->gameObject().AddComponent<Deactivating>()->lifetime = 2.0f;
  combo->bonusCombo = bonus;
  bonusRect->gameObject().SetActive(false);
  comboRect->gameObject().SetActive(false);
  // The callback is stored in the game manager and holds the counter weakly: once the counter is
  // gone, a new combo value does nothing.
  Weak<ComboGUI> ref = combo;
  gm.comboNewValue = [ref](int) {
    if (ref) ref->NewValue();
  };

  // The ridden vehicle's health, top centre under the pause button: panel → back → fill.
  RectTransform* panel = ui::Rect(s, "VehicleHealth", &canvas, {0.5f, 0}, {420, 34}, {0, 130});
  panel->pivot = {0.5f, 0.5f};
  RectTransform* back = ui::Rect(s, "Back", &panel->transform(), {0, 0}, {0, 0}, {0, 0});
  back->SetStretch();
  ui::ImageOn(back, Vec4(0, 0, 0, 0.5f), nullptr, false);
  RectTransform* fillRect = ui::Rect(s, "Fill", &back->transform(), {0, 0}, {0, 0}, {0, 0});
  fillRect->SetStretch();
  UiImage* fill = ui::ImageOn(fillRect, Vec4(0.3f, 0.85f, 0.3f, 1), nullptr, false);
  fill->type = UiImage::Type::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  // Sits on an object of its own, which stays active while the panel is hidden.
  auto* hp = s.CreateObject("VehicleHPGUI")->AddComponent<VehicleHPGUI>();
  hp->imageHP = fill;
  hp->speedScale = 1.2f;
  panel->gameObject().SetActive(false);
}

}  // namespace zn::content
