/*
 * Turns progress reports made during a scene build into log lines and, in a window, redraws of a
 * loading bar, all inside the report call.
 */
#include "engine/scenes/LoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"

namespace zn {

LoadingScreen::LoadingScreen(Platform& platform, Renderer& renderer)
    : platform_(platform), renderer_(renderer) {
  // The callback captures this object's address, so the object must outlive every use of the
  // progress service.
  progress_.report = [this](const char* what, float fraction) { Report(what, fraction); };
}

void LoadingScreen::Report(const char* what, float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (work_ != what) {
    work_ = what;
    loggedQuarter_ = -1;
  }
  // A load that is done at its first report (a bake read from disk) is not worth a line.
  const int quarter = static_cast<int>(std::floor(fraction * 4.0f));
  // Only a higher quarter logs: after 0.3 logs 25 %, 0.4 stays quiet and 0.8 logs 75 %, skipping
  // 50 %.
  if (quarter > loggedQuarter_ && !(loggedQuarter_ < 0 && fraction >= 1.0f)) {
    LogInfo("loading " + work_ + ": " + std::to_string(quarter * 25) + " %");
    loggedQuarter_ = quarter;
  }
  if (platform_.mode() != Platform::Mode::Window) return;
  const auto now = std::chrono::steady_clock::now();
  // The final report bypasses the time limit, so the full bar is drawn.
  if (fraction < 1.0f && now - lastDrawn_ < std::chrono::milliseconds(50)) return;
  lastDrawn_ = now;
  platform_.PumpEvents();
  renderer_.SetOutputSize(platform_.width(), platform_.height());
  renderer_.DrawLoadingBar(fraction);
  platform_.Present();
}

}  // namespace zn
