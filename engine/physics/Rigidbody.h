#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zn {

class PhysicsWorld;
namespace detail {
struct BodySlot;
struct WorldImpl;
}

/// How AddForce and AddTorque values are read.
enum class ForceMode {
  Force,           ///< newtons (N·m for torque), applied over the next step
  Acceleration,    ///< m/s² (rad/s²), applied over the next step regardless of mass
  Impulse,         ///< N·s (N·m·s), changes the velocity at once
  VelocityChange,  ///< m/s (rad/s), changes the velocity at once regardless of mass
};

/// Axes a body may not move along or turn about (world axes), combined with |.
struct RigidbodyConstraints {
  enum : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };
};

/// A simulated body on this object; the colliders on the object and on descendants without a
/// body of their own form its shape. The physics moves the object's transform after each
/// step; moving the transform from game code teleports the body. Angular values are in
/// radians per second. Every setter may be called at any time, also before the body is in a
/// world (values are kept and applied when it joins). Non-finite input is refused with one log
/// line naming the object, and the body keeps its last valid state.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Kilograms (> 0).
  float mass() const { return mass_; }
  void SetMass(float kg);
  /// Linear velocity of the centre of mass, m/s.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  /// rad/s, world axes.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  /// Linear damping per second, velocity × max(0, 1 − drag × dt) each step. ≥ 0.
  float drag() const { return drag_; }
  void SetDrag(float d);
  /// Angular damping per second, as drag. ≥ 0 (999 stops all turning).
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  /// Centre of mass in the object's local space; computed from the colliders until set.
  Vec3 centerOfMass() const;
  void SetCenterOfMass(Vec3 local);
  /// Goes back to the centre computed from the colliders.
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  bool isKinematic() const { return isKinematic_; }
  /// A kinematic body is moved only by its transform / MovePosition and pushes dynamic ones.
  void SetKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool g);
  bool detectCollisions() const { return detectCollisions_; }
  /// Off: the body is still simulated but touches nothing and no query finds it.
  void SetDetectCollisions(bool d);
  uint32_t constraints() const { return constraints_; }
  /// RigidbodyConstraints bits.
  void SetConstraints(uint32_t bits);
  /// Upper limit of the angular speed, rad/s (default 7).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);

  /// Force along world axes through the centre of mass.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Force along the body's own axes.
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Force at a world point (adds the torque about the centre of mass).
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  /// Torque about world axes.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// Velocity of the body's material at a world point, m/s.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  /// Kinematic bodies: moves to the position during the next step, pushing what is in the way.
  /// Dynamic bodies: teleports.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  /// True once the body fell below the world floor (y < −100) and was stopped; a teleport
  /// from game code clears it.
  bool fellOutOfWorld() const { return fellOut_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::WorldImpl;
  bool RefuseNonFinite(Vec3 v, const char* what);
  void MarkDirty();
  void Touch();  // about to change the simulated body: a resting one steps again

  detail::BodySlot* slot_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  Vec3 centerOfMass_{0.0f};
  bool explicitCenter_ = false;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool detectCollisions_ = true;
  bool fellOut_ = false;
  bool warnedNonFinite_ = false;
  uint32_t constraints_ = RigidbodyConstraints::None;
  // Forces gathered between steps, applied by the next one.
  Vec3 pendingForce_{0.0f};
  Vec3 pendingTorque_{0.0f};
  bool hasMoveTarget_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0.0f};
  Quat moveRotation_{1, 0, 0, 0};
};

}  // namespace zn
