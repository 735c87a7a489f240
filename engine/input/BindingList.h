#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zn {

class InputBindings;

/// A key's name as a player reads it ("W", "Left Shift", "Up"); "Key N" for one without a name.
std::string KeyName(int32_t key);
/// "Left mouse", "Right mouse", "Middle mouse".
std::string MouseButtonName(int button);
/// SDL game-controller numbering: "A", "Left shoulder", "D-pad up" ...
std::string PadButtonName(int button);
/// "Left stick X" ... "Right trigger".
std::string PadAxisName(int axis);

/// One control as the bindings page shows it: its name and what drives it on keyboard and
/// mouse and on the gamepad, "" where nothing does.
struct BindingRow {
  std::string control;
  std::string keyboard;
  std::string gamepad;
};

/// Every named axis and button of `bindings`, then the on-screen controls only the gamepad
/// drives, in table order; a name in several tables is one row.
std::vector<BindingRow> ListBindings(const InputBindings& bindings);

}  // namespace zn
