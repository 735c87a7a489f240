/*
 * Builds a nine-bone figure from simple colliders and joints, then checks that it hangs still
 * while kinematic, collapses once dynamic, comes to rest and stays joined when dragged.
 * BuildRagdoll makes each bone as a child object with its own body, then joins it to its parent's
 * body. The bones are known by their index in the returned vector, which the builder and the test
 * both rely on. The stages of the test build on one another: the resting positions recorded after
 * the fall are the baseline for the checks that follow.
 */
#include <vector>

#include "tests/physics/PhysicsFixture.h"

namespace zn::testing {
namespace {

class RagdollTest : public PhysicsTest {
 protected:
  // Raw pointers to one bone's object, body and joint. The pelvis is the root and is never passed
  // to Connect as a child, so its joint stays null.
  struct Part {
    GameObject* object;
    Rigidbody* body;
    Joint* joint;
    Vec3 anchorLocal;  // joint anchor in the part's local space
  };
  static constexpr int kRagdollLayer = 12;

  // A bone object under parent at a local offset, with a collider and a body.
  Part Bone(const char* name, GameObject* parent, Vec3 local, Collider* (*shape)(GameObject*), float mass) {
    // With no parent the local offset is the world position, which is how the pelvis lands at the
    // requested spot.
    GameObject* o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetLocalPosition(local);
    o->SetLayer(kRagdollLayer);
    shape(o);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetKinematic(true);  // animated until it goes limp
    return Part{o, rb, nullptr, Vec3(0.0f)};
  }
  // Ties child to parent through a joint already on the child. The anchor is in the child's space,
  // so a zero anchor puts the pivot at the child's own origin.
  Part& Connect(Part& child, Part& parent, Joint* j, Vec3 anchor) {
    j->SetConnectedBody(parent.body);
    j->SetAnchor(anchor);
    child.joint = j;
    child.anchorLocal = anchor;
    return child;
  }
  // Index order is 0 pelvis, 1 chest, 2 head, 3 and 4 thighs, 5 and 6 shins, 7 and 8 arms. Parents
  // must be pushed before their children, because a child looks its parent up by index. The masses
  // add up to 58.
  std::vector<Part> BuildRagdoll(Vec3 at) {
    std::vector<Part> p;
    auto pelvisShape = [](GameObject* o) -> Collider* { return o->AddComponent<BoxCollider>(Vec3(0.35f, 0.25f, 0.2f)); };
    auto chestShape = [](GameObject* o) -> Collider* { return o->AddComponent<BoxCollider>(Vec3(0.4f, 0.45f, 0.22f)); };
    auto headShape = [](GameObject* o) -> Collider* { return o->AddComponent<SphereCollider>(0.12f); };
    auto limbShape = [](GameObject* o) -> Collider* {
      auto* c = o->AddComponent<CapsuleCollider>(0.07f, 0.42f);
      c->SetCenter(Vec3(0.0f, -0.21f, 0.0f));  // hangs below its joint
      return c;
    };
    p.push_back(Bone("Pelvis", nullptr, at, pelvisShape, 12.0f));
    GameObject* pelvis = p[0].object;
    p.push_back(Bone("Chest", pelvis, Vec3(0.0f, 0.35f, 0.0f), chestShape, 15.0f));
    p.push_back(Bone("Head", p[1].object, Vec3(0.0f, 0.35f, 0.0f), headShape, 5.0f));
    p.push_back(Bone("ThighL", pelvis, Vec3(-0.1f, -0.13f, 0.0f), limbShape, 6.0f));
    p.push_back(Bone("ThighR", pelvis, Vec3(0.1f, -0.13f, 0.0f), limbShape, 6.0f));
    p.push_back(Bone("ShinL", p[3].object, Vec3(0.0f, -0.44f, 0.0f), limbShape, 4.0f));
    p.push_back(Bone("ShinR", p[4].object, Vec3(0.0f, -0.44f, 0.0f), limbShape, 4.0f));
    p.push_back(Bone("ArmL", p[1].object, Vec3(-0.28f, 0.18f, 0.0f), limbShape, 3.0f));
    p.push_back(Bone("ArmR", p[1].object, Vec3(0.28f, 0.18f, 0.0f), limbShape, 3.0f));
    auto cone = [](Part& part, float swing) {
      auto* j = part.object->AddComponent<CharacterJoint>();
      j->SetAxis(Vec3(0.0f, 1.0f, 0.0f));
      j->SetTwistLimits(-20.0f, 20.0f);
      j->SetSwingLimits(swing, swing);
      return j;
    };
    // The chest sits 0.35 above the pelvis, so an anchor at -0.2 puts the pivot 0.15 above the
    // pelvis centre, close to where the two boxes meet at 0.125.
    Connect(p[1], p[0], cone(p[1], 30.0f), Vec3(0.0f, -0.2f, 0.0f));
    Connect(p[2], p[1], cone(p[2], 40.0f), Vec3(0.0f, -0.1f, 0.0f));
    Connect(p[3], p[0], cone(p[3], 60.0f), Vec3(0.0f));
    Connect(p[4], p[0], cone(p[4], 60.0f), Vec3(0.0f));
    // Each shin hangs from the thigh two places earlier: 5 from 3 and 6 from 4. A hinge lets the
    // knee bend about x alone.
    for (int i : {5, 6}) {
      auto* knee = p[i].object->AddComponent<HingeJoint>();
      knee->SetAxis(Vec3(1.0f, 0.0f, 0.0f));
      knee->SetLimits(0.0f, 120.0f);
      Connect(p[i], p[i - 2], knee, Vec3(0.0f));
    }
    Connect(p[7], p[1], cone(p[7], 80.0f), Vec3(0.0f));
    Connect(p[8], p[1], cone(p[8], 80.0f), Vec3(0.0f));
    return p;
  }
};

TEST_F(RagdollTest, FallsLimpAndSettlesOnTheGroundInOnePiece) {
  Ground();
  std::vector<Part> parts = BuildRagdoll(Vec3(0.0f, 1.5f, 0.0f));
  // Animated (kinematic): hangs in the air.
  Steps(25);
  EXPECT_NEAR(parts[0].object->transform().position().y, 1.5f, 1e-4f);
  // Gone limp: every bone dynamic; a push at the chest tips it over.
  for (Part& p : parts) p.body->SetKinematic(false);
  // 40 on the 15 kg chest would be about 2.7 m/s by itself; the joints spread it over the other
  // bones.
  parts[1].body->AddForce(Vec3(0.0f, 0.0f, 40.0f), ForceMode::Impulse);
  Steps(300);
  std::vector<Vec3> settled;
  for (Part& p : parts) {
    Vec3 pos = p.object->transform().position();
    // A limb's position is its joint end, not its middle, because its capsule is offset from the
    // origin.
    EXPECT_GT(pos.y, 0.0f) << p.object->name() << " sank into the ground";
    EXPECT_LT(pos.y, 0.6f) << p.object->name() << " is still up";
    settled.push_back(pos);
  }
  Steps(100);  // and lies still
  for (size_t i = 0; i < parts.size(); ++i)
    EXPECT_LT(glm::length(parts[i].object->transform().position() - settled[i]), 0.02f)
        << parts[i].object->name();
  // Bones stay where their joints hold them: head near the chest, shins below the thighs.
  EXPECT_LT(Distance(parts[2].object->transform().position(), parts[1].object->transform().position()), 0.45f);
  EXPECT_LT(Distance(parts[5].object->transform().position(), parts[3].object->transform().position()), 0.5f);
  // The pivot is 0.15 from the pelvis and 0.2 from the chest, so bending alone cannot take them
  // past 0.35; the remaining 0.1 is allowance for stretch.
  EXPECT_LT(Distance(parts[1].object->transform().position(), parts[0].object->transform().position()), 0.45f);
  // Yanking the pelvis up drags the rest along: the joints hold.
  for (int i = 0; i < 15; ++i) {
    // Set again before each step, since gravity and the trailing bones slow the pelvis down. 15
    // steps at 4 m/s lift it by about 1.2 m at most.
    parts[0].body->SetVelocity(Vec3(0.0f, 4.0f, 0.0f));
    Steps(1);
  }
  Vec3 pelvis = parts[0].object->transform().position();
  EXPECT_GT(pelvis.y, 0.7f);
  for (size_t i = 1; i < parts.size(); ++i) {
    EXPECT_GT(parts[i].object->transform().position().y, settled[i].y + 0.2f) << parts[i].object->name();
    EXPECT_LT(Distance(parts[i].object->transform().position(), pelvis), 1.0f) << parts[i].object->name();
  }
  // The cast relies on index 5 being a shin, whose joint was made as a HingeJoint.
  float knee = static_cast<HingeJoint*>(parts[5].joint)->angle();
  // The knee's limits are 0 to 120 degrees; the solver is allowed 15 below and 5 above.
  EXPECT_GE(knee, -15.0f);
  EXPECT_LE(knee, 125.0f);
}

}  // namespace
}  // namespace zn::testing
