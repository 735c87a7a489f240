/*
 * Registers a bool operation that passes this button's transform to the game manager, which places
 * the highlight.
 */
#include "hud/CurrentButton.h"

#include "core/GameManager.h"
#include "engine/core/Arg.h"
#include "engine/core/GameObject.h"

namespace Zarnet {

void CurrentButton::OnCreate() {
  RegisterOperation("Current", [this](const zn::Arg& a) { Current(a.AsBool()); });
}

void CurrentButton::Current(bool tips) {
  if (auto* gm = scene().Service<GameManager>()) gm->CurrentIcon(tips, transform());
}

}  // namespace Zarnet
