#pragma once
#include "engine/core/Component.h"

namespace Zarnet {

class Settings;

/// Opens and closes the settings window during play: Escape, the gamepad's Start or the
/// on-screen pause button. While it is open the game stands still (time scale 0), effects are
/// silent and the mouse is free for the controls; closing resumes play at the chosen volume.
/// (The pause menu will open the same window from its own button.)
class SettingsWindow : public zn::Component {
 public:
  zn::Weak<Settings> settings;

  /// Opens the window and pauses play; does nothing while it is open.
  void Open();
  /// Closes the window with Save (apply) or Cancel (drop), then resumes play.
  void Close(bool save);
  bool isOpen() const { return open_; }

  void OnFrame() override;
  void OnLateFrame() override;

 private:
  bool open_ = false;
  float resumeScale_ = 1.0f;
};

}  // namespace Zarnet
