#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Tracked.h"

namespace zn {
class RectTransform;
}

namespace Zarnet {

/// A vertical list that sizes its buttons from their width: on its first frame every child
/// becomes 0.6 of its width tall, and the list becomes as tall as its children plus
/// (children + 3) pixels of spacing, keeping its own width.
class HeightFromWidth : public zn::Component {
 public:
  bool trig = false;
  std::vector<zn::Weak<zn::RectTransform>> buttons;
  float height = 0.0f;

  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace Zarnet
