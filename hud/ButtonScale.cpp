/*
 * Drives the button's scale and its light sweep each frame, in unscaled time. OnStart puts the
 * spark at its start corner and holds OnFrame back through init until the routine has run.
 */
#include "hud/ButtonScale.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "hud/HelpPanel.h"

namespace Zarnet {

void ButtonScale::OnStart() {
  if (zn::GameObject* g = spark.get()) g->transform().SetLocalPosition(zn::Vec3(-point, -point, 0.0f));
  down = init = false;
  StartRoutine(InitIE());
}

zn::Routine ButtonScale::InitIE() {
  co_await zn::NextFrame{};
  init = true;
}

void ButtonScale::OnFrame() {
  if (!init) return;
  const float udt = time().unscaledDeltaTime;
  Breathe(transform(), down, speedScale, udt);
  zn::GameObject* g = spark.get();
  if (!g) return;
  zn::Transform* s = &g->transform();
  if (point > s->localPosition().x) {
    // The step is capped at 0.017 s, at most 2.72 units per axis with the defaults, so a slow
    // frame cannot throw the spark far past the end.
    s->SetLocalPosition(s->localPosition() + std::min(udt, 0.017f) * loc * speedSpark);
  } else {
    t += udt;
    if (t >= 2.0f) {
      t = 0.0f;
      s->SetLocalPosition(zn::Vec3(-point, -point, 0.0f));
    }
  }
}

}  // namespace Zarnet
