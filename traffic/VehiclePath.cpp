/*
 * Copies the first child's mode to its sibling waypoints at start; without a Node on that child,
 * firstNode is set but no mode changes.
 */
#include "traffic/VehiclePath.h"

#include "engine/core/GameObject.h"
#include "traffic/Node.h"

namespace Zarnet {

void VehiclePath::OnStart() {
  zn::Transform* first = transform().GetChild(0);
  if (!first) return;
  firstNode = &first->gameObject();
  const Node* head = first->gameObject().GetComponent<Node>();
  if (!head) return;
  for (zn::Transform* child : transform().children())
    if (Node* n = child->gameObject().GetComponent<Node>()) n->mode = head->mode;
}

}  // namespace Zarnet
