#pragma once
#include "engine/core/Component.h"

namespace zn {

/// The ears of the scene, on the active camera's object: 3-D sounds are panned and faded
/// relative to this object's position and facing. Of several enabled listeners the most
/// recently enabled is heard through; with none, the ears sit at the origin facing +Z.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;
};

}  // namespace zn
