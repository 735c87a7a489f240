/*
 * Collects the child rects and, in one pass guarded by trig, derives each child's height from its
 * width and the list's own height from their sum.
 */
#include "hud/HeightFromWidth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Zarnet {

void HeightFromWidth::OnCreate() {
  buttons.clear();
  for (zn::Transform* child : transform().children())
    if (auto* rt = child->gameObject().GetComponent<zn::RectTransform>()) buttons.emplace_back(rt);
}

void HeightFromWidth::OnFrame() {
  if (trig) return;
  trig = true;
  if (buttons.empty()) OnCreate();  // children added after the list was made
  for (zn::Weak<zn::RectTransform>& b : buttons) {
    zn::RectTransform* rt = b.get();
    if (!rt) continue;
    const float w = rt->size().x > 0.0f ? rt->size().x : rt->sizeDelta.x;
    rt->sizeDelta.y = 0.6f * w;
    height += 0.6f * w;
  }
  // Two children 100 wide give 60 + 60, plus 2 + 3 for spacing, so the list becomes 125 tall.
  height += static_cast<float>(buttons.size() + 3);
  if (auto* own = gameObject().GetComponent<zn::RectTransform>()) own->sizeDelta.y = height;
}

}  // namespace Zarnet
