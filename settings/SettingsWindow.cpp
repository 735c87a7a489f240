/*
 * Toggles the settings window on Escape or the gamepad's Start and keeps play paused between a
 * matched Open and Close, with open_ turning a repeated call of either into a no-op.
 */
#include "settings/SettingsWindow.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "settings/Settings.h"

namespace Zarnet {

void SettingsWindow::Open() {
  Settings* s = settings.get();
  if (open_ || !s) return;
  open_ = true;
  // A scale of 0 is never saved, since restoring it would leave play stopped after closing: 0.5
  // comes back as 0.5, but 0 comes back as 1.
  resumeScale_ = scene().time().timeScale > 0.0f ? scene().time().timeScale : 1.0f;
  scene().time().timeScale = 0.0f;
  if (auto* audio = scene().Service<zn::AudioSystem>()) audio->mixer().SetFloat("SFX", Settings::kSilenceDb);
  s->OpenSettings();
}

void SettingsWindow::Close(bool save) {
  Settings* s = settings.get();
  if (!open_ || !s) return;
  open_ = false;
  if (save)
    s->SaveChange();
  else
    s->Cancel();
  scene().time().timeScale = resumeScale_;
  // Ends the silence that Open put on the mixer's "SFX" value.
  s->SFXVolumeInGame();
}

void SettingsWindow::OnFrame() {
  zn::InputSystem* in = scene().Service<zn::InputSystem>();
  if (!in) return;
  const zn::InputState& st = in->state();
  if (st.GetKeyDown(zn::Key::Escape) || st.GetGamepadButtonDown(zn::kPadStart)) {
    if (open_)
      Close(false);
    else
      Open();
  }
}

void SettingsWindow::OnLateFrame() {
  // The view's mouse capture would hide the cursor the window's controls need.
  if (open_)
    if (zn::InputSystem* in = scene().Service<zn::InputSystem>()) in->state().mouseLook = false;
}

}  // namespace Zarnet
