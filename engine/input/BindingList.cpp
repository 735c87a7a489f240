/*
 * Turns the tables of an InputBindings into rows of readable text, one per control name.
 * ListBindings walks axes, then buttons, then pad controls; for each entry RowFor finds or adds
 * the row, the name functions turn codes into words, and Append joins those words into a
 * comma-separated list. An empty string means "nothing bound" between these helpers, and Append
 * drops it, so callers needn't test for it. The name functions depend on the numbering in
 * InputEvent.h.
 */
#include "engine/input/BindingList.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"

namespace zn {
namespace {

// The same input may drive a control from two tables (a pad trigger as button and as
// on-screen control): it is said once.
void Append(std::string& list, const std::string& item) {
  if (item.empty()) return;
  size_t from = 0;
  // Compares whole items between separators, not substrings, so "Left" is still added to a list
  // holding "Left Shift". After the last item, from becomes size + 2 and the loop ends before
  // compare could throw on a start past the end.
  while (from <= list.size()) {
    size_t to = list.find(", ", from);
    if (to == std::string::npos) to = list.size();
    if (list.compare(from, to - from, item) == 0) return;
    from = to + 2;
  }
  if (!list.empty()) list += ", ";
  list += item;
}

// Key code 0 means no key. A and D give "A / D", a lone key gives just its name, and two zeros
// give an empty string.
std::string KeyPair(int32_t negative, int32_t positive) {
  if (!negative && !positive) return {};
  if (!negative) return KeyName(positive);
  if (!positive) return KeyName(negative);
  return KeyName(negative) + " / " + KeyName(positive);
}

std::string MouseAxisName(int axis) {
  switch (axis) {
    case 1: return "Mouse left/right";
    case 2: return "Mouse up/down";
    case 3: return "Mouse wheel";
    default: return {};
  }
}

// The search is linear so that rows keep the order in which names first appear. The returned
// reference points into the vector and may dangle after the next call, because push_back can
// reallocate.
BindingRow& RowFor(std::vector<BindingRow>& rows, const char* name) {
  auto it = std::find_if(rows.begin(), rows.end(), [&](const BindingRow& r) { return r.control == name; });
  if (it != rows.end()) return *it;
  rows.push_back({name, {}, {}});
  return rows.back();
}

}  // namespace

std::string KeyName(int32_t key) {
  if (key >= 'a' && key <= 'z') return std::string(1, static_cast<char>(key - 'a' + 'A'));
  if (key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
  // Formatted into a buffer: GCC 12 at -O3 warns falsely on "F" + std::to_string(n).
  char text[24];
  // F1 to F12 have consecutive codes, so the range also covers those without a constant: 61 |
  // kScan is three above F1 and gives "F4".
  if (key >= Key::F1 && key <= Key::F12) {
    std::snprintf(text, sizeof text, "F%d", static_cast<int>(key - Key::F1 + 1));
    return text;
  }
  switch (key) {
    case Key::Return: return "Enter";
    case Key::Escape: return "Esc";
    case Key::Backspace: return "Backspace";
    case Key::Tab: return "Tab";
    case Key::Space: return "Space";
    case Key::Left: return "Left";
    case Key::Right: return "Right";
    case Key::Up: return "Up";
    case Key::Down: return "Down";
    case Key::LeftShift: return "Left Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftCtrl: return "Left Ctrl";
    case Key::RightCtrl: return "Right Ctrl";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightAlt: return "Right Alt";
    default: break;
  }
  // Other printable ASCII, such as punctuation, names itself. Space was already handled in the
  // switch, as it would be invisible here.
  if (key > ' ' && key < 127) return std::string(1, static_cast<char>(key));
  std::snprintf(text, sizeof text, "Key %d", static_cast<int>(key));
  return text;
}

std::string MouseButtonName(int button) {
  switch (button) {
    case 0: return "Left mouse";
    case 1: return "Right mouse";
    case 2: return "Middle mouse";
    // Further buttons are counted from one: button 3 reads "Mouse 4".
    default: return "Mouse " + std::to_string(button + 1);
  }
}

std::string PadButtonName(int button) {
  // Indexed by GamepadButton, so the order must match that enum.
  static const char* const kNames[] = {"A",           "B",          "X",
                                       "Y",           "Back",       "Guide",
                                       "Start",       "Left stick", "Right stick",
                                       "Left shoulder", "Right shoulder", "D-pad up",
                                       "D-pad down",  "D-pad left", "D-pad right"};
  if (button >= 0 && button < static_cast<int>(std::size(kNames))) return kNames[button];
  return "Pad button " + std::to_string(button);
}

std::string PadAxisName(int axis) {
  // Indexed by GamepadAxis. The triggers are axes 4 and 5, which is why padTrigger values are
  // named through here too.
  static const char* const kNames[] = {"Left stick X",  "Left stick Y", "Right stick X",
                                       "Right stick Y", "Left trigger", "Right trigger"};
  if (axis >= 0 && axis < static_cast<int>(std::size(kNames))) return kNames[axis];
  return "Pad axis " + std::to_string(axis);
}

std::vector<BindingRow> ListBindings(const InputBindings& bindings) {
  std::vector<BindingRow> rows;
  for (const InputBindings::Axis& a : bindings.axes) {
    BindingRow& r = RowFor(rows, a.name);
    // "Horizontal" gets "A / D" here and "Left / Right" from the next line, giving "A / D, Left /
    // Right".
    Append(r.keyboard, KeyPair(a.negativeKey, a.positiveKey));
    Append(r.keyboard, KeyPair(a.altNegativeKey, a.altPositiveKey));
    Append(r.keyboard, MouseAxisName(a.mouseAxis));
    if (a.padAxis >= 0) Append(r.gamepad, PadAxisName(a.padAxis));
  }
  for (const InputBindings::Button& b : bindings.buttons) {
    BindingRow& r = RowFor(rows, b.name);
    // Unlike KeyPair, KeyName has no empty result: 0 would be listed as "Key 0", hence the test.
    if (b.key) Append(r.keyboard, KeyName(b.key));
    if (b.altKey) Append(r.keyboard, KeyName(b.altKey));
    if (b.mouseButton >= 0) Append(r.keyboard, MouseButtonName(b.mouseButton));
    if (b.padButton >= 0) Append(r.gamepad, PadButtonName(b.padButton));
    if (b.padTrigger >= 0) Append(r.gamepad, PadAxisName(b.padTrigger));
  }
  // Names met before extend their row; "Reload", found only in this table by default, gets a new
  // row with an empty keyboard column.
  for (const InputBindings::PadControl& p : bindings.padControls) {
    BindingRow& r = RowFor(rows, p.name);
    if (p.padAxis >= 0) Append(r.gamepad, PadAxisName(p.padAxis));
    if (p.padButton >= 0) Append(r.gamepad, PadButtonName(p.padButton));
    if (p.padTrigger >= 0) Append(r.gamepad, PadAxisName(p.padTrigger));
  }
  return rows;
}

}  // namespace zn
