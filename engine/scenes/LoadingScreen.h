#pragma once
#include <chrono>
#include <string>

#include "engine/core/LoadingProgress.h"

namespace zn {
class Platform;
class Renderer;
}  // namespace zn

namespace zn {

/// Shows long work during a scene build: a log line at each quarter and, in a window, a
/// loading bar redrawn at most every 50 ms (the window's events are read at the same time, so
/// it stays responsive). Set `progress()` as the scene's LoadingProgress service.
class LoadingScreen {
 public:
  LoadingScreen(Platform& platform, Renderer& renderer);
  LoadingProgress& progress() { return progress_; }

 private:
  void Report(const char* what, float fraction);
  Platform& platform_;
  Renderer& renderer_;
  LoadingProgress progress_;
  std::string work_;    // what is being reported on now
  int loggedQuarter_ = -1;
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace zn
