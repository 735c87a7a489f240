/*
 * Turns a stream of input events into state that can be asked about per frame. A key, mouse button
 * or pad button is one byte: its held bit lasts across frames, while its down and up bits live
 * until the next BeginFrame. BeginFrame has to run before the Apply calls of a frame, or old
 * edges, deltas and text mix with the new ones. Apply sorts events by type into Press, Lift and
 * TouchEvent, and the left mouse button can take the same touch path as a finger.
 */
#include "engine/input/InputState.h"

#include <cmath>
#include <cstring>

namespace zn {

// Codes 0 to 511 are their own slot; codes with the kScan bit use 512 plus the scancode, so kScan
// | 80 lands in slot 592 of 1024. Other codes give -1, which Bits reads as not held and Apply
// ignores.
int InputState::KeyIndex(int32_t key) {
  if (key >= 0 && key < 512) return key;
  if (key & Key::kScan) {
    int32_t scancode = key & ~Key::kScan;
    if (scancode >= 0 && scancode < 512) return 512 + scancode;
  }
  return -1;
}

// The down edge is set only on the change from up to held. A press and lift inside one frame leave
// both edge bits set and held clear, so a quick tap still shows.
void InputState::Press(uint8_t& bits) {
  if (!(bits & kHeld)) bits |= kDown;
  bits |= kHeld;
}

void InputState::Lift(uint8_t& bits) {
  if (bits & kHeld) bits |= kUp;
  bits &= static_cast<uint8_t>(~kHeld);
}

void InputState::BeginFrame() {
  for (auto& k : keys_) k &= kHeld;
  for (auto& m : mouse_) m &= kHeld;
  for (auto& p : pad_) p &= kHeld;
  // Compacts in place: kept never passes i, so surviving touches slide down in order. Pointers
  // from FindTouch may then refer to another finger.
  int kept = 0;
  for (int i = 0; i < touchCount_; ++i) {
    Touch t = touches_[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
    t.phase = TouchPhase::Stationary;
    t.delta = Vec2(0.0f);
    touches_[static_cast<size_t>(kept++)] = t;
  }
  touchCount_ = kept;
  mouseDelta_ = Vec2(0.0f);
  wheel_ = 0.0f;
  textLength_ = 0;
}

const Touch* InputState::FindTouch(int64_t id) const {
  for (int i = 0; i < touchCount_; ++i)
    if (touches_[static_cast<size_t>(i)].id == id) return &touches_[static_cast<size_t>(i)];
  return nullptr;
}

void InputState::TouchEvent(int64_t id, InputEvent::Type type, Vec2 position) {
  Touch* t = const_cast<Touch*>(FindTouch(id));
  if (type == InputEvent::Type::TouchDown) {
    // A second down for a live finger is ignored, but an id that ended this frame restarts in its
    // old slot.
    if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Cancelled) return;
    if (!t) {
      if (touchCount_ >= kMaxTouches) return;  // an eleventh finger is ignored
      t = &touches_[static_cast<size_t>(touchCount_++)];
    }
    *t = Touch{id, TouchPhase::Began, position, Vec2(0.0f)};
    return;
  }
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Cancelled) return;
  // Adds up over the frame and needs the old position: moves from 10 to 14 to 19 give a delta of
  // 9.
  t->delta += position - t->position;
  t->position = position;
  if (type == InputEvent::Type::TouchMove) {
    // Began outlasts moves of the same frame, so readers still see the touch start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  } else {
    t->phase = type == InputEvent::Type::TouchUp ? TouchPhase::Ended : TouchPhase::Cancelled;
  }
}

void InputState::ReleaseEverything() {
  for (auto& k : keys_) Lift(k);
  for (auto& m : mouse_) Lift(m);
  for (int i = 0; i < touchCount_; ++i) touches_[static_cast<size_t>(i)].phase = TouchPhase::Cancelled;
}

void InputState::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::KeyDown:
      if (!e.repeat) {
        int i = KeyIndex(e.key);
        if (i >= 0) Press(keys_[static_cast<size_t>(i)]);
      }
      break;
    case T::KeyUp: {
      int i = KeyIndex(e.key);
      if (i >= 0) Lift(keys_[static_cast<size_t>(i)]);
      break;
    }
    case T::MouseMove:
      mouseDelta_ += Vec2(e.dx, e.dy);
      mousePosition_ = Vec2(e.x, e.y);
      if (mouseAsTouch && !mouseLook && GetMouseButton(0)) TouchEvent(kMouseTouchId, T::TouchMove, mousePosition_);
      break;
    case T::MouseButtonDown:
      mousePosition_ = Vec2(e.x, e.y);
      if (e.button >= 0 && e.button < 3) Press(mouse_[static_cast<size_t>(e.button)]);
      if (mouseAsTouch && !mouseLook && e.button == 0) TouchEvent(kMouseTouchId, T::TouchDown, mousePosition_);
      break;
    case T::MouseButtonUp:
      mousePosition_ = Vec2(e.x, e.y);
      if (e.button >= 0 && e.button < 3) Lift(mouse_[static_cast<size_t>(e.button)]);
      // Unlike down and move, this does not test mouseLook, so a finger begun before mouseLook was
      // switched on still lifts.
      if (mouseAsTouch && e.button == 0) TouchEvent(kMouseTouchId, T::TouchUp, mousePosition_);
      break;
    case T::MouseWheel:
      wheel_ += e.dy;
      break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
      TouchEvent(e.touchId, e.type, Vec2(e.x, e.y));
      break;
    case T::GamepadAxis:
      if (e.axis >= 0 && e.axis < 6) padAxes_[static_cast<size_t>(e.axis)] = Clamp(e.value, -1.0f, 1.0f);
      break;
    case T::GamepadButtonDown:
      if (e.button >= 0 && e.button < 16) Press(pad_[static_cast<size_t>(e.button)]);
      break;
    case T::GamepadButtonUp:
      if (e.button >= 0 && e.button < 16) Lift(pad_[static_cast<size_t>(e.button)]);
      break;
    case T::GamepadAdded:
      gamepadConnected_ = true;
      break;
    case T::GamepadRemoved:
      gamepadConnected_ = false;
      padAxes_.fill(0.0f);
      // Buttons held at removal get an up edge instead of staying held.
      for (auto& p : pad_) Lift(p);
      break;
    case T::TextInput: {
      // strnlen stops at the field's size when the text fills it without a terminator.
      size_t n = strnlen(e.text, sizeof(e.text));
      size_t room = static_cast<size_t>(kTextCapacity - textLength_);
      if (n > room) n = room;
      std::memcpy(text_.data() + textLength_, e.text, n);
      textLength_ += static_cast<int>(n);
      break;
    }
    case T::WindowResized:
      if (e.x > 0 && e.y > 0) screenSize_ = Vec2(e.x, e.y);
      break;
    case T::FocusLost:
      // Keys released while the window is away never send their up event.
      focused_ = false;
      ReleaseEverything();
      break;
    case T::FocusGained:
      focused_ = true;
      break;
    case T::Quit:
      quit_ = true;
      break;
  }
}

float InputState::GetGamepadAxis(int axis) const {
  if (axis < 0 || axis >= 6) return 0.0f;
  float v = padAxes_[static_cast<size_t>(axis)];
  // The cap of 0.9 keeps the divisor below at 0.1 or more.
  float dz = Clamp(gamepadDeadZone, 0.0f, 0.9f);
  float a = std::fabs(v);
  if (a < dz) return 0.0f;
  // Rescaling avoids a jump at the edge of the zone: with 0.15, a raw 0.575 gives 0.425 / 0.85 =
  // 0.5.
  return (v < 0 ? -1.0f : 1.0f) * (a - dz) / (1.0f - dz);
}

}  // namespace zn
