#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace Zarnet {

/// A help card that breathes between scale 1 and 1.15 on real time and closes its parent on
/// a tap; taps count only half a game second after it was shown (a tap that opened the game
/// does not close the card at once).
class HelpPanel : public zn::Component, public zn::PointerHandler {
 public:
  bool touch = false;
  bool down = false;

  void OnEnable() override;
  void OnDisable() override { touch = false; }
  void OnFrame() override;
  void OnPointerUp(const zn::PointerEvent&, bool inside) override;

 private:
  zn::Routine TouchGuardIE();
};

/// The breathing shared by help cards and pulsing buttons: scale rises by `rate` × dt per axis
/// until above 1.15, then falls until below 1. `dt` is capped at 0.017 s so a long frame never
/// jumps the pulse.
void Breathe(zn::Transform& t, bool& down, float rate, float unscaledDt);

}  // namespace Zarnet
