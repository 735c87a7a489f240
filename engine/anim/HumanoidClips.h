#pragma once
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace zn {

/// Limb numbers the hit events of the punch clips name (`CheckForHit`, `HitDis`): the striking
/// limbs of a fighter, in the order its fighting component keeps them.
constexpr int kPunchRightHand = 0, kPunchLeftHand = 1, kPunchRightFoot = 2, kPunchLeftFoot = 3;
constexpr int kPunchLimbCount = 4;

/// The procedural clips of the humanoid rig (locomotion, aiming, fighting, reactions,
/// reloads, vehicles, zombies), built once and shared read-only by every character.
class HumanoidClips {
 public:
  static const HumanoidClips& Shared();
  /// A clip by name ("Walk", "Punch2", "CarSit", ...), or nullptr.
  ClipHandle Find(std::string_view name) const;
  const std::vector<ClipHandle>& all() const { return clips_; }

 private:
  HumanoidClips();
  std::vector<ClipHandle> clips_;
};

// The clip sets, one file each.
void AddLocomotionClips(std::vector<ClipHandle>& out);
void AddCombatClips(std::vector<ClipHandle>& out);
void AddVehicleClips(std::vector<ClipHandle>& out);
void AddZombieClips(std::vector<ClipHandle>& out);

/// Four keys of a walking cycle: contact, passing, mirrored contact, mirrored passing.
struct GaitParams {
  float length = 1.0f;      ///< seconds per cycle (two steps)
  Vec2 direction{0, 1};     ///< x sideways, y forward (stick space)
  float stride = 25.0f;     ///< thigh swing, degrees
  float knee = 40.0f;       ///< knee bend of the swinging leg
  float armSwing = 20.0f;
  float elbow = 15.0f;
  float lean = 0.0f;        ///< spine pitch forward
  float bob = 0.02f;        ///< hips rise at passing, metres
};
/// Writes the gait over `base` (the bones of `base` are kept, legs and arms swing on top).
void WriteGait(class ClipBuilder& clip, const struct KeyPose& base, const GaitParams& g,
               bool swingArms, uint32_t groups = 0x7fu);
/// A looping gait clip over `base` whose root moves at `rootVelocity` (m/s, character space).
ClipHandle GaitClip(const char* name, const struct KeyPose& base, const GaitParams& g, bool swingArms,
                    Vec3 rootVelocity);
/// A looping clip that sways from `a` to `b` at half its length and back (idles, seated loops).
ClipHandle LoopClip(const char* name, float length, const struct KeyPose& a, const struct KeyPose& b);

}  // namespace zn
