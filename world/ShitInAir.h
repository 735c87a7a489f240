#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace Zarnet {

/// Birds or planes crossing the sky between way points: after a random wait one object takes
/// off from a way point towards the third or fourth next one, and flies until it arrives.
class ShitInAir : public zn::Component {
 public:
  struct FlyObject {
    zn::Weak<zn::GameObject> obj;
    zn::Vec3 point{0.0f};  ///< destination, run time
    float speed = 0.2f;    ///< flies at speed × 100 m/s
    bool rotate = true;    ///< faces its destination
    bool flying = false;
  };
  std::vector<zn::Weak<zn::GameObject>> points;
  std::vector<FlyObject> objs;
  float timer = 0;

  void OnStart() override;
  void OnFrame() override;

 private:
  void Launch(FlyObject& f);
};

}  // namespace Zarnet
