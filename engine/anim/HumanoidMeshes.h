#pragma once
#include <array>
#include <memory>

#include "engine/anim/HumanBone.h"
#include "engine/anim/HumanoidProportions.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace zn {

/// What a body part is covered with; each has one shared material, the colour comes from the
/// character's look.
enum class BodySurface { Skin, Shirt, Trousers, Shoes, Hair, Count };

/// The low-poly body-part meshes of one set of proportions, each in the space of the bone it
/// sits on (limbs hang along −Y from their joint, the trunk rises along +Y, the face looks +Z).
/// Left and right limbs share one mesh. Built once per distinct proportions and shared by every
/// character built with them, so a crowd draws each part in one instanced call.
struct HumanoidMeshes {
  enum Part { Pelvis, Belly, Torso, Neck, Head, Hair, UpperArm, LowerArm, Hand, UpperLeg, LowerLeg, Foot, kPartCount };
  std::array<MeshHandle, kPartCount> meshes;

  /// The shared set for these proportions (built on first use; main thread only).
  static std::shared_ptr<const HumanoidMeshes> For(const HumanoidProportions& p);
  /// Builds a fresh set (what For caches).
  static std::shared_ptr<const HumanoidMeshes> Build(const HumanoidProportions& p);

  /// The part drawn on a bone; kPartCount for bones without one (shoulders). Hair sits on a
  /// child of the head.
  static Part PartOf(HumanBone bone);
  static BodySurface SurfaceOf(Part part);
  /// The shared material of a surface (opaque, white; renderers carry the colour).
  static const MaterialHandle& SurfaceMaterial(BodySurface surface);
};

}  // namespace zn
