#pragma once
#include <cstdio>
#include <string>

#include "engine/core/Tracked.h"
#include "engine/scenes/Runtime.h"

namespace zn {
class Camera;
class GameObject;
class Scene;
}  // namespace zn

namespace zn::app {

/// `--trace FILE`: one CSV line per frame — frame, time, the player's drawn position, the
/// camera's drawn position, the view's yaw and pitch (degrees), the scene's name — to see
/// how things move on screen. Fixed memory: one line buffer, written through the C stream.
class TraceWriter : public FrameObserver {
 public:
  TraceWriter() = default;
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  /// Creates (truncates) the file and writes the header; false with `error` set when it cannot.
  bool Open(const std::string& path, std::string& error);
  /// Appends the line of the frame that just ran (after drawing). No-op when not open.
  void Write(Scene& scene);
  /// As a runtime's frame observer: writes the line of each frame of the active scene.
  void AfterFrame(Runtime& rt, int64_t /*frame*/) override {
    if (rt.hasScene()) Write(rt.scene());
  }
  /// Formats one line into `out` (capacity n) and returns its length (also for tests).
  static int FormatLine(char* out, int n, long long frame, double time, const float player[3],
                        const float camera[3], float yaw, float pitch, const char* sceneName);

 private:
  std::FILE* file_ = nullptr;
  Weak<GameObject> player_;
  Weak<Camera> camera_;
  char line_[256] = {};
};

}  // namespace zn::app
