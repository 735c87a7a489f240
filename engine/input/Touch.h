#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace zn {

/// Where a finger is in its life. A touch that ends is reported once as Ended (or Cancelled)
/// and is gone the frame after.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

/// One finger on the screen (or the mouse acting as one, id kMouseTouchId).
struct Touch {
  int64_t id = 0;
  TouchPhase phase = TouchPhase::Began;
  /// Window pixels, origin top-left.
  Vec2 position{0.0f};
  /// Movement since the previous frame in pixels.
  Vec2 delta{0.0f};
};

/// The touch id the mouse uses when it acts as a finger (desktop).
inline constexpr int64_t kMouseTouchId = -1;

}  // namespace zn
