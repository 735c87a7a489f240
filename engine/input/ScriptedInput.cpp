/*
 * Parses a text script into timed lists and replays them by frame number. ScriptParser checks each
 * line and adds to the single events, the spans of continuous motion or the named holds and axis
 * values. Parse then sorts the single events by frame, which EventsAt needs for its binary search,
 * while spans and named entries stay in line order and are scanned. On replay, EventsAt yields raw
 * input events and ApplyNamed writes the named controls directly.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Printable.h"
#include "engine/input/VirtualInput.h"

namespace zn {

// Holds state that runs across lines: the touch counter, the last click position and the line
// number. One parser must therefore see the whole script in order. It writes straight into the
// ScriptedInput, so a failed line can leave it partly filled; Parse then returns nullopt instead
// of that object.
class ScriptParser {
 public:
  ScriptParser(ScriptedInput& out, std::string& error) : s_(out), error_(error) {}

  bool Line(std::string_view line, int number) {
    line_ = number;
    // The cut comes before the split into words, so a '#' ends the line even inside a word to be
    // typed.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    words_.clear();
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      size_t b = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
      // Trailing white space ends the loop with an empty range, which is not stored; words are
      // therefore never empty. A carriage return counts as white space.
      if (i > b) words_.emplace_back(line.substr(b, i - b));
    }
    if (words_.empty()) return true;
    int64_t when = 0;
    if (!Time(0, when, "time")) return false;
    if (words_.size() < 2) return Fail("missing command");
    const std::string& cmd = words_[1];
    if (cmd == "press" || cmd == "hold") return Press(when, cmd == "hold");
    if (cmd == "axis") return Axis(when);
    if (cmd == "tap") return Tap(when);
    if (cmd == "drag") return Drag(when);
    if (cmd == "key") return KeyLine(when);
    if (cmd == "click") return Click(when);
    if (cmd == "look") return Look(when);
    if (cmd == "wheel") return Wheel(when);
    if (cmd == "text") return Text(when);
    return Fail("unknown command '" + Printable(cmd) + "'");
  }

 private:
  // Returns false so that callers can fail in one return statement. The text starts with the line
  // number, and Parse puts the source name before it.
  bool Fail(const std::string& message) {
    error_ = std::to_string(line_) + ": " + message;
    return false;
  }
  // The limits count the time and the command as well, so 3 to 4 words means one or two arguments.
  // With too many, the first surplus word is words_[hi].
  bool Count(size_t lo, size_t hi) {
    if (words_.size() < lo) return Fail("too few arguments for '" + words_[1] + "'");
    if (words_.size() > hi) return Fail("unexpected '" + Printable(words_[hi]) + "'");
    return true;
  }
  bool Number(size_t i, float& v, const char* what) {
    const std::string& w = words_[i];
    char* end = nullptr;
    v = std::strtof(w.c_str(), &end);
    // strtof stops at the first character it cannot use, so "1.5x" leaves end short of the
    // terminator and fails. "inf" and "nan" do parse and are caught by isfinite.
    if (w.empty() || *end != '\0' || !std::isfinite(v)) return Fail(std::string("bad ") + what + " '" + Printable(w) + "'");
    return true;
  }
  // A frame count, or seconds with an 's' suffix.
  // At most `max` frames; `limit` says how much that is.
  bool Time(size_t i, int64_t& frames, const char* what, int64_t max = ScriptedInput::kMaxFrame,
            const char* limit = "beyond frame 100000000") {
    std::string w = words_[i];
    bool seconds = !w.empty() && w.back() == 's';
    if (seconds) w.pop_back();
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    // strtod would also accept "1e3", "+5" or "1.5"; a plain frame count must consist of digits
    // alone. Seconds may have a fraction.
    bool integral = seconds || w.find_first_not_of("0123456789") == std::string::npos;
    if (w.empty() || *end != '\0' || !std::isfinite(v) || v < 0 || !integral)
      return Fail(std::string("bad ") + what + " '" + Printable(words_[i]) + "'");
    const double f = seconds ? v * ScriptedInput::kFramesPerSecond : v;
    // Compared as a double before the conversion, so a huge value is refused rather than
    // overflowing the integer.
    if (f > static_cast<double>(max)) return Fail(std::string(what) + " '" + Printable(words_[i]) + "' is " + limit);
    // Seconds round to the nearest frame: "0.51s" is 30.6 frames and becomes 31.
    frames = static_cast<int64_t>(seconds ? std::llround(f) : f);
    return true;
  }
  bool Duration(size_t i, int64_t& frames, int64_t fallback) {
    // The duration is optional here: a missing word takes the fallback, which skips the checks
    // below.
    if (i >= words_.size()) {
      frames = fallback;
      return true;
    }
    if (!Time(i, frames, "duration", ScriptedInput::kMaxDuration, "longer than one hour (216000 frames)"))
      return false;
    // Also catches short times in seconds, such as "0.001s", which round to 0 frames.
    if (frames < 1) return Fail("duration must be at least one frame");
    return true;
  }
  // Appends in line order, whatever the frame; the sort at the end of Parse puts the list in time
  // order.
  void Event(int64_t frame, const InputEvent& e) {
    s_.events_.push_back({frame, line_, e});
    s_.lastFrame_ = std::max(s_.lastFrame_, frame);
  }
  // Stores each name once and returns its position, so named entries hold an index and ApplyNamed
  // can work name by name.
  int NameIndex(const std::string& name) {
    auto it = std::find(s_.names_.begin(), s_.names_.end(), name);
    if (it != s_.names_.end()) return static_cast<int>(it - s_.names_.begin());
    s_.names_.push_back(name);
    return static_cast<int>(s_.names_.size()) - 1;
  }
  bool Press(int64_t when, bool durationRequired) {
    if (!Count(durationRequired ? 4 : 3, 4)) return false;
    int64_t dur = 0;
    if (!Duration(3, dur, 1)) return false;
    // The end is exclusive: a press at frame 10 with the default duration is held on 10 and
    // released on 11. The release is a change too, so lastFrame_ counts it.
    s_.named_.push_back({when, when + dur, NameIndex(words_[2]), false, 0.0f, line_});
    s_.lastFrame_ = std::max(s_.lastFrame_, when + dur);
    return true;
  }
  bool Axis(int64_t when) {
    if (!Count(4, 5)) return false;
    float v = 0;
    if (!Number(3, v, "value")) return false;
    if (v < -1.0f || v > 1.0f) return Fail("axis value must be in [-1, 1]");
    // A duration that was given is at least 1, so -1 can stand for a value that stays.
    int64_t dur = -1;
    if (words_.size() == 5 && !Duration(4, dur, -1)) return false;
    s_.named_.push_back({when, dur < 0 ? -1 : when + dur, NameIndex(words_[2]), true, v, line_});
    s_.lastFrame_ = std::max(s_.lastFrame_, dur < 0 ? when : when + dur);
    return true;
  }
  bool Point(size_t i, float& x, float& y) { return Number(i, x, "x") && Number(i + 1, y, "y"); }
  bool Tap(int64_t when) {
    if (!Count(4, 5)) return false;
    float x, y;
    int64_t dur = 0;
    if (!Point(2, x, y) || !Duration(4, dur, 2)) return false;
    int64_t id = NextTouch();
    Event(when, TouchEv(InputEvent::Type::TouchDown, id, x, y));
    // With the default duration, a tap at frame 10 goes down on 10 and up on 12.
    Event(when + dur, TouchEv(InputEvent::Type::TouchUp, id, x, y));
    return true;
  }
  bool Drag(int64_t when) {
    if (!Count(7, 8)) return false;
    float x0, y0, x1, y1;
    int64_t dur = 0, hold = 0;
    if (!Point(2, x0, y0) || !Point(4, x1, y1) || !Duration(6, dur, 1)) return false;
    if (words_.size() == 8 && !Duration(7, hold, 0)) return false;
    int64_t id = NextTouch();
    Event(when, TouchEv(InputEvent::Type::TouchDown, id, x0, y0));
    // Moves start one frame after the down, and the lift comes one frame after the last move plus
    // the hold. A drag at 10 over 4 frames goes down on 10, moves on 11 to 14 and lifts on 15, so
    // the end point is reached before the finger leaves.
    s_.spans_.push_back({when + 1, when + dur, line_, true, id, x0, y0, x1, y1});
    Event(when + dur + 1 + hold, TouchEv(InputEvent::Type::TouchUp, id, x1, y1));
    return true;
  }
  bool KeyLine(int64_t when) {
    if (!Count(3, 4)) return false;
    // Zero is KeyCode's answer for an unknown name.
    int32_t key = KeyCode(words_[2]);
    if (!key) return Fail("unknown key '" + Printable(words_[2]) + "'");
    int64_t dur = 0;
    if (!Duration(3, dur, 1)) return false;
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    Event(when, e);
    e.type = InputEvent::Type::KeyUp;
    Event(when + dur, e);
    return true;
  }
  bool Click(int64_t when) {
    if (!Count(4, 6)) return false;
    float x, y;
    if (!Point(2, x, y)) return false;
    int button = 0;
    size_t next = 4;
    // A fifth word that starts with a letter must be a button name; otherwise it is read as the
    // duration. That leaves no place for a sixth word unless a button was named.
    if (words_.size() > 4 && std::isalpha(static_cast<unsigned char>(words_[4][0]))) {
      const std::string& b = words_[4];
      if (b == "left") button = 0;
      else if (b == "right") button = 1;
      else if (b == "middle") button = 2;
      else return Fail("unknown mouse button '" + Printable(b) + "'");
      next = 5;
    } else if (words_.size() > 5) {
      return Fail("unexpected '" + Printable(words_[5]) + "'");
    }
    int64_t dur = 0;
    if (!Duration(next, dur, 1)) return false;
    // Later look and wheel lines reuse this point. "Later" means further down the script, not at a
    // later frame; before the first click the point is (0, 0).
    mouse_[0] = x;
    mouse_[1] = y;
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.x = x;
    e.y = y;
    Event(when, e);
    e.type = InputEvent::Type::MouseButtonDown;
    e.button = button;
    Event(when, e);
    e.type = InputEvent::Type::MouseButtonUp;
    Event(when + dur, e);
    return true;
  }
  bool Look(int64_t when) {
    if (!Count(4, 5)) return false;
    float dx, dy;
    int64_t dur = 0;
    if (!Point(2, dx, dy) || !Duration(4, dur, 1)) return false;
    // The last frame is inclusive: a look at 10 over 3 frames covers 10, 11 and 12.
    s_.spans_.push_back({when, when + dur - 1, line_, false, 0, mouse_[0], mouse_[1], dx, dy});
    s_.lastFrame_ = std::max(s_.lastFrame_, when + dur - 1);
    return true;
  }
  bool Wheel(int64_t when) {
    if (!Count(3, 3)) return false;
    float dy;
    if (!Number(2, dy, "notches")) return false;
    InputEvent e;
    e.type = InputEvent::Type::MouseWheel;
    e.dy = dy;
    e.x = mouse_[0];
    e.y = mouse_[1];
    Event(when, e);
    return true;
  }
  bool Text(int64_t when) {
    if (!Count(3, 3)) return false;
    InputEvent e;
    e.type = InputEvent::Type::TextInput;
    // The word must be shorter than the field, so the copy leaves at least one byte after it
    // unwritten.
    if (words_[2].size() >= sizeof(e.text)) return Fail("text longer than 31 bytes");
    std::memcpy(e.text, words_[2].data(), words_[2].size());
    Event(when, e);
    return true;
  }
  static InputEvent TouchEv(InputEvent::Type type, int64_t id, float x, float y) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.x = x;
    e.y = y;
    return e;
  }
  // Each tap or drag gets its own id, so gestures that overlap in time act as separate fingers.
  int64_t NextTouch() { return 1000 + touches_++; }
  // Takes a copy so it can be lowered in place. A single letter or digit is its own code, so "A"
  // and "a" both give 97.
  static int32_t KeyCode(std::string w) {
    for (auto& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w.size() == 1 && std::isalnum(static_cast<unsigned char>(w[0]))) return w[0];
    static const std::pair<const char*, int32_t> kNames[] = {
        {"space", Key::Space},       {"tab", Key::Tab},         {"return", Key::Return},
        {"escape", Key::Escape},     {"backspace", Key::Backspace}, {"left", Key::Left},
        {"right", Key::Right},       {"up", Key::Up},           {"down", Key::Down},
        {"lshift", Key::LeftShift},  {"rshift", Key::RightShift}, {"lctrl", Key::LeftCtrl},
        {"rctrl", Key::RightCtrl},   {"lalt", Key::LeftAlt},    {"f1", Key::F1},
        {"f2", Key::F2},             {"f3", Key::F3},           {"f4", Key::F4},
        {"f5", Key::F5},             {"f11", Key::F11},         {"f12", Key::F12},
    };
    for (auto& [name, code] : kNames)
      if (w == name) return code;
    return 0;
  }

  ScriptedInput& s_;
  std::string& error_;
  std::vector<std::string> words_;
  int line_ = 0;
  int64_t touches_ = 0;
  float mouse_[2] = {0, 0};
};

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, std::string_view source,
                                                  std::string& error) {
  ScriptedInput s;
  ScriptParser p(s, error);
  int number = 0;
  size_t pos = 0;
  // The test includes pos == size, so empty text, or text ending in a newline, yields one last
  // empty line, which Line accepts. An empty script is therefore valid.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    ++number;
    if (!p.Line(line, number)) {
      error = Printable(source) + ":" + error;
      return std::nullopt;
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  // Stability matters: events on the same frame keep their line order, and a click's move stays
  // ahead of its button down.
  std::stable_sort(s.events_.begin(), s.events_.end(),
                   [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
  return s;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read input script " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return Parse(ss.str(), path, error);
}

void ScriptedInput::EventsAt(int64_t frame, std::vector<InputEvent>& out) const {
  // Together with the upper bound this gives the half-open range of events on this frame, empty
  // when there are none.
  auto it = std::lower_bound(events_.begin(), events_.end(), frame,
                             [](const Timed& e, int64_t f) { return e.frame < f; });
  const auto end = std::upper_bound(it, events_.end(), frame,
                                    [](int64_t f, const Timed& e) { return f < e.frame; });
  // The frame's single events and the moves of the spans running through it, in line order
  // (both lists are in line order already).
  auto span = spans_.begin();
  // Steps over spans that do not cover this frame. The whole list is walked on each call, since
  // spans are not sorted by time.
  auto nextSpan = [&]() {
    while (span != spans_.end() && (frame < span->first || frame > span->last)) ++span;
  };
  nextSpan();
  while (it != end || span != spans_.end()) {
    // Merges the two lists by line number. A drag's down and up fall outside its own span, so an
    // event and a span of the same line never meet on one frame.
    if (span == spans_.end() || (it != end && it->line <= span->line)) {
      out.push_back(it->event);
      ++it;
      continue;
    }
    InputEvent e;
    e.type = span->touch ? InputEvent::Type::TouchMove : InputEvent::Type::MouseMove;
    if (span->touch) {
      // The + 1 makes the fraction run from 1/n to 1, so the last move lands on the target. Over 4
      // frames from x 100 to 200 the moves are 125, 150, 175 and 200.
      const float t = static_cast<float>(frame - span->first + 1) /
                      static_cast<float>(span->last - span->first + 1);
      e.touchId = span->touchId;
      e.x = span->x0 + (span->x1 - span->x0) * t;
      e.y = span->y0 + (span->y1 - span->y0) * t;
    } else {
      e.x = span->x0;
      e.y = span->y0;
      e.dx = span->x1;
      e.dy = span->y1;
    }
    out.push_back(e);
    ++span;
    nextSpan();
  }
}

void ScriptedInput::ApplyNamed(int64_t frame, VirtualInput& controls) {
  // Names are turned into control ids on the first call and then reused, so later calls rely on
  // ids from the controls passed first.
  if (ids_.size() != names_.size()) {
    ids_.clear();
    for (const auto& n : names_) ids_.push_back(controls.Id(n));
  }
  for (size_t k = 0; k < names_.size(); ++k) {
    bool held = false, isAxis = false;
    float value = 0.0f;
    int64_t latest = -1;
    int latestLine = -1;
    for (const Named& n : named_) {
      if (n.name != static_cast<int>(k) || n.start > frame) continue;
      if (!n.axis) {
        // Overlapping presses combine: with one over frames 10 to 14 and another over 12 to 19,
        // the name stays held through 19.
        held = held || frame < n.end;
        continue;
      }
      isAxis = true;
      // The axis entry that started last wins, and on a shared start frame the later line wins.
      if (n.start > latest || (n.start == latest && n.line > latestLine)) {
        latest = n.start;
        latestLine = n.line;
        // An expired entry reads 0 and does not fall back to an older one. With 0.5 from frame 0
        // and 1 from frame 10 for 5 frames, the axis reads 0 from frame 15 on.
        value = (n.end >= 0 && frame >= n.end) ? 0.0f : n.value;
      }
    }
    // Written on each frame even when false, since that is how a press ends.
    controls.SetHeld(ids_[k], VirtualInput::kScript, held);
    // Before the first axis entry of a name starts, its script value is left untouched.
    if (isAxis) controls.SetAxis(ids_[k], VirtualInput::kScript, value);
  }
}

}  // namespace zn
