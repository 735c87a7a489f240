/*
 * Copies the state of one vehicle to the dashboard: whole-number speed, gear text with its colour,
 * needle angle and shift bar. Each widget is looked up on its own, so an unset one is skipped
 * while the others still update.
 */
#include "hud/GameUI.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "vehicles/AIVehicle.h"

namespace Zarnet {

namespace {
const zn::Vec4 kGreen{0.35f, 0.95f, 0.35f, 1.0f}, kRed{0.95f, 0.25f, 0.2f, 1.0f}, kWhite{1.0f};
}

// 1000 rpm gives 50 - 175 = -125 degrees; the upper limit of 90 is reached at 5300 rpm.
float GameUI::NeedleAngle(float rpm) { return std::clamp(rpm / 20.0f - 175.0f, -180.0f, 90.0f); }

void GameUI::OnFrame() {
  AIVehicle* v = AIVehicleComponent.get();
  if (!v) return;
  gearst = v->currentGear;
  float speed = v->vehicleSpeed;
  if (zn::Label* s = vehicleUI.speedText.get()) s->SetText(std::to_string(static_cast<int>(speed)));
  if (zn::Label* g = vehicleUI.gearText.get()) {
    std::string text = "N";
    zn::Vec4 color = kWhite;
    if (v->automaticGear) {
      // At a speed of 1 or less an automatic shows N whatever its gear, while a manual shows R for
      // gear 0.
      if (gearst > 0 && speed > 1.0f) {
        text = std::to_string(gearst);
        color = kGreen;
      } else if (speed > 1.0f) {
        text = "R";
        color = kRed;
      }
    } else if (!v->neutralGear) {
      text = gearst != 0 ? std::to_string(gearst) : "R";
      color = gearst != 0 ? kGreen : kRed;
    }
    if (g->text() != text) g->SetText(text);
    g->color = color;
  }
  thisAngle = NeedleAngle(v->motorRPM);
  if (zn::UiImage* n = vehicleUI.tachometerNeedle.get())
    n->transform().SetLocalRotation(zn::Euler(0.0f, 0.0f, -thisAngle));
  if (zn::UiImage* b = vehicleUI.barShiftGUI.get()) b->fillAmount = std::clamp(v->powerShift / 100.0f, 0.0f, 1.0f);
}

}  // namespace Zarnet
