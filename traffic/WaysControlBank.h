#pragma once
// The scene's junctions, advanced together by one frame callback. Almost every junction of the
// city is beyond the 300-unit freeze on any frame: the bank keeps each one's position and player
// next to each other and passes the far ones by without touching them.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace zn {
class GameObject;
class Scene;
}  // namespace zn

namespace Zarnet {

class WaysControl;

class WaysControlBank : public zn::Component {
 public:
  /// Makes the scene's bank on `host` (where its frame callback takes its place in the frame
  /// order); a scene without one gets it on an object of its own with the first junction.
  static WaysControlBank& Make(zn::GameObject& host);
  /// Takes in a started, enabled junction (its position and player as they are now).
  static void Add(WaysControl& junction);
  /// Lets a junction go (disabled or removed).
  static void Remove(WaysControl& junction);
  /// Advances, in the order they were made, every junction whose player is within the
  /// junction's active distance.
  void OnFrame() override;
  void OnRemove() override;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    zn::Vec3 at{0.0f};               // the junction's position (junctions do not move)
    zn::Weak<zn::GameObject> player;  // the junction's player
    WaysControl* junction = nullptr;
    uint64_t order = 0;
  };
  std::vector<Entry> entries_;
  size_t next_ = 0;  // while walking: the entry visited next
  bool walking_ = false, holes_ = false;
};

}  // namespace Zarnet
