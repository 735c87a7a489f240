#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/audio/AudioClip.h"

namespace Zarnet {

/// Per-vehicle camera settings (chase distance, height, pitch and fixed viewpoints).
struct CameraViewSetting {
  std::vector<zn::Weak<zn::GameObject>> cameraViews;
  float distance = 5.0f;
  float height = 1.0f;
  float Angle = 20.0f;
};

/// The layout record on a car's root: exits (0 preferred), seats (0 driver, 1 passenger),
/// headlights and camera settings.
class CarComponents : public zn::Component {
 public:
  std::vector<zn::Weak<zn::GameObject>> outs;
  std::vector<zn::Weak<zn::GameObject>> sitPoint;
  std::vector<zn::Weak<zn::GameObject>> headlights;
  std::vector<zn::ClipRef> deathSoundClips;
  CameraViewSetting cameraViewSetting;
  bool block = false;
};

}  // namespace Zarnet
