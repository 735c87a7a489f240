/*
 * Builds the card in two layers: an outer holder that is switched on and off, and inside it the
 * background, the text and the HelpPanel component. It ends up hidden, and the game manager
 * receives the holder, not the card, as the object to show.
 */
#include "content/CityHelpCard.h"

#include "content/UiBuild.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "hud/HelpPanel.h"

namespace zn::content {

using ui::ImageOn;
using ui::Rect;
using ui::Text;

namespace {
const char* kDesktopHelp =
    "WASD move   Mouse look   Shift run   Ctrl crouch\n"
    "Right mouse aim   Left mouse fire   Tab next weapon\n"
    "F get in or out of a car   W/S gas/brake   Space hand brake\n"
    "Esc or P pause\n\n"
    "Tap here to close";
// Both texts come to six lines, counting the blank one, and share one box at one size, so a longer
// text has to be checked against that box.
const char* kTouchHelp =
    "Left stick moves, drag on the right to look\n"
    "RUN, CROUCH and AIM hold, the fire stick shoots\n"
    "GET IN by a car's door, EXIT to leave it\n"
    "II pauses\n\n"
    "Tap here to close";
}  // namespace

void BuildCityHelpCard(Transform& canvas, Zarnet::GameManager& gm, bool desktop) {
  Scene& s = canvas.gameObject().scene();
  // With the pivot at its top centre, the holder's top edge lies 250 units below the top of the
  // canvas.
  RectTransform* holder = Rect(s, "HelpPanel", &canvas, {0.5f, 0.0f}, {980, 330}, {0, 250});
  holder->pivot = {0.5f, 0.0f};
  RectTransform* card = Rect(s, "HelpCard", &holder->transform(), {0.5f, 0.5f}, {980, 330}, {0, 0});
  card->pivot = {0.5f, 0.5f};
  ImageOn(card, {0.08f, 0.09f, 0.11f, 0.88f});
  RectTransform* text = Rect(s, "Text", &card->transform(), {0.5f, 0.5f}, {920, 290}, {0, 0});
  text->pivot = {0.5f, 0.5f};
  Text(s, &text->transform(), desktop ? kDesktopHelp : kTouchHelp, 34);
  card->gameObject().AddComponent<Zarnet::HelpPanel>();
  holder->gameObject().SetActive(false);
  gm.helpPanel = &holder->gameObject();
}

}  // namespace zn::content
