#pragma once
// The road tool's linking: what drawing a road in an editor does to its waypoints. The links
// it writes are plain data afterwards; the city builder runs it on every road it lays out.
#include <string_view>

namespace zn {
class GameObject;
}

namespace Zarnet {

/// Visits the road's children in order with a counter from 1: gives each a Node (added when
/// missing), marks the first and last, copies the road's colour and name, renames a child
/// whose name is not the counter, and links previousNode / nextNode to the siblings named
/// counter − 1 / counter + 1 where they exist (links to junctions at the ends are kept).
void LinkRoad(zn::GameObject& road);

/// Renames the children of a grouping object in order: prefix + index (0-based), e.g.
/// "Path-0", "Path-1" or "Way-0".
void RenameChildren(zn::GameObject& group, std::string_view prefix);

}  // namespace Zarnet
