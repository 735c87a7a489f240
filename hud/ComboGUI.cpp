/*
 * Turns kills that follow each other quickly into a money payout. NewValue advances counter,
 * ShowCount restarts the clock t and switches the display on, and OnFrame scales the display by
 * Curve until t passes kWindow, then pays and resets. The gap between the first two kills is
 * measured in real time, later gaps in game time through t.
 */
#include "hud/ComboGUI.h"

#include <cmath>
#include <cstdio>

#include "core/PlayerManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/GameStats.h"
#include "engine/core/Scene.h"
#include "engine/ui/Label.h"

namespace Zarnet {

float ComboGUI::Curve(float x) {
  // Up to +0.35 in the first 0.12 s, back to 0 by 0.45 s.
  if (x <= 0.0f || x >= 0.45f) return 0.0f;
  if (x < 0.12f) return 0.35f * x / 0.12f;
  return 0.35f * (0.45f - x) / 0.33f;
}

void ComboGUI::ShowCount() {
  t = 0.0f;
  if (zn::Label* l = comboValue.get()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "x%d", counter);
    l->SetText(buf);
  }
  zn::GameObject* display = comboObj.get() ? comboObj.get() : &gameObject();
  display->SetActive(true);
}

void ComboGUI::NewValue() {
  const double now = time().realtimeSinceStartup;
  if (counter == 0) {
    counter = 1;
    s = now;
  } else if (counter == 1) {
    if (now - s > kWindow) {
      s = now;  // too slow: this kill starts the timing again
    } else {
      counter = 2;
      ShowCount();
    }
  } else {
    // No window test is needed here: OnFrame puts counter back to 0 once t exceeds kWindow.
    ++counter;
    ShowCount();
  }
}

void ComboGUI::OnFrame() {
  t += time().deltaTime;
  zn::GameObject* display = comboObj.get() ? comboObj.get() : &gameObject();
  const float k = Curve(t) + 1.0f;
  display->transform().SetLocalScale(zn::Vec3(k));
  if (t <= kWindow) return;
  // The first kill counts too, so a combo of 3 pays 3 * 1000 = 3000.
  const int bonus = counter * kBonusPerKill;
  if (PlayerManager* pm = scene().Service<PlayerManager>()) pm->TakeMoney(bonus, true);
  if (zn::Label* b = bonusCombo.get()) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "BONUS COMBO : %d $", bonus);
    b->SetText(buf);
    b->gameObject().SetActive(true);
  }
  if (auto* gs = scene().Service<zn::GameStats>()) gs->Add("combo_bonus_paid", bonus);
  counter = 0;
  display->SetActive(false);
}

}  // namespace Zarnet
