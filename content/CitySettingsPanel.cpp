/*
 * Builds the settings window out of plain rectangles and wires its controls to one Settings
 * component. Slider and dropdown changes travel through callbacks to that component, while the
 * number beside each slider is polled from the slider itself. The controls page is a child of the
 * window that fills its rows from the input bindings when enabled. The menu, game manager, "City"
 * object and main camera are looked up once during the build, so they must exist by then to be
 * linked. Both the page and the window are switched off only after everything on them is wired.
 */
#include "content/CitySettingsPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "character/CameraHandler.h"
#include "content/UiBuild.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/BindingList.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"
#include "hud/GameMenu.h"
#include "settings/Settings.h"

namespace zn::content {
namespace {

using namespace Zarnet;
using ui::ImageOn;
using ui::Rect;
using ui::Text;

const Vec4 kPanel{0.08f, 0.09f, 0.11f, 1.0f};  // opaque: the pause menu under it must not read through
const Vec4 kTrack{1, 1, 1, 0.18f};
const Vec4 kFill{0.95f, 0.75f, 0.25f, 1.0f};
const Vec4 kButton{0.22f, 0.24f, 0.3f, 1.0f};

// Prints a slider's value beside it whenever it changes, however it was set.
class SliderValueLabel : public Component {
 public:
  Weak<Slider> slider;
  Weak<Label> label;
  // Held as a pointer, not a copy, so the text must outlive this component; the callers pass
  // literals. It receives one double, so it needs exactly one floating-point conversion: "%.0f dB"
  // prints -80 as "-80 dB".
  const char* format = "%.0f";
  void OnFrame() override {
    Slider* s = slider.get();
    Label* l = label.get();
    // Remembering the last printed value keeps the text from being formatted and set again on
    // frames where nothing moved.
    if (!s || !l || s->value() == shown_) return;
    shown_ = s->value();
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(shown_));
    l->SetText(buf);
  }

 private:
  // Far below any slider's range here (the lowest minimum is -80), so the first check with both
  // references alive prints even a value of 0.
  float shown_ = -1e30f;
};

// Rows are placed at kRowTop + kRowHeight * row. Graphics and Display take rows 0 and 1, so the
// sliders start at row 2 (y = 300); row 7 starts at 700 and ends at 760, which leaves the foot of
// the 1000-unit window for the buttons.
constexpr float kRowHeight = 80.0f;
constexpr float kRowTop = 140.0f;
constexpr Vec2 kWindowSize{1180, 1000};

// Words for the input layer's control names; a name without one is shown as it is.
std::string ControlCaption(const std::string& name) {
  static const struct {
    const char* name;
    const char* caption;
  } kCaptions[] = {
      {"Horizontal", "Move left / right"}, {"Vertical", "Move back / forward"},
      {"Mouse X", "Look left / right"},    {"Mouse Y", "Look up / down"},
      {"Mouse ScrollWheel", "Scroll"},     {"BrakePedal", "Brake"},
      {"NextWeapon", "Next weapon"},       {"GetInOut", "Get in / out"},
      {"HandBrake", "Handbrake"},          {"CNMouseX", "Touch look left / right"},
      {"CNMouseY", "Touch look up / down"}, {"Change", "Change weapon"},
  };
  for (const auto& c : kCaptions)
    if (name == c.name) return c.caption;
  // Falling back to the raw name means a newly added control still appears on the page, only
  // without a friendly caption.
  return name;
}

// The controls page: what drives each control on keyboard and mouse and on a gamepad, read
// from the input layer's own binding tables each time the page opens.
class BindingsPage : public Component {
 public:
  Weak<GameObject> rowsRoot;
  /// Height the rows share; lines are 29 units tall and get thinner when more would not fit.
  float rowsHeight = 700.0f;

  void OnEnable() override { Refresh(); }

  // Reuses its labels: rows are added until there are as many as the longest list so far and are
  // never removed, so a shorter list leaves spare rows that are blanked. With no input system the
  // page still shows the window key.
  void Refresh() {
    GameObject* rootObj = rowsRoot.get();
    InputSystem* in = scene().Service<InputSystem>();
    // BuildBindingsPage sets rowsRoot after adding this component, so an enable that happens
    // during the add finds no root and must leave quietly. The next opening fills the page.
    if (!rootObj) return;
    Transform* root = &rootObj->transform();
    std::vector<BindingRow> list = in ? ListBindings(in->bindings()) : std::vector<BindingRow>{};
    // The window's own key, which the platform reads before the game does.
    list.push_back({"Window / fullscreen", KeyName(Platform::kFullscreenKey), ""});
    while (rows_.size() < list.size()) AddRow(*root);
    // With 700 units, 24 rows fit at the full 29 (696 units); 35 rows shrink to 20 units each.
    const float line = std::min(29.0f, rowsHeight / static_cast<float>(std::max<size_t>(list.size(), 1)));
    for (size_t i = 0; i < rows_.size(); ++i) {
      const bool used = i < list.size();
      for (Label* l : {rows_[i].control.get(), rows_[i].keyboard.get(), rows_[i].gamepad.get()}) {
        // The label sits below its cell, so it is the parent's rectangle that has to be moved and
        // resized.
        auto* cell = l->transform().parent()->gameObject().GetComponent<RectTransform>();
        cell->anchoredPosition.y = line * static_cast<float>(i);
        cell->sizeDelta.y = line;
        // Keeps the 24-to-29 ratio of text to line that AddRow starts with, so a line of 20 units
        // gets text of about 16.6.
        l->fontSize = line * (24.0f / 29.0f);
      }
      // Empty text marks a spare row, whereas a control in use that lacks a binding on one device
      // shows "-" in that column.
      rows_[i].control->SetText(used ? ControlCaption(list[i].control) : "");
      rows_[i].keyboard->SetText(used ? (list[i].keyboard.empty() ? "-" : list[i].keyboard) : "");
      rows_[i].gamepad->SetText(used ? (list[i].gamepad.empty() ? "-" : list[i].gamepad) : "");
    }
  }

 private:
  struct Row {
    Weak<Label> control, keyboard, gamepad;
  };
  std::vector<Row> rows_;

  void AddRow(Transform& root) {
    Scene& s = scene();
    auto cell = [&](float x, float w) {
      RectTransform* rt = Rect(s, "Cell", &root, {0, 0}, {w, 29.0f}, {x, 0});
      return Text(s, &rt->transform(), "", 24, Label::Align::Left);
    };
    // The columns span 0 to 330, 340 to 760 and 770 to 1090, filling the 1090-unit rows area. That
    // area starts at x = 50, so they line up with the headings at 50, 390 and 820; change both
    // together.
    rows_.push_back({cell(0, 330), cell(340, 420), cell(770, 320)});
  }
};

// Closes the controls page whenever the settings window goes, so it opens on the settings.
class ClosesWithWindow : public Component {
 public:
  Weak<GameObject> page;
  void OnDisable() override {
    if (GameObject* p = page.get()) p->SetActive(false);
  }
};

// A labelled slider on row `row`; `format` prints its value next to it.
Slider* SliderRow(Scene& s, Transform* window, int row, const char* caption, float lo, float hi,
                  const char* format) {
  const float y = kRowTop + kRowHeight * static_cast<float>(row);
  RectTransform* name = Rect(s, caption, window, {0, 0}, {330, 60}, {50, y});
  Text(s, &name->transform(), caption, 34, Label::Align::Left);
  RectTransform* track = Rect(s, "Slider", window, {0, 0}, {520, 60}, {400, y});
  // Fully transparent, so only the thinner bar, fill and handle are seen. The Slider goes on this
  // same object.
  ImageOn(track, Vec4(1, 1, 1, 0.0f));  // the whole row height takes presses
  RectTransform* bar = Rect(s, "Track", &track->transform(), {0, 0.5f}, {520, 14}, {0, 0});
  ImageOn(bar, kTrack, nullptr, false);
  RectTransform* fill = Rect(s, "Fill", &bar->transform(), {0, 0}, {0, 0}, {0, 0});
  fill->SetStretch();
  ImageOn(fill, kFill, nullptr, false);
  RectTransform* handle = Rect(s, "Handle", &track->transform(), {0, 0.5f}, {28, 52}, {0, 0});
  // The pivot is the middle, so a position given to the handle refers to its centre and not to an
  // edge.
  handle->pivot = {0.5f, 0.5f};
  ImageOn(handle, Vec4(1, 1, 1, 0.95f), nullptr, false);
  auto* slider = track->gameObject().AddComponent<Slider>();
  slider->minValue = lo;
  slider->maxValue = hi;
  slider->fillRect = fill;
  slider->handleRect = handle;
  RectTransform* valueRect = Rect(s, "Value", window, {0, 0}, {170, 60}, {950, y});
  Label* value = Text(s, &valueRect->transform(), "", 32, Label::Align::Left);
  // The printer lives on the value's own rectangle and holds the slider weakly, so either one can
  // go without leaving the other a dangling pointer.
  auto* shown = valueRect->gameObject().AddComponent<SliderValueLabel>();
  shown->slider = slider;
  shown->label = value;
  shown->format = format;
  return slider;
}

// The bindings page over the whole window, hidden until "Controls" opens it.
GameObject* BuildBindingsPage(Scene& s, Transform* window) {
  RectTransform* page = Rect(s, "ControlsPage", window, {0, 0}, {0, 0}, {0, 0});
  page->SetStretch();
  // Alpha is 1 so the sliders and buttons of the window underneath do not show through.
  ImageOn(page, Vec4(kPanel.x, kPanel.y, kPanel.z, 1.0f));
  Transform* p = &page->transform();
  RectTransform* title = Rect(s, "Title", p, {0.5f, 0}, {600, 80}, {0, 40});
  title->pivot = {0.5f, 0};
  Text(s, &title->transform(), "Controls", 48);
  const struct {
    const char* text;
    float x, w;
  } heads[] = {{"Control", 50, 330}, {"Keyboard and mouse", 390, 420}, {"Gamepad", 820, 320}};
  for (const auto& h : heads) {
    RectTransform* rt = Rect(s, h.text, p, {0, 0}, {h.w, 40}, {h.x, 130});
    Label* l = Text(s, &rt->transform(), h.text, 28, Label::Align::Left);
    l->color = kFill;
  }
  RectTransform* rows = Rect(s, "Rows", p, {0, 0}, {1090, 700}, {50, 180});
  auto* bindings = page->gameObject().AddComponent<BindingsPage>();
  bindings->rowsRoot = &rows->gameObject();
  return &page->gameObject();
}

Button* WindowButton(Scene& s, Transform* window, const char* caption, Vec2 anchor, Vec2 pos) {
  RectTransform* rt = Rect(s, caption, window, anchor, {260, 80}, pos);
  ImageOn(rt, kButton);
  Text(s, &rt->transform(), caption, 36);
  return rt->gameObject().AddComponent<Button>();
}

}  // namespace

void BuildCitySettings(GameObject& managers, Transform& canvas) {
  Scene& s = managers.scene();
  auto* settings = managers.AddComponent<Settings>();
  // The link is made only if the menu component is already on `managers`, which is why the pause
  // menu has to be built earlier.
  if (auto* menu = managers.GetComponent<GameMenu>()) menu->settings = settings;
  if (auto* gm = managers.GetComponent<GameManager>()) {
    settings->gm = gm;
    settings->camHandler = gm->playerCamera;
  }
  settings->city = s.Find("City");
  // With no main camera, `cam` stays unset and the view distance slider is not seeded below.
  if (GameObject* camObj = s.Find("Main Camera")) settings->cam = camObj->GetComponent<Camera>();
  // The layers a far view shows; the sky backdrop ("Back") keeps its own distance.
  settings->cullLayers = {{kDefaultLayer, "Default"}, {kNpcLayer, "Characters"}, {kPickupLayer, "Pickups"},
                          {kEffectLayer, "Effects"}};

  // The window: centred, above the HUD, hidden until opened.
  RectTransform* panel = Rect(s, "SettingsWindow", &canvas, {0.5f, 0.5f}, kWindowSize, {0, 0});
  panel->pivot = {0.5f, 0.5f};
  ImageOn(panel, kPanel);
  panel->gameObject().AddComponent<PanelGroup>();
  Transform* w = &panel->transform();
  RectTransform* title = Rect(s, "Title", w, {0.5f, 0}, {600, 80}, {0, 40});
  title->pivot = {0.5f, 0};
  Text(s, &title->transform(), "Settings", 48);

  RectTransform* graphName = Rect(s, "Graphics", w, {0, 0}, {330, 60}, {50, kRowTop});
  Text(s, &graphName->transform(), "Graphics", 34, Label::Align::Left);
  RectTransform* graphRect = Rect(s, "GraphDropdown", w, {0, 0}, {400, 64}, {400, kRowTop - 2});
  ImageOn(graphRect, kButton);
  auto* graph = graphRect->gameObject().AddComponent<Dropdown>();
  graph->options = {"Low", "Medium", "High", "Ultra"};
  graph->caption = Text(s, &graphRect->transform(), "Medium", 34);
  settings->graph = graph;

  // Desktop: window or fullscreen, and the window's size (filled from the display by Init).
  const float displayY = kRowTop + kRowHeight;
  RectTransform* displayName = Rect(s, "Display", w, {0, 0}, {330, 60}, {50, displayY});
  Text(s, &displayName->transform(), "Display", 34, Label::Align::Left);
  RectTransform* modeRect = Rect(s, "WindowModeDropdown", w, {0, 0}, {250, 64}, {400, displayY - 2});
  ImageOn(modeRect, kButton);
  auto* mode = modeRect->gameObject().AddComponent<Dropdown>();
  mode->options = {"Window", "Fullscreen"};
  mode->caption = Text(s, &modeRect->transform(), "Window", 34);
  settings->windowMode = mode;
  RectTransform* resRect = Rect(s, "ResolutionDropdown", w, {0, 0}, {250, 64}, {670, displayY - 2});
  ImageOn(resRect, kButton);
  auto* res = resRect->gameObject().AddComponent<Dropdown>();
  res->itemHeight = 46.0f;
  res->itemFontSize = 28.0f;
  res->caption = Text(s, &resRect->transform(), "", 34);
  settings->resolution = res;

  settings->humTraf = SliderRow(s, w, 2, "People", 0, 60, "%.0f");
  Slider* vehicles = SliderRow(s, w, 3, "Traffic", 0, 40, "%.0f");
  Slider* distance = SliderRow(s, w, 4, "View distance", 60, 600, "%.0f m");
  // In decibels, 0 leaves the level unchanged and -80 is a ten-thousandth of the amplitude.
  settings->SFX = SliderRow(s, w, 5, "Effects volume", -80, 0, "%.0f dB");
  settings->music = SliderRow(s, w, 6, "Music volume", -80, 0, "%.0f dB");
  // The whole range lies below 0.1, so three decimals are needed; "%.0f" would print 0 at every
  // setting.
  settings->sens = SliderRow(s, w, 7, "Look speed", 0.002f, 0.05f, "%.3f");
  settings->humTraf.get()->wholeNumbers = true;
  vehicles->wholeNumbers = true;
  distance->wholeNumbers = true;
  // Traffic and view distance are not read back from the store: the window shows what runs.
  if (GameManager* gm = settings->gm.get()) vehicles->SetValue(static_cast<float>(gm->maxVehicle), false);
  // A default-layer distance of 0 or less means the far plane is used instead: 0 with a far plane
  // of 500 starts the slider at 500, while 250 starts it at 250. This seeding is done before the
  // callbacks are subscribed, so it cannot feed a value back into Settings.
  if (Camera* c = settings->cam.get())
    distance->SetValue(c->layerCullDistances[kDefaultLayer] > 0 ? c->layerCullDistances[kDefaultLayer] : c->farClip, false);
  // The callbacks below keep only this weak reference and test it, so a control that outlives the
  // Settings component does nothing when used.
  Weak<Settings> ref = settings;
  // Graphics and people apply on Save; the rest at once, as they are moved.
  vehicles->onValueChanged.Subscribe([ref](float v) { if (ref) ref->TrafficVehicle(v); });
  distance->onValueChanged.Subscribe([ref](float v) { if (ref) ref->RenderDistance(v); });
  settings->SFX.get()->onValueChanged.Subscribe([ref](float v) { if (ref) ref->SFXVolume(v); });
  settings->music.get()->onValueChanged.Subscribe([ref](float v) { if (ref) ref->MusicVolume(v); });
  settings->sens.get()->onValueChanged.Subscribe([ref](float v) { if (ref) ref->TouchSensitivity(v); });
  mode->onValueChanged.Subscribe([ref](int v) { if (ref) ref->WindowMode(v); });
  res->onValueChanged.Subscribe([ref](int v) { if (ref) ref->Resolution(v); });

  // The two offsets are 290 apart and the buttons 260 wide, which leaves a gap of 30.
  WindowButton(s, w, "Save", {1, 1}, {-330, -40})->onClick.Subscribe([ref] { if (ref) ref->SaveChange(); });
  WindowButton(s, w, "Cancel", {1, 1}, {-40, -40})->onClick.Subscribe([ref] { if (ref) ref->Cancel(); });

  // The controls page covers the window (drawn after everything on it) until "Back".
  Button* controls = WindowButton(s, w, "Controls", {0, 1}, {40, -40});
  // Built after the Save, Cancel and Controls buttons because later children are drawn on top; any
  // control added to the window after this would show over the page.
  GameObject* page = BuildBindingsPage(s, w);
  Weak<GameObject> pageRef = page;
  controls->onClick.Subscribe([pageRef] { if (pageRef) pageRef.get()->SetActive(true); });
  // The page is stretched over the window and this uses Cancel's anchor and offset, so Back lies
  // exactly over Cancel while the page is open.
  WindowButton(s, &page->transform(), "Back", {1, 1}, {-40, -40})->onClick.Subscribe([pageRef] {
    if (pageRef) pageRef.get()->SetActive(false);
  });
  // Switched off once rowsRoot is set, so that each later opening enables BindingsPage and reads
  // the bindings afresh.
  page->SetActive(false);
  panel->gameObject().AddComponent<ClosesWithWindow>()->page = page;
  settings->settings = &panel->gameObject();
  panel->gameObject().SetActive(false);
}

}  // namespace zn::content
