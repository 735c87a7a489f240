#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace zn {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct JointSlot;
struct WorldImpl;
}

/// A joint between the Rigidbody on this object and a connected body (or the world when none).
/// The anchor and axis are in this object's local space; the connected side is fixed from the
/// pose the two bodies have when the joint is built (when both are in the world). Changing a
/// setting rebuilds the joint at the bodies' current pose.
class Joint : public Component {
 public:
  ~Joint() override;
  Rigidbody* connectedBody() const { return connected_.get(); }
  void SetConnectedBody(Rigidbody* body);
  /// Local metres.
  Vec3 anchor() const { return anchor_; }
  void SetAnchor(Vec3 a);
  /// Local unit axis: the twist axis of a character joint, the hinge axis of a hinge.
  Vec3 axis() const { return axis_; }
  void SetAxis(Vec3 a);
  /// Whether the two joined bodies collide with each other (default off).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool e);

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 protected:
  Joint() = default;
  void MarkDirty();
  const detail::JointSlot* slot() const { return slot_; }

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  detail::JointSlot* slot_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  Weak<Rigidbody> connected_;
  Vec3 anchor_{0.0f};
  Vec3 axis_{1.0f, 0.0f, 0.0f};
  bool enableCollision_ = false;
};

}  // namespace zn
