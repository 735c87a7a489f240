/*
 * Checks the visible characters that AddVisibleHumanoid builds: which meshes and materials they
 * share, how they stand at rest and which way their limbs bend. Characters are placed under fresh
 * roots, and their parts are reached through the animator's bone lookup, so what is measured is
 * the mesh or transform of a given human bone. The rest pose is read without running a frame,
 * while the joint test plays clips frame by frame and measures each pose.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/render/MeshRenderer.h"
#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

using testing::AnimScene;

GameObject* Root(Scene& scene, Vec3 at = Vec3(0.0f), float yaw = 0.0f) {
  GameObject* root = scene.CreateObject("Character");
  root->transform().SetPositionAndRotation(at, Euler(0.0f, yaw, 0.0f));
  return root;
}

// Null means either that the model lacks the bone or that the bone draws nothing; callers that
// expect a part must check before using it.
MeshRenderer* RendererOn(Animator& a, HumanBone b) {
  Transform* t = a.GetBoneTransform(b);
  return t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr;
}

// Joins the world boxes of all mesh parts under the model, reading the transforms as they are now,
// so the result holds only for the current pose.
Bounds WorldBounds(const GameObject& model) {
  std::vector<MeshRenderer*> parts;
  model.GetComponentsInChildren<MeshRenderer>(parts);
  Bounds b;
  for (MeshRenderer* r : parts) b.Encapsulate(r->mesh->bounds.Transformed(r->transform().localToWorld()));
  return b;
}

TEST(HumanoidModel, CharactersOfAKindShareMeshesAndMaterialsAndKeepTheirColours) {
  AnimScene s;
  HumanoidLook red, blue;
  red.shirt = Vec4(1, 0, 0, 1);
  blue.shirt = Vec4(0, 0, 1, 1);
  VisibleHumanoid a = AddVisibleHumanoid(s.scene, *Root(s.scene), CharacterKind::Pedestrian, red);
  VisibleHumanoid b = AddVisibleHumanoid(s.scene, *Root(s.scene), CharacterKind::Pedestrian, blue);
  VisibleHumanoid police = AddVisibleHumanoid(s.scene, *Root(s.scene), CharacterKind::Police, blue);
  ASSERT_TRUE(a.animator->isHuman());
  int parts = 0;
  for (int i = 0; i < kHumanBoneCount; ++i) {
    const HumanBone bone = static_cast<HumanBone>(i);
    MeshRenderer* ra = RendererOn(*a.animator, bone);
    MeshRenderer* rb = RendererOn(*b.animator, bone);
    MeshRenderer* rp = RendererOn(*police.animator, bone);
    // kPartCount stands for "no part": such a bone must carry no renderer at all, and it is left
    // out of the count below.
    if (HumanoidMeshes::PartOf(bone) == HumanoidMeshes::kPartCount) {
      EXPECT_EQ(ra, nullptr) << HumanBoneName(bone);
      continue;
    }
    ++parts;
    ASSERT_TRUE(ra && rb && rp) << HumanBoneName(bone);
    // Same kind: the very same mesh and material, so the renderer instances them together.
    EXPECT_EQ(ra->mesh, rb->mesh) << HumanBoneName(bone);
    EXPECT_EQ(ra->material, rb->material) << HumanBoneName(bone);
    // Police share the material too, though their meshes may differ. Colour therefore has to live
    // on the renderer, since writing it to the material would recolour the other characters.
    EXPECT_EQ(ra->material, rp->material) << HumanBoneName(bone);
    const BodySurface surface = HumanoidMeshes::SurfaceOf(HumanoidMeshes::PartOf(bone));
    EXPECT_EQ(ra->color(), red.Of(surface)) << HumanBoneName(bone);
    EXPECT_EQ(rb->color(), blue.Of(surface)) << HumanBoneName(bone);
  }
  // Without this count the loop would also pass if no bone had a part.
  EXPECT_EQ(parts, 17);
  // Left and right share one mesh; longer police legs get their own.
  EXPECT_EQ(RendererOn(*a.animator, HumanBone::LeftUpperLeg)->mesh, RendererOn(*a.animator, HumanBone::RightUpperLeg)->mesh);
  EXPECT_NE(RendererOn(*a.animator, HumanBone::LeftUpperLeg)->mesh, RendererOn(*police.animator, HumanBone::LeftUpperLeg)->mesh);

  // Only the skin differs from red, and only the first character is changed; the second one's head
  // must keep its own colour.
  HumanoidLook green = red;
  green.skin = Vec4(0, 1, 0, 1);
  SetHumanoidLook(*a.model, green);
  EXPECT_EQ(RendererOn(*a.animator, HumanBone::Head)->color(), green.skin);
  EXPECT_EQ(RendererOn(*b.animator, HumanBone::Head)->color(), blue.skin);
}

TEST(HumanoidModel, RestPoseStandsOnTheGroundFacingForward) {
  struct Case {
    CharacterKind kind;
    float minHeight, maxHeight;
  };
  const Case cases[] = {{CharacterKind::Player, 1.7f, 1.9f},     {CharacterKind::Pedestrian, 1.7f, 1.9f},
                        {CharacterKind::Police, 1.72f, 1.95f},   {CharacterKind::Enemy, 1.7f, 1.9f},
                        {CharacterKind::Zombie, 1.7f, 1.9f},     {CharacterKind::Child, 1.2f, 1.5f}};
  for (const Case& k : cases) {
    AnimScene s;
    // Off the origin and above height 0, so a model placed in world space instead of under its
    // parent fails the checks.
    const Vec3 at(3.0f, 0.5f, -2.0f);
    VisibleHumanoid h = AddVisibleHumanoid(s.scene, *Root(s.scene, at, 90.0f), k.kind, HumanoidLook::For(k.kind));
    const Bounds b = WorldBounds(*h.model);
    const int kind = static_cast<int>(k.kind);
    EXPECT_NEAR(b.min.y, at.y, 0.01f) << kind;  // soles on the parent's ground
    EXPECT_GT(b.max.y - at.y, k.minHeight) << kind;
    EXPECT_LT(b.max.y - at.y, k.maxHeight) << kind;
    // Facing the parent's +Z (world +X at yaw 90, its right side toward −Z): the face is in
    // front of the head's centre and the left hand on the left.
    Transform* head = h.animator->GetBoneTransform(HumanBone::Head);
    // The head mesh's box reaches more than 0.1 m from the bone toward the front but less than 0.1
    // m toward the back, which tells the face side from the back of the head.
    const Bounds face = RendererOn(*h.animator, HumanBone::Head)->mesh->bounds.Transformed(head->localToWorld());
    EXPECT_GT(face.max.x - head->position().x, 0.1f) << kind;
    EXPECT_LT(head->position().x - face.min.x, 0.1f) << kind;
    // At yaw 90 the character's left is world +Z, so swapped or mirrored arms would fail here.
    EXPECT_GT(h.animator->GetBoneTransform(HumanBone::LeftHand)->position().z, at.z + 0.1f) << kind;
    EXPECT_LT(h.animator->GetBoneTransform(HumanBone::RightHand)->position().z, at.z - 0.1f) << kind;
  }
}

// Knees only bend backwards and elbows only forwards, in every clip a character plays: the
// lower bone's direction seen from the upper bone never points the wrong way.
TEST(HumanoidModel, LimbsBendOnlyTheWayTheirJointsDo) {
  struct Case {
    CharacterKind kind;
    const char* state;
    const char* flag;  // bool parameter set while playing, or nullptr
  };
  const Case cases[] = {
      {CharacterKind::Pedestrian, "Locomotion", nullptr}, {CharacterKind::Player, "Run", "sprint"},
      {CharacterKind::Police, "Crouch", "crouch"},        {CharacterKind::Enemy, "Aim", "aiming"},
      {CharacterKind::Pedestrian, "Fall", "Falling"},     {CharacterKind::Zombie, "Locomotion", nullptr},
  };
  const HumanBone knees[][2] = {{HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg},
                                {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg}};
  const HumanBone elbows[][2] = {{HumanBone::LeftUpperArm, HumanBone::LeftLowerArm},
                                 {HumanBone::RightUpperArm, HumanBone::RightLowerArm}};
  // Takes a point 0.2 m down the lower bone and expresses its offset from the joint in the upper
  // bone's frame, so the character's heading and the upper limb's swing cancel out. A straight
  // limb gives 0, and a knee bent back by 30° gives -0.2 × sin 30° = -0.1.
  auto bendForward = [](Animator& a, HumanBone upper, HumanBone lower) {
    Transform* u = a.GetBoneTransform(upper);
    Transform* l = a.GetBoneTransform(lower);
    const Vec3 end = l->TransformPoint(Vec3(0.0f, -0.2f, 0.0f));
    return (glm::inverse(u->rotation()) * (end - l->position())).z;  // + forward of the upper bone
  };
  for (const Case& k : cases) {
    AnimScene s;
    // The look has no bearing on the joints, so the default one serves for all kinds.
    VisibleHumanoid h = AddVisibleHumanoid(s.scene, *Root(s.scene, Vec3(0.0f), 30.0f), k.kind, HumanoidLook{});
    Animator& a = *h.animator;
    a.SetFloat("vertical", 1.0f);
    if (k.flag) a.SetBool(k.flag, true);
    a.Play(k.state, kBaseLayer);
    for (int f = 0; f < 90; ++f) {
      // Punches on the fight layer in turn, over the base layer's motion.
      a.SetFloat("punchRandom", static_cast<float>((f / 18) % 5));
      // True for a single frame in 18: at frames 0, 18, 36, 54 and 72, where punchRandom is 0, 1,
      // 2, 3 and 4, so each value is offered once in the 90 frames.
      a.SetBool("punch", f % 18 == 0);
      s.Frames(1);
      // The margin of 0.01 on a 0.2 m offset lets a nearly straight limb pass the wrong way by
      // about 3°.
      for (const auto& j : knees) EXPECT_LT(bendForward(a, j[0], j[1]), 0.01f) << k.state << " knee f" << f;
      for (const auto& j : elbows) EXPECT_GT(bendForward(a, j[0], j[1]), -0.01f) << k.state << " elbow f" << f;
    }
  }
}

}  // namespace
}  // namespace zn
