#pragma once
#include <cstdint>

namespace zn {

/// One raw input event, as the platform layer (window event pump) or the scripted source
/// delivers it to the input module. Plain data: no SDL types.
struct InputEvent {
  enum class Type : uint8_t {
    KeyDown,          // key: a KeyCode value; repeat: true for auto-repeat
    KeyUp,
    MouseMove,        // x, y: window pixels (origin top-left); dx, dy: motion
    MouseButtonDown,  // button: 0 left, 1 right, 2 middle; x, y
    MouseButtonUp,
    MouseWheel,       // dy: notches (+ away from the user)
    TouchDown,        // touchId; x, y: window pixels
    TouchMove,
    TouchUp,
    TouchCancel,
    GamepadAxis,      // axis: GamepadAxis value; value in [-1, 1] (triggers [0, 1])
    GamepadButtonDown,// button: GamepadButton value
    GamepadButtonUp,
    GamepadAdded,
    GamepadRemoved,
    TextInput,        // text: UTF-8, NUL-terminated
    WindowResized,    // x, y: new size in pixels
    FocusLost,
    FocusGained,
    Quit,
  };
  Type type = Type::Quit;
  int32_t key = 0;
  bool repeat = false;
  int32_t button = 0;
  int32_t axis = 0;
  int64_t touchId = 0;
  float x = 0, y = 0, dx = 0, dy = 0;
  float value = 0;
  char text[32] = {};
};

/// Keys by their SDL keycode values (printable keys are their lowercase ASCII code), so the
/// platform layer passes SDL_Keycode through unchanged.
namespace Key {
inline constexpr int32_t Return = '\r', Escape = 27, Backspace = 8, Tab = '\t', Space = ' ';
inline constexpr int32_t A = 'a', B = 'b', C = 'c', D = 'd', E = 'e', F = 'f', G = 'g', H = 'h',
                         I = 'i', J = 'j', K = 'k', L = 'l', M = 'm', N = 'n', O = 'o', P = 'p',
                         Q = 'q', R = 'r', S = 's', T = 't', U = 'u', V = 'v', W = 'w', X = 'x',
                         Y = 'y', Z = 'z';
inline constexpr int32_t Num0 = '0', Num1 = '1', Num2 = '2', Num3 = '3', Num4 = '4', Num5 = '5',
                         Num6 = '6', Num7 = '7', Num8 = '8', Num9 = '9';
// Non-printable keys: SDL's (scancode | 1<<30) values.
inline constexpr int32_t kScan = 1 << 30;
inline constexpr int32_t F1 = 58 | kScan, F2 = 59 | kScan, F3 = 60 | kScan, F4 = 61 | kScan,
                         F5 = 62 | kScan, F11 = 68 | kScan, F12 = 69 | kScan;
inline constexpr int32_t Right = 79 | kScan, Left = 80 | kScan, Down = 81 | kScan, Up = 82 | kScan;
inline constexpr int32_t LeftCtrl = 224 | kScan, LeftShift = 225 | kScan, LeftAlt = 226 | kScan,
                         RightCtrl = 228 | kScan, RightShift = 229 | kScan, RightAlt = 230 | kScan;
}  // namespace Key

/// SDL game-controller axis numbering.
enum GamepadAxis : int32_t { kPadLeftX = 0, kPadLeftY, kPadRightX, kPadRightY, kPadTriggerLeft, kPadTriggerRight };
/// SDL game-controller button numbering.
enum GamepadButton : int32_t {
  kPadA = 0, kPadB, kPadX, kPadY, kPadBack, kPadGuide, kPadStart, kPadLeftStick, kPadRightStick,
  kPadLeftShoulder, kPadRightShoulder, kPadDpadUp, kPadDpadDown, kPadDpadLeft, kPadDpadRight,
};

}  // namespace zn
