/*
 * Builds the pause screen with its column of buttons, an optional big map, two message cards and
 * the pause button that opens it. The clicks go to one GameMenu component on the managers' object,
 * which is active independently of the screen; only the map's zoom buttons and the Stay button act
 * without it. In return GameMenu is given the panels, labels and buttons that it has to fill, show
 * or hide. The screen and its cards start hidden, so the pause button is the only part seen at
 * first.
 */
#include "content/CityPauseMenu.h"

#include "content/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/Mask.h"
#include "hud/GameMenu.h"
#include "hud/PinchOfZoom.h"

namespace zn::content {
namespace {

using namespace Zarnet;
using ui::ImageOn;
using ui::Rect;
using ui::Text;

const Vec4 kDim{0, 0, 0, 0.55f};
const Vec4 kPanel{0.08f, 0.09f, 0.11f, 0.94f};
const Vec4 kButton{0.22f, 0.24f, 0.3f, 1.0f};
const Vec4 kAccent{0.85f, 0.62f, 0.15f, 1.0f};

// The caption is both the object's name and its text. The pivot is at the top centre, so `pos`
// places the middle of the top edge relative to the anchor: from a bottom anchor, y = -130 with a
// height of 86 spans 130 to 44 units above the bottom.
Button* MenuButton(Scene& s, Transform* parent, const char* caption, Vec2 anchor, Vec2 pos,
                   Vec2 size = {440, 86}, Vec4 color = kButton) {
  RectTransform* rt = Rect(s, caption, parent, anchor, size, pos);
  rt->pivot = {0.5f, 0.0f};
  ImageOn(rt, color);
  Text(s, &rt->transform(), caption, 38);
  return rt->gameObject().AddComponent<Button>();
}

// A small centred card with a message and its buttons, hidden until asked for.
RectTransform* Card(Scene& s, Transform* parent, const char* name, Label*& message) {
  RectTransform* card = Rect(s, name, parent, {0.5f, 0.5f}, {760, 420}, {0, 0});
  card->pivot = {0.5f, 0.5f};
  ImageOn(card, kPanel);
  card->gameObject().AddComponent<PanelGroup>();
  RectTransform* text = Rect(s, "Message", &card->transform(), {0.5f, 0}, {680, 200}, {0, 40});
  text->pivot = {0.5f, 0};
  // Passed back empty through the reference, for the caller to hand to the menu.
  message = Text(s, &text->transform(), "", 42);
  card->gameObject().SetActive(false);
  return card;
}

}  // namespace

void BuildCityPauseMenu(GameObject& managers, Transform& canvas, const Image* bigMap) {
  Scene& s = managers.scene();
  auto* menu = managers.AddComponent<GameMenu>();
  // The click handlers hold the menu weakly and do nothing once it is gone.
  Weak<GameMenu> m = menu;

  RectTransform* screen = Rect(s, "PauseMenu", &canvas, {0, 0}, {0, 0}, {0, 0});
  screen->SetStretch();
  ImageOn(screen, kDim);  // takes every touch while paused
  screen->gameObject().AddComponent<PanelGroup>();
  Transform* t = &screen->transform();
  // With the big map on the left, the title and buttons take the right part of the screen.
  const Vec2 column{bigMap ? 0.74f : 0.5f, 0.0f};
  RectTransform* title = Rect(s, "Title", t, column, {600, 90}, {0, 130});
  title->pivot = {0.5f, 0};
  Text(s, &title->transform(), "Paused", 64);

  // Tops of the rows: each statement below adds a step before it places its button, so their order
  // is the order on the screen. Resume is at 250, Settings at 354, and the last, Main menu, at
  // 874, ending at 960. Buttons 86 high leave gaps of 18.
  float y = 250;
  const float step = 104;
  MenuButton(s, t, "Resume", column, {0, y}, {440, 86}, kAccent)->onClick.Subscribe([m] { if (m) m->MenuDown(); });
  MenuButton(s, t, "Settings", column, {0, y += step})->onClick.Subscribe([m] { if (m) m->OpenSettings(); });
  MenuButton(s, t, "Free money", column, {0, y += step})->onClick.Subscribe([m] { if (m) m->CheckVideo(); });
  MenuButton(s, t, "Quit", column, {0, y += step})->onClick.Subscribe([m] { if (m) m->OpenExitMenu(true); });
  // Shown only once their services exist; they take the places under Quit.
  Button* achievements = MenuButton(s, t, "Achievements", column, {0, y += step});
  achievements->onClick.Subscribe([m] { if (m) m->OpenAchiv(); });
  Button* leaderboards = MenuButton(s, t, "Leaderboards", column, {0, y += step});
  leaderboards->onClick.Subscribe([m] { if (m) m->OpenLeadBoard(); });
  Button* mainMenu = MenuButton(s, t, "Main menu", column, {0, y += step});
  mainMenu->onClick.Subscribe([m] { if (m) m->OpenExitMenu(false); });
  menu->achievementsBtn = &achievements->gameObject();
  menu->leaderboardsBtn = &leaderboards->gameObject();
  menu->mainMenuBtn = &mainMenu->gameObject();

  if (bigMap) {
    // The big map: a masked view the player pans with a finger or the mouse, zooms with two
    // fingers, the wheel or the buttons under it.
    RectTransform* view = Rect(s, "BigMap", t, {0, 0.5f}, {800, 800}, {110, -50});
    view->pivot = {0, 0.5f};
    ImageOn(view, Vec4(0, 0, 0, 0.6f));
    view->gameObject().AddComponent<Mask>();
    // The view stays put and clips; the zoom component works on the picture inside it, which
    // starts at the view's own size.
    auto* zoom = view->gameObject().AddComponent<PinchOfZoom>();
    RectTransform* content = Rect(s, "Map", &view->transform(), {0.5f, 0.5f}, {800, 800}, {0, 0});
    content->pivot = {0.5f, 0.5f};
    ImageOn(content, Vec4(1.0f), bigMap, false);
    zoom->content = content;
    Weak<PinchOfZoom> z = zoom;
    // The two buttons are centred at x = 440 and 580, so they sit evenly about 510, the middle of
    // the view (110 + 800 / 2).
    MenuButton(s, t, "+", {0, 1}, {440, -120}, {110, 86})->onClick.Subscribe([z] { if (z) z->MapBigger(true); });
    MenuButton(s, t, "-", {0, 1}, {580, -120}, {110, 86})->onClick.Subscribe([z] { if (z) z->MapBigger(false); });
  }

  Label* adText = nullptr;
  RectTransform* adCard = Card(s, t, "FreeMoneyPanel", adText);
  // Centres 170 to either side with a width of 300 leave 40 units between the two buttons and 60
  // to each edge of the 760-wide card.
  Button* watch = MenuButton(s, &adCard->transform(), "Watch", {0.5f, 1}, {-170, -130}, {300, 86}, kAccent);
  watch->onClick.Subscribe([m] { if (m) m->FreeMoney(); });
  MenuButton(s, &adCard->transform(), "Close", {0.5f, 1}, {170, -130}, {300, 86})
      ->onClick.Subscribe([m] { if (m) m->CloseFreePanel(); });
  menu->panelADFree = &adCard->gameObject();
  menu->textAD = adText;
  menu->watchBtn = &watch->gameObject();

  Label* exitText = nullptr;
  RectTransform* exitCard = Card(s, t, "ExitPanel", exitText);
  Button* quit = MenuButton(s, &exitCard->transform(), "Quit game", {0.5f, 1}, {-170, -130}, {300, 86}, kAccent);
  quit->onClick.Subscribe([m] { if (m) m->Exit(); });
  // Lies exactly over "Quit game", so only one of the two may be active at a time; the menu gets
  // both, and the flag given to OpenExitMenu tells which button asked.
  Button* toMenu = MenuButton(s, &exitCard->transform(), "Main menu", {0.5f, 1}, {-170, -130}, {300, 86}, kAccent);
  toMenu->onClick.Subscribe([m] { if (m) m->MainMenu(); });
  // Closes just the card; the pause screen behind it stays open.
  MenuButton(s, &exitCard->transform(), "Stay", {0.5f, 1}, {170, -130}, {300, 86})->onClick.Subscribe([exitCard] {
    exitCard->gameObject().SetActive(false);
  });
  menu->exitPanel = &exitCard->gameObject();
  menu->textExit = exitText;
  menu->exitBtn = &quit->gameObject();
  menu->menuBtn = &toMenu->gameObject();
  screen->gameObject().SetActive(false);
  menu->menu_UI = &screen->gameObject();

  // The pause button, top centre, for touch play.
  RectTransform* pause = Rect(s, "PauseButton", &canvas, {0.5f, 0}, {110, 90}, {0, 24});
  pause->pivot = {0.5f, 0};
  ImageOn(pause, Vec4(0, 0, 0, 0.35f));
  Text(s, &pause->transform(), "II", 44);
  pause->gameObject().AddComponent<Button>()->onClick.Subscribe([m] { if (m) m->MenuUp(); });
}

}  // namespace zn::content
