/*
 * Checks a rag-doll that shares its skeleton with an Animator, and the handover of the bones
 * between the two. Until GoLimp the bodies are inactive and the clips pose the bones; afterwards
 * the Animator is off and the bones follow the simulated bodies, until Reset gives them back. The
 * tests read bones, bodies and joints on both sides of each switch.
 */
#include <gtest/gtest.h>

#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidSkeleton.h"
#include "engine/anim/RagdollRig.h"
#include "engine/physics/Physics.h"
#include "tests/anim/AnimFixture.h"

namespace zn {
namespace {

struct RagdollScene {
  testing::AnimScene s;
  PhysicsWorld world{s.scene};
  GameObject* model;
  Animator* anim;
  RagdollRig* rig;
  // One set of proportions builds both the skeleton and the rig, so the bodies match the bones
  // they drive.
  HumanoidProportions p;

  RagdollScene() {
    GameObject* ground = s.scene.CreateObject("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vec3(100, 1, 100));
    model = s.scene.CreateObject("Model");
    HumanoidSkeleton::Build(s.scene, model->transform(), p);
    anim = model->AddComponent<Animator>(HumanController());
    anim->SetController(HumanController());
    rig = model->AddComponent<RagdollRig>();
    rig->Build(p, 12);
  }
  Vec3 BodyPos(HumanBone b) const {
    for (auto& part : rig->parts())
      if (part.bone == b) return part.body->transform().position();
    return Vec3(0.0f);
  }
};

// Angle in degrees between a child's limb axis and its parent's, minus the rest angle.
float SwingFromRest(const Transform& child, const Transform& parent, Quat restRelative) {
  // The child's rotation in the parent's frame. Comparing only where it sends the up axis leaves
  // out twist: from an identity rest, 40° about up gives 0 and a 20° tip gives 20.
  Quat rel = glm::inverse(parent.rotation()) * child.rotation();
  return Angle(rel * kUp, restRelative * kUp);
}

TEST(RagdollRig, StaysOutOfThePhysicsUntilDeathThenFallsAndLiesStill) {
  RagdollScene r;
  r.anim->SetFloat("vertical", 1.0f);
  r.s.Seconds(1.0f);
  // Animated: the rag-doll root is inactive, the bones follow the clips.
  ASSERT_NE(r.rig->root(), nullptr);
  EXPECT_FALSE(r.rig->root()->activeSelf());
  EXPECT_EQ(r.world.bodyCount(), 0);
  const float standingHips = r.rig->pelvis()->position().y;
  EXPECT_GT(standingHips, 0.8f);

  r.rig->GoLimp(Vec3(0, 0, 1.5f));
  // Left on, the Animator would write the same bones that the bodies now drive.
  EXPECT_FALSE(r.anim->enabled());
  EXPECT_EQ(r.world.bodyCount(), 11);
  // Time to fall and settle; the speed and height bounds below do not hold in mid-fall.
  r.s.Seconds(5.0f);
  // Lying: the pelvis is low and nothing went through the floor or flew off.
  EXPECT_LT(r.rig->pelvis()->position().y, 0.35f);
  for (auto& part : r.rig->parts()) {
    Vec3 pos = part.body->transform().position();
    EXPECT_GT(pos.y, -0.05f) << HumanBoneName(part.bone);
    EXPECT_LT(Distance(pos, r.rig->pelvis()->position()), 1.2f) << HumanBoneName(part.bone);
    EXPECT_LT(glm::length(part.rigidbody->velocity()), 0.3f) << HumanBoneName(part.bone) << " still moving";
    EXPECT_TRUE(IsFinite(pos));
    // The bone sits on its body.
    EXPECT_LT(Distance(r.anim->GetBoneTransform(part.bone)->position(), pos), 1e-4f);
  }
  // Joints held within their limits (a few degrees of solver give).
  const RagdollLimits& lim = r.rig->limits();
  for (auto& part : r.rig->parts()) {
    if (!part.joint) continue;
    // Whatever is not a hinge is cast to CharacterJoint below without a check, so a third kind of
    // joint in the rig would need its own branch here.
    if (auto* hinge = dynamic_cast<HingeJoint*>(part.joint)) {
      EXPECT_GE(hinge->angle(), hinge->minLimit() - 8.0f) << HumanBoneName(part.bone);
      EXPECT_LE(hinge->angle(), hinge->maxLimit() + 8.0f) << HumanBoneName(part.bone);
      continue;
    }
    auto* cone = static_cast<CharacterJoint*>(part.joint);
    Transform* child = &part.body->transform();
    Transform* parent = nullptr;
    for (auto& q : r.rig->parts())
      if (q.bone == part.parent) parent = &q.body->transform();
    // Parts name their parent by bone, hence the search. The test stops if none matches, because
    // the pointer is dereferenced next.
    ASSERT_NE(parent, nullptr);
    // Rest relative rotation of these bones is identity in this rig.
    EXPECT_LE(SwingFromRest(*child, *parent, kIdentity), cone->swing1Limit() + 10.0f) << HumanBoneName(part.bone);
  }
  (void)lim;
}

TEST(RagdollRig, ResetRestoresThePoseForReuse) {
  RagdollScene r;
  std::vector<std::pair<Vec3, Quat>> rest;
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = r.anim->GetBoneTransform(static_cast<HumanBone>(b));
    // Taken before the first frame, so this is the built pose and not one from a clip. The index
    // is the bone number, and entry 0 serves below as the pelvis.
    rest.push_back({t->localPosition(), t->localRotation()});
  }
  r.s.Frames(2);
  r.rig->GoLimp();
  r.s.Seconds(2.0f);
  EXPECT_GT(Distance(r.rig->pelvis()->localPosition(), rest[0].first), 0.3f);
  r.rig->Reset();
  EXPECT_FALSE(r.rig->limp());
  EXPECT_TRUE(r.anim->enabled());
  EXPECT_FALSE(r.rig->root()->activeSelf());
  // Compared before another frame runs, because the re-enabled Animator would pose the bones
  // again.
  for (int b = 0; b < kHumanBoneCount; ++b) {
    Transform* t = r.anim->GetBoneTransform(static_cast<HumanBone>(b));
    EXPECT_LT(Distance(t->localPosition(), rest[static_cast<size_t>(b)].first), 1e-5f);
    EXPECT_LT(Angle(t->localRotation(), rest[static_cast<size_t>(b)].second), 0.01f);
  }
  r.s.Frames(2);
  EXPECT_EQ(r.world.bodyCount(), 0);
  // And it can die again.
  r.rig->GoLimp();
  r.s.Seconds(3.0f);
  EXPECT_LT(r.rig->pelvis()->position().y, 0.35f);
}

}  // namespace
}  // namespace zn
