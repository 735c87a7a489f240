/*
 * Flashes the blood panel by a routine that lowers its alpha frame by frame.
 */
#include "character/BloodScreen.h"

#include "engine/ui/PanelGroup.h"

namespace Zarnet {

void BloodScreen::Blood() { StartRoutine(BloodIE()); }

zn::Routine BloodScreen::BloodIE() {
  if (zn::PanelGroup* g = gridBlood.get()) g->alpha = 1.0f;
  for (;;) {
    zn::PanelGroup* g = gridBlood.get();
    // Also ends the flash once the panel is gone.
    if (!g || g->alpha < 0.1f) co_return;
    g->alpha -= 3.0f * time().deltaTime;
    co_await zn::NextFrame{};
  }
}

}  // namespace Zarnet
