#pragma once
#include <cstdint>
#include <string>

#include "engine/platform/Platform.h"

namespace zn {

/// Everything one run is made from. Defaults: a headless run on the virtual clock with
/// physics, animation, input and UI, silent audio mixed into memory, no store.
struct RuntimeDef {
  enum class Output : uint8_t {
    Headless,   ///< no GL at all; the renderer computes visibility only
    Offscreen,  ///< EGL surfaceless context into a framebuffer (falls back to headless)
    Window,     ///< an SDL window (falls back to offscreen, then headless)
  };
  enum class Audio : uint8_t { None, Loopback, Device };

  Output output = Output::Headless;
  /// Which context to ask for: auto tries 3.3 core then GLES 3.0.
  GlFlavour gl = GlFlavour::Auto;
  /// Window or offscreen picture size in pixels. [64, 8192]
  int width = 1280, height = 720;
  /// The seed every scene of the run starts its random generator with.
  uint64_t seed = 1;
  /// The save store: empty for none, or a file path (see useStore).
  std::string prefsPath;
  /// True: open a store at prefsPath (must be set).
  bool useStore = false;
  /// Scripted controls, read before the run starts; empty for none.
  std::string inputScript;
  /// Or the script's text itself (tests); used when inputScript is empty.
  std::string inputScriptText;
  /// Frames `Run` runs; -1 runs until the window closes (a run without a window then stops
  /// after `unattendedFrames`).
  int64_t frames = -1;
  int64_t unattendedFrames = 600;
  /// Seconds each frame lasts on the virtual clock; 0 follows the real clock (only a window
  /// without a script does that usefully).
  double frameSeconds = 1.0 / 60.0;
  /// A window without a script follows the real clock (play); off keeps the virtual clock.
  bool realClockInWindow = true;
  Audio audio = Audio::Loopback;
  /// Which systems each scene gets. Without `ui`, input is the bare input system (no routing
  /// of fingers to on-screen controls).
  bool physics = true;
  bool animation = true;
  bool renderer = true;
  bool ui = true;
  /// Synthesise the game's sound bank at start (a second or so under sanitizers).
  bool sounds = true;
};

}  // namespace zn
