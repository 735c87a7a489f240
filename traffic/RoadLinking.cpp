/*
 * Turns a road's children, in their order, into a chain of waypoints linked both ways. The
 * renaming pass comes first because the linking pass finds neighbours by name. A separate helper
 * numbers the children of grouping objects from 0.
 */
#include "traffic/RoadLinking.h"

#include <string>

#include "engine/core/GameObject.h"
#include "traffic/Node.h"
#include "traffic/VehiclePath.h"

namespace Zarnet {
namespace {

zn::GameObject* ChildNamed(zn::Transform& parent, const std::string& name) {
  for (zn::Transform* c : parent.children())
    if (c->gameObject().name() == name) return &c->gameObject();
  return nullptr;
}

}  // namespace

void LinkRoad(zn::GameObject& road) {
  zn::Transform& t = road.transform();
  const VehiclePath* path = road.GetComponent<VehiclePath>();
  // A road without a VehiclePath gets the colour a freshly made one starts with.
  const zn::Vec4 color = path ? path->pathColor : VehiclePath{}.pathColor;
  const size_t n = t.childCount();
  // Names first, so that one pass links a road whose waypoints were all misnamed (the
  // editor's repeated drawing reaches the same links over several passes).
  for (size_t k = 0; k < n; ++k) {
    zn::GameObject& child = t.GetChild(k)->gameObject();
    const std::string name = std::to_string(k + 1);
    if (child.name() != name) child.SetName(name);
  }
  for (size_t k = 0; k < n; ++k) {
    zn::GameObject& child = t.GetChild(k)->gameObject();
    Node* node = child.GetComponent<Node>();
    if (!node) node = child.AddComponent<Node>();
    const int counter = static_cast<int>(k) + 1;
    node->firistNode = k == 0;
    node->lastNode = k + 1 == n;
    node->nodeColor = color;
    node->parentPath = road.name();
    // The first waypoint looks for "0" and the last for n + 1. After the renaming neither exists,
    // so a junction link already stored there stays. With three children, the second links to "1"
    // and "3".
    if (zn::GameObject* prev = ChildNamed(t, std::to_string(counter - 1))) node->previousNode = prev;
    if (zn::GameObject* next = ChildNamed(t, std::to_string(counter + 1))) node->nextNode = next;
  }
}

void RenameChildren(zn::GameObject& group, std::string_view prefix) {
  zn::Transform& t = group.transform();
  for (size_t k = 0; k < t.childCount(); ++k)
    t.GetChild(k)->gameObject().SetName(std::string(prefix) + std::to_string(k));
}

}  // namespace Zarnet
