// The bindings page's list: made from the binding tables the input layer reads, so that it
// follows every change to them.
#include "engine/input/BindingList.h"

#include <gtest/gtest.h>

#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"

namespace zn {
namespace {

const BindingRow* Find(const std::vector<BindingRow>& rows, const std::string& control) {
  for (const BindingRow& r : rows)
    if (r.control == control) return &r;
  return nullptr;
}

TEST(BindingList, NamesKeysButtonsAndSticks) {
  const struct {
    int32_t key;
    const char* name;
  } keys[] = {{'a', "A"},           {'z', "Z"},     {'7', "7"},         {Key::Space, "Space"},
              {Key::Return, "Enter"}, {Key::Escape, "Esc"}, {Key::F1, "F1"}, {Key::F12, "F12"},
              {Key::LeftShift, "Left Shift"}, {Key::RightCtrl, "Right Ctrl"}, {Key::Up, "Up"},
              {'/', "/"},           {Key::kScan | 200, "Key 1073742024"}};
  for (const auto& k : keys) EXPECT_EQ(KeyName(k.key), k.name);
  EXPECT_EQ(PadButtonName(kPadA), "A");
  EXPECT_EQ(PadButtonName(kPadLeftShoulder), "Left shoulder");
  EXPECT_EQ(PadButtonName(kPadDpadRight), "D-pad right");
  EXPECT_EQ(PadButtonName(40), "Pad button 40");
  EXPECT_EQ(PadAxisName(kPadTriggerRight), "Right trigger");
  EXPECT_EQ(PadAxisName(kPadLeftY), "Left stick Y");
  EXPECT_EQ(MouseButtonName(1), "Right mouse");
}

TEST(BindingList, TheGameDefaultsAsAPlayerReadsThem) {
  const std::vector<BindingRow> rows = ListBindings(InputBindings());
  const struct {
    const char* control;
    const char* keyboard;
    const char* gamepad;
  } expected[] = {
      {"Horizontal", "A / D, Left / Right", "Left stick X"},
      {"Mouse X", "Mouse left/right", "Right stick X"},
      {"Fire", "Left mouse", "Right trigger"},  // a button and an on-screen control: said once
      {"Submit", "Enter, Space", "A"},
      {"Boost", "Left Shift, Right Shift", "Right shoulder"},
      {"Reload", "", "X"},  // only the gamepad drives the on-screen reload button
      {"Accelerator", "", "Right trigger"},
  };
  for (const auto& e : expected) {
    const BindingRow* r = Find(rows, e.control);
    ASSERT_NE(r, nullptr) << e.control;
    EXPECT_EQ(r->keyboard, e.keyboard) << e.control;
    EXPECT_EQ(r->gamepad, e.gamepad) << e.control;
  }
}

// Whatever the tables say, the list says, and the input layer reads the same tables.
TEST(BindingList, FollowsAChangedTable) {
  InputBindings b;
  for (InputBindings::Button& button : b.buttons)
    if (std::string(button.name) == "Lights") {
      button.key = Key::K;
      button.padButton = kPadDpadLeft;
    }
  b.buttons.push_back({"Map", Key::M, Key::Tab, 2, kPadStart, -1});
  b.padControls.push_back({"Jump", -1, 0.0f, kPadA, -1});
  const std::vector<BindingRow> rows = ListBindings(b);
  const BindingRow* lights = Find(rows, "Lights");
  ASSERT_NE(lights, nullptr);
  EXPECT_EQ(lights->keyboard, "K");
  EXPECT_EQ(lights->gamepad, "D-pad left");
  const BindingRow* map = Find(rows, "Map");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->keyboard, "M, Tab, Middle mouse");
  EXPECT_EQ(map->gamepad, "Start");
  const BindingRow* jump = Find(rows, "Jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->keyboard, "");
  EXPECT_EQ(jump->gamepad, "A");
  EXPECT_EQ(rows.size(), ListBindings(InputBindings()).size() + 2);

  // The input layer reads the changed entry: K lights up, L no longer does.
  InputState s;
  InputEvent k;
  k.type = InputEvent::Type::KeyDown;
  k.key = Key::K;
  s.BeginFrame();
  s.Apply(k);
  EXPECT_EQ(b.ReadButton(s, "Lights", 0), 1);
  EXPECT_EQ(InputBindings().ReadButton(s, "Lights", 0), 0);
}

}  // namespace
}  // namespace zn
