#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace zn {

/// Keyboard, mouse, touch, gamepad and text state built from InputEvents, one frame at a time.
/// Fixed-size storage: applying events never allocates.
class InputState {
 public:
  static constexpr int kMaxTouches = 10;
  static constexpr int kTextCapacity = 128;

  /// Starts a frame: clears this-frame flags, drops ended touches, marks the rest stationary.
  void BeginFrame();
  /// Applies one event to the state of the current frame.
  void Apply(const InputEvent& e);

  /// Key held (key: a KeyCode / SDL keycode value).
  bool GetKey(int32_t key) const { return Bits(key) & kHeld; }
  /// Key went down this frame (auto-repeat does not count).
  bool GetKeyDown(int32_t key) const { return Bits(key) & kDown; }
  bool GetKeyUp(int32_t key) const { return Bits(key) & kUp; }

  /// Mouse button held: 0 left, 1 right, 2 middle.
  bool GetMouseButton(int button) const { return MouseBits(button) & kHeld; }
  bool GetMouseButtonDown(int button) const { return MouseBits(button) & kDown; }
  bool GetMouseButtonUp(int button) const { return MouseBits(button) & kUp; }
  /// Window pixels, origin top-left.
  Vec2 mousePosition() const { return mousePosition_; }
  /// Motion this frame in pixels (+y down).
  Vec2 mouseDelta() const { return mouseDelta_; }
  /// Wheel notches this frame (+ away from the user).
  float mouseWheel() const { return wheel_; }

  /// Touches this frame, including ones that ended this frame. With mouseAsTouch the held left
  /// mouse button is one of them (id kMouseTouchId).
  int touchCount() const { return touchCount_; }
  /// i in [0, touchCount()).
  const Touch& GetTouch(int i) const { return touches_[static_cast<size_t>(i)]; }
  /// The touch with that id this frame, or nullptr.
  const Touch* FindTouch(int64_t id) const;
  /// Desktop: the left mouse button acts as one finger (not while mouseLook).
  bool mouseAsTouch = false;
  /// Set by the game when the mouse steers the view (desktop play): the window then hides
  /// and locks the cursor while it has focus, and the left button is a button, not a finger.
  bool mouseLook = false;

  /// Gamepad axis (GamepadAxis numbering) after the dead zone, in [-1, 1] (triggers [0, 1]).
  float GetGamepadAxis(int axis) const;
  bool GetGamepadButton(int button) const { return PadBits(button) & kHeld; }
  bool GetGamepadButtonDown(int button) const { return PadBits(button) & kDown; }
  bool GetGamepadButtonUp(int button) const { return PadBits(button) & kUp; }
  bool gamepadConnected() const { return gamepadConnected_; }
  /// Stick values below this magnitude read 0; the rest is rescaled to reach 1. [0, 0.9]
  float gamepadDeadZone = 0.15f;

  /// UTF-8 typed this frame (truncated at kTextCapacity bytes).
  std::string_view text() const { return std::string_view(text_.data(), textLength_); }
  /// Window size in pixels (last WindowResized; 1280 x 720 until then).
  Vec2 screenSize() const { return screenSize_; }
  bool quitRequested() const { return quit_; }
  bool focused() const { return focused_; }

 private:
  enum : uint8_t { kHeld = 1, kDown = 2, kUp = 4 };
  static int KeyIndex(int32_t key);
  uint8_t Bits(int32_t key) const {
    int i = KeyIndex(key);
    return i < 0 ? 0 : keys_[static_cast<size_t>(i)];
  }
  uint8_t MouseBits(int b) const { return b >= 0 && b < 3 ? mouse_[static_cast<size_t>(b)] : 0; }
  uint8_t PadBits(int b) const { return b >= 0 && b < 16 ? pad_[static_cast<size_t>(b)] : 0; }
  static void Press(uint8_t& bits);
  static void Lift(uint8_t& bits);
  void TouchEvent(int64_t id, InputEvent::Type type, Vec2 position);
  void ReleaseEverything();

  std::array<uint8_t, 1024> keys_{};
  std::array<uint8_t, 3> mouse_{};
  std::array<uint8_t, 16> pad_{};
  std::array<float, 6> padAxes_{};
  std::array<Touch, kMaxTouches> touches_{};
  int touchCount_ = 0;
  Vec2 mousePosition_{0.0f};
  Vec2 mouseDelta_{0.0f};
  float wheel_ = 0.0f;
  std::array<char, kTextCapacity> text_{};
  int textLength_ = 0;
  Vec2 screenSize_{1280.0f, 720.0f};
  bool gamepadConnected_ = false;
  bool quit_ = false;
  bool focused_ = true;
};

}  // namespace zn
