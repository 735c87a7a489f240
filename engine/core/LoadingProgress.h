#pragma once
#include <functional>

namespace zn {

/// A scene service the program may set before building a scene: long work during the build
/// (a navigation mesh built from scratch, say) reports how far it has got, so the program can
/// show a loading bar and keep its window alive. Called on the building thread.
struct LoadingProgress {
  /// `what`: a short name of the work for the log; `fraction`: 0–1, rising, 1 once done.
  std::function<void(const char* what, float fraction)> report;

  void Report(const char* what, float fraction) const {
    if (report) report(what, fraction);
  }
};

}  // namespace zn
