/*
 * Builds a demo scene in which six characters exercise the animator: walking, running, crouching,
 * aiming, punching and falling as a rag doll. BuildAnimTestScene sets up the light, ground and
 * characters once; after that small components drive the motion from their callbacks. CircleWalk
 * sits on the model's parent, so it carries the whole character, while the aiming, punching and
 * falling components sit on the model. They reach the animator, rig and props through weak handles
 * and do nothing once a needed one is gone.
 */
#include "demos/AnimTestScene.h"

#include <cmath>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/anim/RagdollRig.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace zn::content {
namespace {

constexpr int kRagdollLayer = 12;

/// Walks its object round a circle (counter-clockwise seen from above), facing the way it
/// goes, at the speed the gait's clip covers, and feeds the locomotion parameters.
class CircleWalk : public Component {
 public:
  Weak<Animator> anim;
  // World position. CircleWalk sets the position from it every frame, so the place the character
  // was created at does not matter.
  Vec3 centre{0.0f};
  // Must not be 0, since the angle step divides by it.
  float radius = 1.5f;
  float clipSpeed = 1.6f;  ///< m/s of the gait at "vertical" 1
  bool sprint = false;
  bool crouch = false;
  /// Seconds walking then seconds standing, repeated; 0 standing = always walking.
  float walkSeconds = 1.0f, standSeconds = 0.0f;

  void OnFrame() override {
    Animator* a = anim.get();
    if (!a) return;
    const float dt = time().deltaTime;
    clock_ += dt;
    const float cycle = walkSeconds + standSeconds;
    // With 3 s walking and 2 s standing the cycle is 5 s: at clock 4 the character stands, at
    // clock 7 the remainder is 2 and it walks. A standSeconds of 0 skips the remainder test.
    const bool walking = standSeconds <= 0.0f || std::fmod(clock_, cycle) < walkSeconds;
    a->SetBool("sprint", sprint);
    a->SetBool("crouch", crouch);
    // The value eases toward its goal with a damping time of 0.15 s, so starts and stops blend.
    a->SetFloat("vertical", walking ? 1.0f : 0.0f, 0.15f, dt);
    // Uses the eased value, not the goal, so the ground covered follows the blend and the feet
    // don't slide. Distance over radius gives the angle: the runner turns 4.5 / 2.2, about 2.05
    // radians per second, or one round in about 3.1 s.
    angle_ += a->GetFloat("vertical") * clipSpeed * dt / radius;
    const Vec3 at = centre + Vec3(std::cos(angle_), 0.0f, std::sin(angle_)) * radius;
    // The direction of travel, at right angles to the radius: at angle 0 the object is on the +X
    // side and faces +Z.
    const Vec3 heading(-std::sin(angle_), 0.0f, std::cos(angle_));
    transform().SetPositionAndRotation(at, LookRotation(heading));
  }
  // Sets the place on the circle, in radians from +X; the object moves there at its next frame.
  void SetAngle(float radians) { angle_ = radians; }

 private:
  float clock_ = 0.0f;
  float angle_ = 0.0f;
};

/// Moves its object along a slow figure in front of the aiming character (about ±50° of its
/// facing, head height ± 0.45 m).
class Wander : public Component {
 public:
  Vec3 centre{0.0f};
  // The position depends on the time alone, so no error builds up. The three rates differ, and the
  // whole figure repeats only after about 63 s.
  void OnFrame() override {
    const float t = static_cast<float>(time().time);
    transform().SetPosition(centre + Vec3(0.3f * std::cos(0.9f * t), 0.45f * std::sin(1.4f * t), 1.7f * std::sin(0.6f * t)));
  }
};

/// Aims a held rifle at a target: an aim pivot at the right shoulder turns toward it, the
/// rifle sits under the pivot, both hands hold its grips and the head and chest follow.
/// Lives on the model object, where the animator's callbacks arrive.
class AimAtTarget : public Component {
 public:
  Weak<Animator> anim;
  Weak<GameObject> pivot, grip, foreGrip, target;

  // Moves the pivot to the shoulder and turns it toward the target. The rifle and its grips are
  // below the pivot and move along, and OnIK then reads the grips' positions.
  void OnRootMotion() override {
    Animator* a = anim.get();
    GameObject* p = pivot.get();
    GameObject* t = target.get();
    if (!a || !p || !t) return;
    Transform* shoulder = a->GetBoneTransform(HumanBone::RightUpperArm);
    if (!shoulder) return;
    p->transform().SetPosition(shoulder->position());
    const Vec3 look = t->transform().position() - shoulder->position();
    // A target almost on the shoulder gives no usable direction, so the last rotation is kept.
    // Otherwise the pivot turns by a share of what is left, a quarter per frame at 60 frames per
    // second, and so trails the target slightly.
    if (glm::length(look) > 1e-3f)
      p->transform().SetRotation(Lerp(p->transform().rotation(), LookRotation(look), time().deltaTime * 15.0f));
  }

  void OnIK(int) override {
    Animator* a = anim.get();
    if (!a || !target || !grip || !foreGrip) return;
    a->SetLookAtPosition(target->transform().position());
    a->SetLookAtWeight(1.0f, 0.4f, 1.0f, 1.0f, 1.0f);
    // The right hand takes the handle and the left the fore-end. Full weights make the hands
    // follow the rifle rather than the clip.
    const std::pair<AvatarIKGoal, Transform*> hands[] = {{AvatarIKGoal::RightHand, &grip->transform()},
                                                          {AvatarIKGoal::LeftHand, &foreGrip->transform()}};
    for (const auto& [goal, at] : hands) {
      a->SetIKPosition(goal, at->position());
      a->SetIKRotation(goal, at->rotation());
      a->SetIKPositionWeight(goal, 1.0f);
      a->SetIKRotationWeight(goal, 1.0f);
    }
  }
};

/// Throws the five punches in turn with a short pause between them.
class PunchInTurn : public Component {
 public:
  Weak<Animator> anim;
  // Uses the fight layer's state as its signal: "Empty" with no transition means the last punch is
  // over.
  void OnFrame() override {
    Animator* a = anim.get();
    if (!a) return;
    const bool idle = a->GetCurrentStateInfo(kFightLayer).IsName("Empty") && !a->IsInTransition(kFightLayer);
    if (!idle) {
      punching_ = true;
      // The request is dropped as soon as the punch is under way, so it doesn't set off another by
      // itself.
      a->SetBool("punch", false);
      return;
    }
    // True only on the first idle frame after a punch, so the index moves on once per punch; after
    // 4 it returns to 0.
    if (punching_) {
      punching_ = false;
      next_ = (next_ + 1) % 5;
      pause_ = 0.2f;
    }
    pause_ -= time().deltaTime;
    if (pause_ <= 0.0f) {
      // The punch is chosen before it is requested, so the transition finds the right number. Both
      // are set again each frame until the layer leaves "Empty".
      a->SetFloat("punchRandom", static_cast<float>(next_));
      a->SetBool("punch", true);
    }
  }

 private:
  bool punching_ = false;
  int next_ = 0;
  float pause_ = 0.3f;
};

/// Stands, then drops as a rag doll with a push, lies a while and stands up again.
class CollapseAndRise : public Component {
 public:
  Weak<RagdollRig> rig;
  float standSeconds = 1.0f, lieSeconds = 6.0f;
  // In the character's own space: +Z is forward.
  Vec3 push{0.0f, 0.0f, 1.2f};
  void OnFrame() override {
    RagdollRig* r = rig.get();
    if (!r) return;
    // The clock runs on through the fall, so lying is timed from standSeconds: with 1 and 6 the
    // body drops at 1 s and stands up at 7 s, when the clock starts again from 0.
    clock_ += time().deltaTime;
    if (!r->limp() && clock_ >= standSeconds) {
      // Turned into world space, so the push keeps its direction relative to the body whatever way
      // the character faces.
      r->GoLimp(transform().rotation() * push);
    } else if (r->limp() && clock_ >= standSeconds + lieSeconds) {
      r->Reset();
      clock_ = 0.0f;
    }
  }

 private:
  float clock_ = 0.0f;
};

// Creates a coloured mesh object. `at` is relative to `parent`, or a world position without one.
// No collider is added, so these objects are only seen.
GameObject* Place(Scene& scene, const char* name, MeshHandle mesh, Vec4 color, Vec3 at, Transform* parent = nullptr) {
  GameObject* o = scene.CreateObject(name, parent);
  o->transform().SetLocalPosition(at);
  o->AddComponent<MeshRenderer>(std::move(mesh), MakeMaterial(color));
  return o;
}

/// A character root facing `yaw` degrees at `at` with a visible humanoid below it.
VisibleHumanoid Character(Scene& scene, const char* name, Vec3 at, float yaw, CharacterKind kind, HumanoidLook look) {
  // Yaw 0 faces +Z, 90 faces +X and 180 faces back toward the camera.
  GameObject* root = scene.CreateObject(name);
  root->transform().SetPositionAndRotation(at, Euler(0.0f, yaw, 0.0f));
  return AddVisibleHumanoid(scene, *root, kind, look);
}

HumanoidLook Look(Vec4 shirt, Vec4 trousers, Vec4 skin = Vec4(0.86f, 0.66f, 0.52f, 1.0f)) {
  HumanoidLook l;
  l.shirt = shirt;
  l.trousers = trousers;
  l.skin = skin;
  return l;
}

}  // namespace

void BuildAnimTestScene(Scene& scene) {
  // The scene is also built without a renderer; only these settings are then left out.
  if (Renderer* r = scene.Service<Renderer>()) {
    RenderSettings& s = r->settings();
    s.ambientColor = Vec3(0.4f, 0.43f, 0.5f);
    s.fog = RenderSettings::Fog::Linear;
    s.fogColor = Vec3(0.7f, 0.77f, 0.86f);
    // The horizon has the fog's colour, so distant ground fades into the sky without an edge.
    s.skyHorizonColor = s.fogColor;
    s.fogStart = 30.0f;
    s.fogEnd = 120.0f;
  }
  scene.BeginBatch();

  GameObject* cam = scene.CreateObject("Main Camera");
  cam->transform().SetPosition(Vec3(0.0f, 2.7f, -5.6f));
  cam->transform().LookAt(Vec3(0.0f, 0.9f, 2.2f));
  cam->AddComponent<Camera>()->fieldOfView = 55.0f;

  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->color = Vec3(1.0f, 0.95f, 0.86f);
  light->intensity = 1.05f;
  light->shadows = true;
  light->shadowStrength = 0.7f;

  Place(scene, "Ground", meshgen::Plane(80.0f, 80.0f), Vec4(0.45f, 0.52f, 0.4f, 1.0f), Vec3(0.0f));
  GameObject* floor = scene.CreateObject("Ground Collider");
  // The box is 1 m high and centred at -0.5, so its top is at y = 0, level with the visible plane,
  // which has no collider of its own.
  floor->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor->AddComponent<BoxCollider>(Vec3(80.0f, 1.0f, 80.0f));

  // Back row: walking and running round circles.
  {
    VisibleHumanoid h = Character(scene, "Walker", Vec3(0.0f), 0.0f, CharacterKind::Pedestrian,
                                  Look(Vec4(0.25f, 0.55f, 0.3f, 1), Vec4(0.3f, 0.27f, 0.22f, 1)));
    // Added to the model's parent rather than the model, so root and model move together.
    auto* walk = h.model->transform().parent()->gameObject().AddComponent<CircleWalk>();
    walk->anim = h.animator;
    walk->centre = Vec3(-3.2f, 0.0f, 5.0f);
    walk->radius = 1.6f;
  }
  {
    VisibleHumanoid h = Character(scene, "Runner", Vec3(0.0f), 0.0f, CharacterKind::Player, HumanoidLook::For(CharacterKind::Player));
    auto* run = h.model->transform().parent()->gameObject().AddComponent<CircleWalk>();
    run->anim = h.animator;
    run->centre = Vec3(3.2f, 0.0f, 5.5f);
    run->radius = 2.2f;
    // Must fit the sprint clip's own pace, or the feet would slide.
    run->clipSpeed = 4.5f;
    run->sprint = true;
    run->SetAngle(kPi);
  }
  // Front row, left to right: crouching, aiming, punching, rag doll.
  {
    VisibleHumanoid h = Character(scene, "Croucher", Vec3(0.0f), 0.0f, CharacterKind::Police, HumanoidLook::For(CharacterKind::Police));
    auto* creep = h.model->transform().parent()->gameObject().AddComponent<CircleWalk>();
    creep->anim = h.animator;
    creep->centre = Vec3(-4.2f, 0.0f, 1.2f);
    creep->radius = 0.9f;
    creep->clipSpeed = 1.0f;
    creep->crouch = true;
    // The pauses also show the blend between creeping and crouching still.
    creep->walkSeconds = 3.0f;
    creep->standSeconds = 2.0f;
    // Starts on the side of the circle nearest the camera, at z = 1.2 - 0.9 = 0.3.
    creep->SetAngle(-0.5f * kPi);
  }
  {
    VisibleHumanoid h = Character(scene, "Aimer", Vec3(-1.3f, 0.0f, 0.6f), 90.0f, CharacterKind::Enemy,
                                  HumanoidLook::For(CharacterKind::Enemy));
    GameObject* root = &h.model->transform().parent()->gameObject();
    h.animator->SetBool("aiming", true);
    // Its position needs no setting here, as AimAtTarget puts it on the shoulder.
    GameObject* pivot = scene.CreateObject("aim pivot", &root->transform());
    // The rifle in the pivot's space: the pivot is the right shoulder, +Z toward the target.
    const Vec4 gunMetal(0.12f, 0.12f, 0.13f, 1.0f), wood(0.42f, 0.27f, 0.14f, 1.0f);
    GameObject* rifle = Place(scene, "Rifle", meshgen::Box(Vec3(0.05f, 0.07f, 0.62f)), gunMetal, Vec3(-0.1f, -0.09f, 0.38f),
                              &pivot->transform());
    // The cylinder's length runs along Y, so a 90° turn about X lays it along the rifle. It
    // reaches from 0.30 to 0.60, starting just inside the body, which ends at 0.31.
    Place(scene, "Barrel", meshgen::Cylinder(0.012f, 0.3f, 6), gunMetal, Vec3(0.0f, 0.01f, 0.45f), &rifle->transform())
        ->transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    Place(scene, "Stock", meshgen::Box(Vec3(0.045f, 0.11f, 0.2f)), wood, Vec3(0.0f, -0.03f, -0.3f), &rifle->transform());
    Place(scene, "Handle", meshgen::Box(Vec3(0.035f, 0.11f, 0.045f)), wood, Vec3(0.0f, -0.08f, -0.17f), &rifle->transform())
        ->transform().SetLocalRotation(Euler(-15.0f, 0.0f, 0.0f));
    Place(scene, "Magazine", meshgen::Box(Vec3(0.03f, 0.12f, 0.06f)), gunMetal, Vec3(0.0f, -0.09f, 0.02f), &rifle->transform());
    // Wrist positions of the two hands, the fingers reaching down round the handle and the fore-end.
    GameObject* grip = scene.CreateObject("Grip", &rifle->transform());
    grip->transform().SetLocalPosition(Vec3(0.03f, 0.03f, -0.2f));
    GameObject* fore = scene.CreateObject("ForeGrip", &rifle->transform());
    fore->transform().SetLocalPosition(Vec3(-0.045f, -0.04f, 0.13f));
    fore->transform().SetLocalRotation(Euler(0.0f, 0.0f, 75.0f));

    GameObject* marker = Place(scene, "Aim Marker", meshgen::Sphere(0.09f, 10, 6), Vec4(1.0f, 0.85f, 0.1f, 1.0f), Vec3(0.0f));
    marker->GetComponent<MeshRenderer>()->material->emissive = Vec3(0.6f, 0.45f, 0.0f);
    // The centre is 1.6 m in front of the aimer, who faces +X, so a swing of 1.7 m along Z is
    // about 47° to either side.
    marker->AddComponent<Wander>()->centre = Vec3(0.3f, 1.45f, 0.6f);

    auto* aim = h.model->AddComponent<AimAtTarget>();
    aim->anim = h.animator;
    aim->pivot = pivot;
    aim->grip = grip;
    aim->foreGrip = fore;
    aim->target = marker;
  }
  {
    VisibleHumanoid h = Character(scene, "Puncher", Vec3(1.6f, 0.0f, 0.4f), 90.0f, CharacterKind::Pedestrian,
                                  Look(Vec4(0.85f, 0.85f, 0.82f, 1), Vec4(0.2f, 0.3f, 0.55f, 1), Vec4(0.55f, 0.38f, 0.26f, 1)));
    h.model->AddComponent<PunchInTurn>()->anim = h.animator;
    // The near side of the bag is at x = 2.33 - 0.2 = 2.13, about 0.53 m in front of the puncher
    // at 1.6.
    GameObject* bag = Place(scene, "Punching Bag", meshgen::Cylinder(0.2f, 0.9f, 10), Vec4(0.55f, 0.15f, 0.12f, 1.0f),
                            Vec3(2.33f, 1.05f, 0.4f));
    // The rope's middle is 0.95 above the bag's, so its lower end, at 0.45, meets the bag's top.
    Place(scene, "Bag Rope", meshgen::Cylinder(0.015f, 1.0f, 4), Vec4(0.3f, 0.3f, 0.3f, 1.0f), Vec3(0.0f, 0.95f, 0.0f),
          &bag->transform());
  }
  {
    VisibleHumanoid h = Character(scene, "Faller", Vec3(4.5f, 0.0f, 1.0f), 180.0f, CharacterKind::Pedestrian,
                                  Look(Vec4(0.6f, 0.3f, 0.6f, 1), Vec4(0.22f, 0.22f, 0.25f, 1)));
    auto* rig = h.model->AddComponent<RagdollRig>();
    // Built with the proportions of the same kind as the character, so the rag doll fits the
    // visible body.
    rig->Build(HumanoidProportions::For(CharacterKind::Pedestrian), kRagdollLayer);
    auto* fall = h.model->AddComponent<CollapseAndRise>();
    fall->rig = rig;
    // Pushed backwards, away from the camera it faces.
    fall->push = Vec3(0.0f, 0.0f, -1.5f);
  }
  scene.EndBatch();
}

}  // namespace zn::content
