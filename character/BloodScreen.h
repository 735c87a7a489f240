#pragma once
#include "engine/core/Scene.h"

namespace zn {
class PanelGroup;
}

namespace Zarnet {

/// The red flash over the whole screen when the player is hurt.
class BloodScreen : public zn::Component {
 public:
  /// Full-screen panel with the blood image; its alpha is the flash.
  zn::Weak<zn::PanelGroup> gridBlood;

  /// Starts a flash: opacity 1, then down by 3 per second until below 0.1. Flashes started
  /// while one runs fade together (faster).
  void Blood();

 private:
  zn::Routine BloodIE();
};

}  // namespace Zarnet
