/*
 * Eases the crosshair's size towards a shared wanted size, which itself decays to the resting
 * size.
 */
#include "weapons/Crosshair.h"

#include "engine/ui/RectTransform.h"

namespace Zarnet {

void Crosshair::Step(float frameTime) {
  if (!targetSpread) return;
  t = frameTime * spreadSpeed;
  zn::Vec2& wanted = targetSpread->value;
  if (wanted.x > maxSpread.x) wanted = maxSpread;
  curSpread = zn::Lerp(curSpread, wanted, zn::Clamp01(t));
  if (zn::RectTransform* r = cross.get()) r->sizeDelta = curSpread;
  // `wanted` is a reference, so this decay is stored in the shared variable. A 0.02 s frame closes
  // 2% of the gap.
  wanted = zn::Lerp(wanted, defaultSpread, zn::Clamp01(frameTime));
}

}  // namespace Zarnet
