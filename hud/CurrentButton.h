#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

/// A tab button that moves the highlight frame onto itself when clicked (bound as
/// "Current" with a bool: true for the tab frame, false for the item frame).
class CurrentButton : public zn::Component {
 public:
  void OnCreate() override;
  /// Frames this button with the game manager's tips or items highlight; no-op without one.
  void Current(bool tips);
};

}  // namespace Zarnet
