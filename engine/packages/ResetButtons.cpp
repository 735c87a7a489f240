/*
 * Gathers the on-screen controls below its object so that one call can release them. The lists are
 * static: each OnCreate replaces them, so ResetBtns acts on the most recently created instance's
 * controls, and controls added under the object later are not included.
 */
#include "engine/packages/ResetButtons.h"

#include "engine/core/GameObject.h"
#include "engine/packages/Joystick.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/TouchPad.h"

namespace zn {

std::vector<Weak<OnScreenButton>> ResetButtons::buttons;
std::vector<Weak<Joystick>> ResetButtons::joysticks;
std::vector<Weak<TouchPad>> ResetButtons::touchPads;

namespace {
template <class T>
void Collect(GameObject& root, std::vector<Weak<T>>& out) {
  std::vector<T*> found;
  root.GetComponentsInChildren<T>(found);
  out.assign(found.begin(), found.end());
}
}  // namespace

void ResetButtons::OnCreate() {
  Collect(gameObject(), buttons);
  Collect(gameObject(), joysticks);
  Collect(gameObject(), touchPads);
}

void ResetButtons::ResetBtns() {
  // The lists don't own the controls, so entries whose control is gone are skipped.
  for (auto& b : buttons)
    if (b) b->Release();
  for (auto& j : joysticks)
    if (j) j->Release();
  for (auto& t : touchPads)
    if (t) t->Release();
}

}  // namespace zn
