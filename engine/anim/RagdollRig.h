#pragma once
#include <vector>

#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidProportions.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace zn {

class Animator;
class Collider;
class GameObject;
class Joint;
class Rigidbody;

/// Joint limits, degrees.
struct RagdollLimits {
  float spineSwing = 30.0f, spineTwist = 20.0f;
  float neckSwing = 40.0f, neckTwist = 40.0f;
  float shoulderSwing = 80.0f, shoulderTwist = 40.0f;
  float hipSwing = 70.0f, hipTwist = 20.0f;
  float elbowMin = -130.0f, elbowMax = 0.0f;
  float kneeMin = 0.0f, kneeMax = 130.0f;
};

/// The rag doll of a humanoid rig, on its model object (the one with the Animator). Its
/// bodies live under a child root object "Ragdoll" that stays inactive while the character
/// is animated, so the physics never sees them. GoLimp activates the root, lays the bodies
/// on the bones' current pose and lets them fall; from then on the bones follow the bodies.
/// Reset puts the bones back to their rest pose for re-use.
class RagdollRig : public Component {
 public:
  struct Part {
    HumanBone bone;
    HumanBone parent;  ///< Count for the pelvis
    Weak<GameObject> body;
    Rigidbody* rigidbody = nullptr;
    Collider* collider = nullptr;
    Joint* joint = nullptr;  ///< nullptr for the pelvis
  };
  using Limits = RagdollLimits;

  /// Builds bodies, colliders and joints for the bones of the animator below this object (the
  /// rig must be in its rest pose). `layer` is given to every body (rag-doll layer). Call once.
  void Build(const HumanoidProportions& proportions, int layer, const Limits& limits = Limits{});

  /// Switches from animation to physics: disables the animator, activates the root, puts each
  /// body where its bone is and gives them `velocity` (m/s). Does nothing when already limp.
  void GoLimp(Vec3 velocity = Vec3(0.0f));
  /// Back to animation: root inactive, bones at their rest pose, animator enabled.
  void Reset();
  bool limp() const { return limp_; }

  GameObject* root() const { return root_.get(); }
  const std::vector<Part>& parts() const { return parts_; }
  const Limits& limits() const { return limits_; }
  /// The pelvis bone (hips), whose pose Reset restores with the others.
  Transform* pelvis() const;

  void OnLateFrame() override;

 private:
  struct Rest {
    Weak<GameObject> bone;
    Vec3 position;
    Quat rotation;
  };
  Transform* Bone(HumanBone b) const;

  std::vector<Part> parts_;
  std::vector<Rest> rest_;
  Weak<GameObject> root_;
  Weak<Animator> animator_;
  Limits limits_;
  bool limp_ = false;
};

}  // namespace zn
