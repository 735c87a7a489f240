/*
 * Assembles a drawable character and can recolour it afterwards. The kind overload settles the
 * controller and proportions and hands over to the general one, which creates the model object,
 * builds the bones under it, puts a renderer on each bone that has a body part, adds the hair and
 * finishes with the Animator. Meshes and materials come from shared sets, so colour is stored on
 * the renderers. Recolouring keeps no link to the build result: it finds the bones and the hair
 * again by object name.
 */
#include "engine/anim/HumanoidModel.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace zn {
namespace {

// The hair is no HumanBone, so this name is the one link between the object made at build time and
// the search in SetHumanoidLook.
constexpr const char* kHairName = "Hair";

// An object without a MeshRenderer is passed over silently.
void Paint(GameObject& o, const HumanoidLook& look, HumanoidMeshes::Part part) {
  if (auto* r = o.GetComponent<MeshRenderer>()) r->SetColor(look.Of(HumanoidMeshes::SurfaceOf(part)));
}

}  // namespace

// The default branch serves Hair and also any value outside the named surfaces, such as Count, so
// there is a colour for every input.
Vec4 HumanoidLook::Of(BodySurface s) const {
  switch (s) {
    case BodySurface::Skin: return skin;
    case BodySurface::Shirt: return shirt;
    case BodySurface::Trousers: return trousers;
    case BodySurface::Shoes: return shoes;
    default: return hair;
  }
}

// Each kind starts from the member defaults and overrides only what differs: a pedestrian keeps
// them all, a child changes just the shirt, and no kind changes the shoes.
HumanoidLook HumanoidLook::For(CharacterKind kind) {
  HumanoidLook l;
  switch (kind) {
    case CharacterKind::Player:
      l.shirt = Vec4(0.72f, 0.16f, 0.12f, 1.0f);
      l.trousers = Vec4(0.16f, 0.22f, 0.36f, 1.0f);
      break;
    case CharacterKind::Police:
      l.shirt = Vec4(0.12f, 0.2f, 0.42f, 1.0f);
      l.trousers = Vec4(0.08f, 0.1f, 0.18f, 1.0f);
      l.hair = Vec4(0.05f, 0.05f, 0.06f, 1.0f);
      break;
    case CharacterKind::Enemy:
      l.shirt = Vec4(0.2f, 0.2f, 0.2f, 1.0f);
      l.trousers = Vec4(0.28f, 0.26f, 0.2f, 1.0f);
      break;
    case CharacterKind::Zombie:
      l.skin = Vec4(0.45f, 0.55f, 0.38f, 1.0f);
      l.shirt = Vec4(0.35f, 0.3f, 0.25f, 1.0f);
      l.trousers = Vec4(0.25f, 0.22f, 0.2f, 1.0f);
      l.hair = Vec4(0.2f, 0.2f, 0.17f, 1.0f);
      break;
    case CharacterKind::Child:
      l.shirt = Vec4(0.9f, 0.7f, 0.15f, 1.0f);
      break;
    case CharacterKind::Pedestrian: break;
  }
  return l;
}

VisibleHumanoid AddVisibleHumanoid(Scene& scene, GameObject& parent, CharacterKind kind,
                                   const HumanoidLook& look, ControllerHandle controller) {
  // The choice has to be made here, because the overload called next sees only proportions and
  // would give a zombie the HumanController.
  if (!controller) controller = kind == CharacterKind::Zombie ? ZombieController() : HumanController();
  return AddVisibleHumanoid(scene, parent, HumanoidProportions::For(kind), look, std::move(controller));
}

VisibleHumanoid AddVisibleHumanoid(Scene& scene, GameObject& parent, const HumanoidProportions& proportions,
                                   const HumanoidLook& look, ControllerHandle controller) {
  VisibleHumanoid h;
  const int layer = parent.layer();
  h.model = scene.CreateObject("Model", &parent.transform());
  h.model->SetLayer(layer);
  h.skeleton = HumanoidSkeleton::Build(scene, h.model->transform(), proportions);
  const auto meshes = HumanoidMeshes::For(proportions);
  auto addRenderer = [&](GameObject& o, HumanoidMeshes::Part part) {
    o.SetLayer(layer);
    const BodySurface surface = HumanoidMeshes::SurfaceOf(part);
    auto* r = o.AddComponent<MeshRenderer>(meshes->meshes[part], HumanoidMeshes::SurfaceMaterial(surface));
    r->SetColor(look.Of(surface));
  };
  for (int b = 0; b < kHumanBoneCount; ++b) {
    GameObject* bone = h.skeleton.bones[static_cast<size_t>(b)];
    HumanoidMeshes::Part part = HumanoidMeshes::PartOf(static_cast<HumanBone>(b));
    // Shoulder bones draw nothing but still take the parent's layer, so the whole rig stays on one
    // layer.
    if (part == HumanoidMeshes::kPartCount) {
      bone->SetLayer(layer);
      continue;
    }
    addRenderer(*bone, part);
  }
  // The Head bone already carries the head's renderer with the skin material, so the hair gets an
  // object of its own, which as a child follows the head.
  GameObject* hair = scene.CreateObject(kHairName, &h.skeleton.bone(HumanBone::Head)->transform());
  addRenderer(*hair, HumanoidMeshes::Hair);
  // Added last so that it binds the finished rig.
  h.animator = h.model->AddComponent<Animator>(controller ? std::move(controller) : HumanController());
  // Bound now, not at its creation callback, so that a builder running inside a batch (a
  // template) can already reach the bones and build a rag doll on them.
  h.animator->Rebind();
  return h;
}

// Bones are looked up with the same HumanBoneName that the skeleton build gave them, so a renamed
// bone keeps its old colour. Names that are not found are skipped.
void SetHumanoidLook(GameObject& model, const HumanoidLook& look) {
  for (int b = 0; b < kHumanBoneCount; ++b) {
    const HumanBone bone = static_cast<HumanBone>(b);
    const HumanoidMeshes::Part part = HumanoidMeshes::PartOf(bone);
    if (part == HumanoidMeshes::kPartCount) continue;
    if (Transform* t = model.transform().FindDeep(HumanBoneName(bone))) Paint(t->gameObject(), look, part);
  }
  if (Transform* t = model.transform().FindDeep(kHairName)) Paint(t->gameObject(), look, HumanoidMeshes::Hair);
}

}  // namespace zn
