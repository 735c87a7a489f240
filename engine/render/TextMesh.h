#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"

namespace zn {

/// Simple text in the world (ASCII, a built-in line font), centred on its object and facing
/// the camera. Screen-space labels belong to the UI.
class TextMesh : public Renderable {
 public:
  TextMesh() : Renderable(kTagTextMesh) {}
  std::string text;
  Vec4 color{1.0f};
  /// Height of a capital letter in metres.
  float characterSize = 0.5f;
  /// True: turns to face the camera; false: lies in the object's XY plane, read from −Z.
  bool billboard = true;
};

}  // namespace zn
