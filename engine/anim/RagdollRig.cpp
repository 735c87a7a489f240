/*
 * Builds a simplified set of physics bodies for a humanoid rig and switches its bones between
 * animation and physics. Build saves the local rest poses in rest_, then fills parts_ with bodies
 * and joins them; GoLimp lays those bodies out and releases them. While limp_ is set, OnLateFrame
 * copies the body poses back to the bones, and Reset undoes the switch. GoLimp does nothing until
 * Build has succeeded on a human animator.
 */
#include "engine/anim/RagdollRig.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace zn {
namespace {

struct PartSpec {
  HumanBone bone, parent;
  float mass;
};

using B = HumanBone;
// Keep parents ahead of their children, because parts_ takes over this order and OnLateFrame
// depends on it. The masses add up to 62 before Build multiplies them by bulk.
constexpr PartSpec kParts[] = {
    {B::Hips, B::Count, 12.0f},         {B::Chest, B::Hips, 15.0f},
    {B::Head, B::Chest, 5.0f},          {B::LeftUpperArm, B::Chest, 2.5f},
    {B::LeftLowerArm, B::LeftUpperArm, 1.5f}, {B::RightUpperArm, B::Chest, 2.5f},
    {B::RightLowerArm, B::RightUpperArm, 1.5f}, {B::LeftUpperLeg, B::Hips, 7.0f},
    {B::LeftLowerLeg, B::LeftUpperLeg, 4.0f}, {B::RightUpperLeg, B::Hips, 7.0f},
    {B::RightLowerLeg, B::RightUpperLeg, 4.0f},
};

/// A capsule hanging below its joint along −Y.
Collider* Limb(GameObject* o, float radius, float length) {
  // The minimum keeps a short straight section between the round ends: radius 0.055 gives at least
  // 0.12. The centre still uses the true length, so a limb that is not lengthened starts exactly
  // at its joint.
  auto* c = o->AddComponent<CapsuleCollider>(radius, std::max(length, 2.0f * radius + 0.01f), 1);
  c->SetCenter(Vec3(0.0f, -0.5f * length, 0.0f));
  return c;
}

}  // namespace

Transform* RagdollRig::Bone(HumanBone b) const {
  Animator* a = animator_.get();
  return a ? a->GetBoneTransform(b) : nullptr;
}

Transform* RagdollRig::pelvis() const { return Bone(HumanBone::Hips); }

void RagdollRig::Build(const HumanoidProportions& p, int layer, const Limits& limits) {
  // A second call changes nothing once the root exists. A call that stopped at the animator check
  // below leaves the root unset, so it can be repeated.
  if (root_) return;
  limits_ = limits;
  Animator* anim = gameObject().GetComponent<Animator>();
  animator_ = anim;
  if (!anim || !anim->isHuman()) return;
  // GoLimp indexes rest_ by HumanBone value, so this stores one entry per bone in enum order,
  // including bones that get no body.
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Transform* t = anim->GetBoneTransform(static_cast<HumanBone>(i));
    rest_.push_back({&t->gameObject(), t->localPosition(), t->localRotation()});
  }
  Scene& s = scene();
  GameObject* root = s.CreateObject("Ragdoll", &transform());
  // Deactivated before any body is added, so the half-built doll does not enter the simulation.
  root->SetActive(false);
  root_ = root;
  const float bulk = p.bulk;
  for (const PartSpec& spec : kParts) {
    Transform* bone = Bone(spec.bone);
    GameObject* o = s.CreateObject(std::string(HumanBoneName(spec.bone)) + " Body", &root->transform());
    o->SetLayer(layer);
    o->transform().SetPositionAndRotation(bone->position(), bone->rotation());
    Part part;
    part.bone = spec.bone;
    part.parent = spec.parent;
    part.body = o;
    switch (spec.bone) {
      case B::Hips: {
        // A hipWidth of 0.1 with bulk 1 gives a box 0.34 wide.
        auto* c = o->AddComponent<BoxCollider>(Vec3(2.0f * p.hipWidth + 0.14f, 0.2f, 0.2f) * bulk);
        c->SetCenter(Vec3(0.0f, 0.02f, 0.0f));
        part.collider = c;
        break;
      }
      case B::Chest: {
        auto* c = o->AddComponent<BoxCollider>(Vec3(2.0f * p.shoulderWidth * 0.85f, p.chest, 0.22f * bulk));
        c->SetCenter(Vec3(0.0f, 0.5f * p.chest, 0.0f));
        part.collider = c;
        break;
      }
      case B::Head: {
        auto* c = o->AddComponent<SphereCollider>(0.5f * p.head);
        c->SetCenter(Vec3(0.0f, 0.5f * p.head, 0.0f));
        part.collider = c;
        break;
      }
      case B::LeftUpperArm:
      case B::RightUpperArm: part.collider = Limb(o, 0.055f * bulk, p.upperArm); break;
      case B::LeftLowerArm:
      // Half the hand is included in the forearm capsule, as the hand has no body of its own.
      case B::RightLowerArm: part.collider = Limb(o, 0.045f * bulk, p.lowerArm + 0.5f * p.hand); break;
      case B::LeftUpperLeg:
      case B::RightUpperLeg: part.collider = Limb(o, 0.075f * bulk, p.upperLeg); break;
      default: part.collider = Limb(o, 0.06f * bulk, p.lowerLeg + p.ankleHeight); break;
    }
    part.rigidbody = o->AddComponent<Rigidbody>();
    part.rigidbody->SetMass(spec.mass * bulk);
    part.rigidbody->SetDrag(0.05f);
    part.rigidbody->SetAngularDrag(0.5f);
    parts_.push_back(part);
  }
  auto bodyOf = [this](HumanBone b) -> Rigidbody* {
    for (Part& part : parts_)
      if (part.bone == b) return part.rigidbody;
    return nullptr;
  };
  for (Part& part : parts_) {
    if (part.parent == B::Count) continue;
    GameObject* o = part.body.get();
    Joint* j = nullptr;
    // The twist axis is Y, the limb's own length, and both limits are symmetric: a twist of 20
    // allows −20 to 20 degrees.
    auto cone = [&](float swing, float twist) {
      auto* cj = o->AddComponent<CharacterJoint>();
      cj->SetAxis(Vec3(0.0f, 1.0f, 0.0f));
      cj->SetSwingLimits(swing, swing);
      cj->SetTwistLimits(-twist, twist);
      return cj;
    };
    // Elbows and knees share the X axis but bend in opposite directions, hence −130 to 0 for
    // elbows and 0 to 130 for knees by default. Zero is the rest pose, not the pose at the moment
    // of going limp.
    auto hinge = [&](float lo, float hi) {
      auto* hj = o->AddComponent<HingeJoint>();
      hj->SetAxis(Vec3(1.0f, 0.0f, 0.0f));
      hj->SetLimits(lo, hi);
      return hj;
    };
    switch (part.bone) {
      case B::Chest: j = cone(limits.spineSwing, limits.spineTwist); break;
      case B::Head: j = cone(limits.neckSwing, limits.neckTwist); break;
      case B::LeftUpperArm:
      case B::RightUpperArm: j = cone(limits.shoulderSwing, limits.shoulderTwist); break;
      case B::LeftUpperLeg:
      case B::RightUpperLeg: j = cone(limits.hipSwing, limits.hipTwist); break;
      case B::LeftLowerArm:
      case B::RightLowerArm: j = hinge(limits.elbowMin, limits.elbowMax); break;
      // Only the lower legs get here, since the pelvis was skipped above.
      default: j = hinge(limits.kneeMin, limits.kneeMax); break;
    }
    j->SetConnectedBody(bodyOf(part.parent));
    part.joint = j;
  }
}

void RagdollRig::GoLimp(Vec3 velocity) {
  GameObject* root = root_.get();
  if (limp_ || !root || rest_.empty()) return;
  limp_ = true;
  // A running animator would compete with OnLateFrame for the same bones.
  if (Animator* a = animator_.get()) a->SetEnabled(false);
  // The joints are built from the pose the bodies have when they enter the world, so they
  // enter in the rest layout (around the pelvis as it is now) and are then moved onto the
  // animated pose: the limits stay relative to the rest pose.
  Transform* hips = pelvis();
  const Mat4 hipsWorld = hips->localToWorld();
  for (Part& part : parts_) {
    // Rest pose of this bone relative to the hips, from the saved local poses.
    Mat4 rel(1.0f);
    // Walks up to the hips, putting each parent's rest pose in front of what is gathered so far.
    // The hips themselves skip the loop and keep the identity, so the pelvis body lands exactly on
    // the hips bone.
    for (HumanBone b = part.bone; b != B::Hips && b != B::Count; b = HumanBoneParent(b)) {
      const Rest& r = rest_[static_cast<size_t>(b)];
      rel = Trs(r.position, r.rotation, Vec3(1.0f)) * rel;
    }
    Mat4 w = hipsWorld * rel;
    part.body->transform().SetPositionAndRotation(Vec3(w[3]), glm::normalize(glm::quat_cast(Mat4(w))));
  }
  root->SetActive(true);
  // The world has to take in the rest layout now, because the next loop overwrites these
  // transforms at once.
  if (auto* world = scene().Service<PhysicsWorld>()) world->SyncTransforms();
  // The bones have not been touched so far, so they still hold the last animated pose. Clearing
  // the spin matters on re-use, when a body may carry motion from an earlier fall.
  for (Part& part : parts_) {
    Transform* bone = Bone(part.bone);
    part.body->transform().SetPositionAndRotation(bone->position(), bone->rotation());
    part.rigidbody->SetKinematic(false);
    part.rigidbody->SetVelocity(velocity);
    part.rigidbody->SetAngularVelocity(Vec3(0.0f));
  }
}

// Also works when the doll is not limp or was never built, as rest_ is then empty. Local poses are
// restored, so the order of the bones does not matter, and bones without a body are reset too.
void RagdollRig::Reset() {
  limp_ = false;
  if (GameObject* root = root_.get()) root->SetActive(false);
  for (const Rest& r : rest_)
    if (GameObject* b = r.bone.get()) {
      b->transform().SetLocalPosition(r.position);
      b->transform().SetLocalRotation(r.rotation);
    }
  if (Animator* a = animator_.get()) a->SetEnabled(true);
}

void RagdollRig::OnLateFrame() {
  if (!limp_) return;
  // Parents come before children in parts_, so each bone is placed after its parent.
  for (Part& part : parts_) {
    GameObject* body = part.body.get();
    Transform* bone = Bone(part.bone);
    // Bones without a body keep their local pose and move along with their parent.
    if (body && bone) bone->SetPositionAndRotation(body->transform().position(), body->transform().rotation());
  }
}

}  // namespace zn
