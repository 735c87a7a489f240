// The city's settings window: its controls page shows the input layer's own bindings.
#include "content/CitySettingsPanel.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/BindingList.h"
#include "engine/input/InputSystem.h"
#include "engine/scenes/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace zn {
namespace {

struct ShownRow {
  std::string control, keyboard, gamepad;
};

// Any object under the canvas by name, shown or not.
GameObject* Named(Scene& s, const char* name) {
  Transform* t = s.Find("Canvas")->transform().FindDeep(name);
  return t ? &t->gameObject() : nullptr;
}

// The page's rows as drawn: three cells a line, empty lines left out.
std::vector<ShownRow> Shown(Scene& s) {
  std::vector<ShownRow> out;
  GameObject* rows = Named(s, "Rows");
  if (!rows) return out;
  const auto& cells = rows->transform().children();
  auto text = [&](size_t i) { return cells[i]->GetChild(0)->gameObject().GetComponent<Label>()->text(); };
  for (size_t i = 0; i + 2 < cells.size(); i += 3)
    if (!text(i).empty()) out.push_back({text(i), text(i + 1), text(i + 2)});
  return out;
}

void Click(Scene& s, const char* button) { Named(s, button)->GetComponent<Button>()->Click(); }

TEST(CitySettingsPanel, TheControlsPageListsTheBindingsInUseAndFollowsAChange) {
  RuntimeDef def;
  def.audio = RuntimeDef::Audio::None;
  def.sounds = false;
  def.renderer = false;
  Runtime rt(def, SceneRegistry{});
  rt.LoadScene("panel", [](Scene& s) {
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    content::BuildCitySettings(*s.CreateObject("GameManager"), canvas->transform());
  });
  Scene& s = rt.scene();
  Named(s, "SettingsWindow")->SetActive(true);
  rt.RunFrame();
  GameObject* page = Named(s, "ControlsPage");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->activeSelf());
  Click(s, "Controls");
  rt.RunFrame();
  ASSERT_TRUE(page->activeSelf());

  const std::vector<BindingRow> used = ListBindings(rt.input().bindings());
  std::vector<ShownRow> shown = Shown(s);
  ASSERT_EQ(shown.size(), used.size() + 1);  // and the platform's fullscreen key
  for (size_t i = 0; i < used.size(); ++i) {
    EXPECT_EQ(shown[i].keyboard, used[i].keyboard.empty() ? "-" : used[i].keyboard) << used[i].control;
    EXPECT_EQ(shown[i].gamepad, used[i].gamepad.empty() ? "-" : used[i].gamepad) << used[i].control;
  }
  auto row = [&](const std::string& control) {
    for (const ShownRow& r : shown)
      if (r.control == control) return r;
    return ShownRow{};
  };
  EXPECT_EQ(row("Lights").keyboard, "L");
  EXPECT_EQ(row("Get in / out").gamepad, "Left shoulder");
  EXPECT_EQ(row("Window / fullscreen").keyboard, "F11");

  // Rebind in the input layer's table: the page says so the next time it opens.
  for (InputBindings::Button& b : rt.input().bindings().buttons)
    if (std::string(b.name) == "Lights") b.key = Key::K;
  rt.input().bindings().padControls.push_back({"Jump", -1, 0.0f, kPadA, -1});
  Click(s, "Back");
  rt.RunFrame();
  EXPECT_FALSE(page->activeSelf());
  Click(s, "Controls");
  rt.RunFrame();
  shown = Shown(s);
  EXPECT_EQ(shown.size(), used.size() + 2);
  EXPECT_EQ(row("Lights").keyboard, "K");
  EXPECT_EQ(row("Jump").gamepad, "A");

  // A longer table still fits above the Back button: the lines get thinner.
  for (int i = 0; i < 20; ++i) rt.input().bindings().padControls.push_back({"Extra", -1, 0.0f, kPadX, -1});
  Click(s, "Back");
  Click(s, "Controls");
  rt.RunFrame();
  const auto& cells = Named(s, "Rows")->transform().children();
  size_t filled = 0;
  for (Transform* c : cells) {
    auto* rect = c->gameObject().GetComponent<RectTransform>();
    if (c->GetChild(0)->gameObject().GetComponent<Label>()->text().empty()) continue;
    ++filled;
    EXPECT_LE(rect->anchoredPosition.y + rect->sizeDelta.y, 700.0f + 1e-3f);
  }
  EXPECT_EQ(filled, 3 * (used.size() + 2 + 1));  // "Extra" is one control however often listed

  // Closing the settings window closes the page with it.
  Named(s, "SettingsWindow")->SetActive(false);
  EXPECT_FALSE(page->activeSelf());
}

}  // namespace
}  // namespace zn
