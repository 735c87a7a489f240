/*
 * Pulses a card's scale and closes its parent when a pointer is released inside it. Enabling
 * starts a timer that sets touch, and OnPointerUp ignores releases until then. Breathe keeps no
 * state of its own: the caller owns the direction flag.
 */
#include "hud/HelpPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "settings/AudioManager.h"

namespace Zarnet {

void Breathe(zn::Transform& t, bool& down, float rate, float unscaledDt) {
  // With the cap, a rate of 0.5 changes the scale by at most 0.0085 a frame.
  const float dt = std::min(unscaledDt, 0.017f);
  zn::Vec3 s = t.localScale();
  if (s.x < 1.0f) down = false;
  if (s.x > 1.15f) down = true;
  const float step = rate * dt * (down ? -1.0f : 1.0f);
  t.SetLocalScale(s + zn::Vec3(step));
}

void HelpPanel::OnEnable() { StartRoutine(TouchGuardIE()); }

zn::Routine HelpPanel::TouchGuardIE() {
  co_await zn::WaitSeconds{0.5f};
  touch = true;
}

void HelpPanel::OnFrame() { Breathe(transform(), down, 0.5f, time().unscaledDeltaTime); }

void HelpPanel::OnPointerUp(const zn::PointerEvent&, bool inside) {
  if (!inside || !touch) return;
  if (auto* audio = scene().Service<AudioManager>()) audio->Click();
  if (zn::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace Zarnet
