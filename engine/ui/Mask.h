#pragma once
#include "engine/core/Component.h"

namespace zn {

/// Clips everything below this object (not the object's own graphic) to its rectangle, for
/// drawing and for pointers. Rotated rectangles clip to their bounding box.
class Mask : public Component {
 public:
  /// Also clip this object's own graphic.
  bool clipSelf = false;
};

}  // namespace zn
