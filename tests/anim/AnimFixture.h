#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipBuilder.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace zn::testing {

/// A scene with the animation system on the 60 Hz virtual clock.
struct AnimScene {
  Scene scene;
  AnimationSystem anim{scene};
  FrameLoop loop{1.0 / 60.0};
  AnimScene() { loop.SetScene(&scene); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

/// Records the named calls a clip event makes.
class EventRecorder : public Component {
 public:
  struct Call {
    std::string name;
    Arg arg;
    double time;
  };
  std::vector<Call> calls;
  void Listen(const std::string& name) {
    RegisterOperation(name, [this, name](const Arg& a) { calls.push_back({name, a, time().time}); });
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& c : calls) n += c.name == name;
    return n;
  }
};

/// A clip turning the object "Bone" about Y to `yaw` degrees and holding it.
inline ClipHandle YawClip(const char* name, float yaw, float length = 1.0f, bool loop = true) {
  ClipBuilder c(name, length, loop);
  c.Rot("Bone", 0.0f, Vec3(0, yaw, 0)).Rot("Bone", length, Vec3(0, yaw, 0));
  return c.Build();
}

inline float YawOf(const Transform& t) {
  Vec3 f = t.localRotation() * kForward;
  return std::atan2(f.x, f.z) * kRad2Deg;
}

}  // namespace zn::testing
