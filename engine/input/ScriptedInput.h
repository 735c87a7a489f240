#pragma once
// Scripted controls for headless runs and tests (`zarnet --input FILE`).
//
// One command per line; blank lines and text after '#' are ignored. Each line is
//   WHEN COMMAND ARGUMENTS...
// WHEN is a frame number (0 = the first frame of the run) or seconds with an "s" suffix
// ("1.5s" = frame 90; seconds count at 60 frames per second, the headless clock). DUR below is a
// frame count or seconds the same way. Lines need not be in time order.
//   press NAME [DUR]          named button (on-screen control name, e.g. Fire) held for DUR
//                             frames (default 1): down on frame WHEN, up on WHEN + DUR
//   hold NAME DUR             the same with a required duration
//   axis NAME VALUE [DUR]     named axis reads VALUE (in [-1, 1]) from WHEN; without DUR until a
//                             later axis line for NAME, with DUR it returns to 0 after it
//   tap X Y [DUR]             a finger down at window pixel (X, Y), lifted after DUR (default 2)
//   drag X0 Y0 X1 Y1 DUR [HOLD]  a finger down at (X0, Y0), moving evenly to (X1, Y1) over
//                             DUR, resting there HOLD more frames (default 0), then lifted
//   key KEY [DUR]             keyboard key held for DUR (default 1): a letter or digit, or
//                             space tab return escape backspace left right up down lshift
//                             rshift lctrl rctrl lalt f1-f5 f11 f12
//   click X Y [BUTTON] [DUR]  mouse BUTTON (left, right or middle; default left) at (X, Y)
//   look DX DY [DUR]          mouse motion of (DX, DY) pixels on each frame of DUR (default 1)
//   wheel DY                  mouse wheel notches (+ away from the user)
//   text WORD                 typed text (one word, at most 31 bytes)
// Names and values are case-sensitive; keys are not. WHEN is at most kMaxFrame and a duration
// at most kMaxDuration frames (one hour). A malformed line is an error that names its line
// number (what it quotes is escaped: printable ASCII only); nothing of such a script runs.
// Memory grows with the number of lines, never with durations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputEvent.h"

namespace zn {

class VirtualInput;

/// A parsed script of timed presses, holds, axis values, taps and keys, replayed frame by frame.
class ScriptedInput {
 public:
  static constexpr double kFramesPerSecond = 60.0;
  /// Latest WHEN (about 19 days) and longest duration (one hour), in frames.
  static constexpr int64_t kMaxFrame = 100'000'000;
  static constexpr int64_t kMaxDuration = 216'000;

  /// Parses script text; on a malformed line returns nullopt and sets error to
  /// "SOURCE:LINE: message".
  static std::optional<ScriptedInput> Parse(std::string_view text, std::string_view source,
                                            std::string& error);
  /// Reads and parses a file; a missing file is an error too.
  static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);

  /// Appends the raw events due on `frame` (in script order) to out.
  void EventsAt(int64_t frame, std::vector<InputEvent>& out) const;
  /// Writes the named holds and axis values of `frame` into the script source of controls.
  void ApplyNamed(int64_t frame, VirtualInput& controls);
  /// Last frame on which the script changes anything.
  int64_t lastFrame() const { return lastFrame_; }

 private:
  struct Named {
    int64_t start = 0;
    int64_t end = -1;  // -1: an axis value that stays
    int name = 0;      // index into names_
    bool axis = false;
    float value = 0.0f;
    int line = 0;
  };
  std::vector<Named> named_;
  std::vector<std::string> names_;
  std::vector<int> ids_;
  struct Timed {
    int64_t frame = 0;
    int line = 0;
    InputEvent event;
  };
  // A finger or mouse moving on every frame of [first, last]: one move event per frame,
  // made when that frame comes. Drags move evenly from (x0, y0) to (x1, y1) reached on
  // `last`; looks move the mouse by (x1, y1) at the point (x0, y0).
  struct Span {
    int64_t first = 0, last = 0;
    int line = 0;
    bool touch = false;
    int64_t touchId = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  std::vector<Timed> events_;  // sorted by frame, stable (line order within a frame)
  std::vector<Span> spans_;    // in line order
  int64_t lastFrame_ = 0;
  friend class ScriptParser;
};

}  // namespace zn
