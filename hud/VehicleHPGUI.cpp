/*
 * Shows a health share as a coloured fill and makes the surrounding panel pulse when it runs low.
 * ChangeHP picks the colour and sets `scale`; OnFrame moves the panel only while that flag is set,
 * so a healthier share stops the pulse at size 1.
 */
#include "hud/VehicleHPGUI.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiImage.h"

namespace Zarnet {

VehicleHPGUI* VehicleHPGUI::_instance = nullptr;

VehicleHPGUI* VehicleHPGUI::Instance(zn::Scene& scene) {
  if (!_instance) _instance = scene.FindObjectOfType<VehicleHPGUI>(true);
  return _instance;
}

void VehicleHPGUI::OnRemove() {
  if (_instance == this) _instance = nullptr;
}

zn::Transform* VehicleHPGUI::Panel() const {
  zn::UiImage* img = imageHP.get();
  zn::Transform* parent = img ? img->transform().parent() : nullptr;
  return parent ? parent->parent() : nullptr;
}

void VehicleHPGUI::ChangeHP(float hp) {
  scale = false;
  zn::UiImage* img = imageHP.get();
  if (hp > 0.7f || hp > 0.33f) {
    if (img) img->color = hp > 0.7f ? green : yellow;
    if (zn::Transform* p = Panel()) p->SetLocalScale(zn::Vec3(1.0f));
  } else {
    if (img) img->color = red;
    scale = true;
  }
  if (img) img->fillAmount = std::clamp(hp, 0.0f, 1.0f);
}

void VehicleHPGUI::OnFrame() {
  if (!scale) return;
  zn::Transform* p = Panel();
  if (!p) return;
  // The frame time is capped at 0.017 s, so a long frame cannot throw the panel far past its
  // limits.
  const float step = std::min(time().unscaledDeltaTime, 0.017f) * speedScale;
  const zn::Vec3 s = p->localScale();
  if (s.x < 1.0f) down = false;
  if (s.x > 1.15f) down = true;
  p->SetLocalScale(s + zn::Vec3(down ? -step : step));
}

}  // namespace Zarnet
