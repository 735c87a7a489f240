#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace zn {

/// One pointer (finger or mouse) event as the UI receives it. Window pixels, origin top-left.
struct PointerEvent {
  enum class Phase : uint8_t { Down, Move, Up, Cancel, Hover, Scroll };
  Phase phase = Phase::Down;
  /// Finger id, or -1 for the mouse.
  int64_t id = 0;
  Vec2 position{0.0f};
  /// Movement since the pointer's previous event, in pixels.
  Vec2 delta{0.0f};
  /// Wheel notches for Scroll (+ away from the user).
  float scroll = 0.0f;
};

}  // namespace zn
