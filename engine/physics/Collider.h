#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/physics/PhysicMaterial.h"

namespace zn {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderSlot;
struct WorldImpl;
}

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

/// Base of the solid and trigger shapes. A collider under a Rigidbody (on its object or a
/// descendant without a body of its own) is part of that body; one with no body above it is
/// static. The layer of the collider's object picks its row of the collision matrix (for a
/// body's parts: the body object's layer). Sizes are in the object's local units; the
/// object's scale is read when the shape is built (on enable and after any property change).
class Collider : public Component {
 public:
  ~Collider() override;
  virtual ColliderShape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  /// A trigger reports enter/stay/exit and never pushes anything.
  void SetTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& m);
  /// Centre of the shape in the object's local space (metres).
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);

  /// World-space box around the shape as the physics last saw it; empty when not in a world.
  ColliderBounds bounds() const;
  /// The body this collider is part of, or nullptr when static.
  Rigidbody* attachedRigidbody() const;
  /// Creation serial, the key of the stable contact order.
  uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 protected:
  Collider();
  /// Tells the world that the shape must be rebuilt before the next step or query.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  detail::ColliderSlot* slot_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  uint64_t serial_ = 0;
  Vec3 center_{0.0f};
  PhysicMaterial material_;
  bool isTrigger_ = false;
};

}  // namespace zn
