#pragma once
#include "engine/core/Component.h"

namespace zn {

/// Controls a whole panel: its alpha multiplies every graphic below it, `interactable` false
/// makes the widgets below ignore pointers (they still block them), `blocksInput` false lets
/// pointers pass through the panel's graphics to what lies beneath. Nested groups multiply.
class PanelGroup : public Component {
 public:
  /// [0, 1]
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksInput = true;
};

}  // namespace zn
