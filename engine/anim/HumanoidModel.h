#pragma once
#include <array>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanoidMeshes.h"
#include "engine/anim/HumanoidProportions.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/core/Math.h"

namespace zn {

class Animator;
class GameObject;
class Scene;

/// Colours of a character's body surfaces (linear RGBA).
struct HumanoidLook {
  Vec4 skin{0.86f, 0.66f, 0.52f, 1.0f};
  Vec4 shirt{0.2f, 0.38f, 0.72f, 1.0f};
  Vec4 trousers{0.18f, 0.19f, 0.24f, 1.0f};
  Vec4 shoes{0.1f, 0.08f, 0.07f, 1.0f};
  Vec4 hair{0.16f, 0.1f, 0.06f, 1.0f};

  Vec4 Of(BodySurface s) const;
  /// A plain look for a character kind (zombies grey-green, police in blue).
  static HumanoidLook For(CharacterKind kind);
};

/// What AddVisibleHumanoid built.
struct VisibleHumanoid {
  GameObject* model = nullptr;  ///< the model object: the Animator, the bones below it
  Animator* animator = nullptr;
  HumanoidSkeleton skeleton;
};

/// Builds a visible humanoid under `parent`: a child object "Model" with the bones of the
/// proportions, one MeshRenderer per body part on its bone (the hair on the head's child
/// "Hair") and an Animator playing `controller` (null: HumanController(), or ZombieController()
/// for CharacterKind::Zombie). Meshes and materials are shared by every character of the same
/// proportions, so a crowd costs one draw call per body part; the look's colours are per
/// renderer. Faces +Z with the soles at the parent's y = 0. Objects get the parent's layer.
VisibleHumanoid AddVisibleHumanoid(Scene& scene, GameObject& parent, CharacterKind kind,
                                   const HumanoidLook& look, ControllerHandle controller = nullptr);
/// The same with proportions of its own; `controller` null means HumanController().
VisibleHumanoid AddVisibleHumanoid(Scene& scene, GameObject& parent, const HumanoidProportions& proportions,
                                   const HumanoidLook& look, ControllerHandle controller = nullptr);

/// Recolours a model built by AddVisibleHumanoid (the renderers on its bones and hair).
void SetHumanoidLook(GameObject& model, const HumanoidLook& look);

}  // namespace zn
