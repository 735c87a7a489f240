#pragma once
// A small shooting range: the game stage with the weapon table, an effect pool and targets.
#include <memory>
#include <vector>

#include "core/ObjectPooler.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/anim/HumanoidProportions.h"
#include "engine/anim/RagdollRig.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/GameFixture.h"
#include "weapons/Armoury.h"
#include "weapons/DataDir.h"
#include "weapons/HitDoors.h"
#include "weapons/WeaponData.h"

namespace Zarnet::testing {

// Ticks a non-player character each frame, as its AI does.
class AIDriver : public zn::Component {
 public:
  zn::Weak<StatesManager> states;
  void OnFrame() override {
    if (StatesManager* s = states.get()) s->AITick(time().deltaTime);
  }
};

/// A zombie-like brain with a head, or a plain one.
class TestBrain : public CombatBrain {
 public:
  bool zombie = false;
  float headHeight = 1.6f;
  zn::Weak<zn::GameObject> head;
  int deaths = 0, reactions = 0;
  bool IsZombie() const override { return zombie; }
  float HeadHeight() const override { return headHeight; }
  zn::GameObject* Head() override { return head.get(); }
  void AIDeath() override { ++deaths; }
  void Reaction(zn::Transform*) override { ++reactions; }
};

/// The weapon table the game ships, or a hand-made one.
inline std::shared_ptr<ResourcesManager> ShippedArmoury() {
  static WeaponTable table = LoadWeaponTable(DataDir());
  EXPECT_TRUE(table.ok()) << table.error;
  return MakeArmoury(table, nullptr);
}

inline std::shared_ptr<Weapon> TestWeapon(int id, WeaponType type) {
  auto w = std::make_shared<Weapon>();
  w->id = id;
  w->name = "test" + std::to_string(id);
  w->weaponType = type;
  w->recoilY.keys = {{0, 0}, {0.5f, 0.1f}, {1, 0}};
  w->recoilZ.keys = {{0, 0}, {0.5f, -0.05f}, {1, 0}};
  w->model.body = zn::Vec3(0.05f, 0.1f, 0.3f);
  w->model.barrelLength = 0.1f;
  w->model.barrelRadius = 0.01f;
  return w;
}

struct CombatStage : GameStage {
  zn::AnimationSystem animation{scene};
  ObjectPooler* pool = nullptr;
  zn::GameObject* pooled = nullptr;

  /// `weapons`: the player's armoury (null = the shipped table).
  /// `weapons`: the player's armoury (null = the shipped table); `body`: the player gets the
  /// humanoid rig (animator, hands, aim pivot).
  /// `framesPerSecond`: the virtual clock's frame rate.
  explicit CombatStage(std::shared_ptr<ResourcesManager> weapons = nullptr, bool body = false,
                       const std::function<void(zn::PrefsStore&)>& beforeStart = {}, int framesPerSecond = 50)
      : GameStage(beforeStart, {}, framesPerSecond) {
    player->r_manager = weapons ? weapons : ShippedArmoury();
    if (body) {
      scene.BeginBatch();
      zn::AddVisibleHumanoid(scene, player->gameObject(), zn::CharacterKind::Player,
                             zn::HumanoidLook::For(zn::CharacterKind::Player));
      scene.EndBatch();
    }
    for (const char* name : {"Blood", "Hit", "HeadShot"})
      scene.templates().Register(name, [](zn::GameObject& o) {
        auto* ps = o.AddComponent<zn::ParticleSystem>();
        ps->playOnStart = false;
        ps->loop = false;
      });
    scene.BeginBatch();
    zn::GameObject* mgr = scene.CreateObject("pool");
    pool = mgr->AddComponent<ObjectPooler>();
    pool->pools = {{"Blood", "Blood", 8}, {"Hit", "Hit", 8}, {"HeadShot", "HeadShot", 2}};
    pooled = scene.CreateObject("pooled", &mgr->transform());
    pool->poolTransform = pooled;
    scene.EndBatch();
  }

  /// Active pooled effects with this name (each spawn switches one on).
  int Active(const std::string& tag) const {
    int n = 0;
    for (zn::Transform* c : pooled->transform().children())
      if (c->gameObject().activeSelf() && c->gameObject().name().rfind(tag, 0) == 0) ++n;
    return n;
  }
  std::vector<zn::Vec3> ActivePositions(const std::string& tag) const {
    std::vector<zn::Vec3> out;
    for (zn::Transform* c : pooled->transform().children())
      if (c->gameObject().activeSelf() && c->gameObject().name().rfind(tag, 0) == 0) out.push_back(c->position());
    return out;
  }

  /// A standing non-player character at `at` (feet), facing −Z, with a brain.
  StatesManager* AddTarget(zn::Vec3 at, TestBrain** brainOut = nullptr, bool animated = false) {
    scene.BeginBatch();
    zn::GameObject* o = scene.CreateObject("target");
    o->SetLayer(kNpcLayer);
    o->transform().SetPositionAndRotation(at, zn::Euler(0, 180, 0));
    auto* rb = o->AddComponent<zn::Rigidbody>();
    rb->SetMass(70);
    o->AddComponent<zn::CapsuleCollider>(0.35f, 1.8f)->SetCenter({0, 0.9f, 0});
    if (animated) {
      zn::VisibleHumanoid h = zn::AddVisibleHumanoid(scene, *o, zn::CharacterKind::Pedestrian,
                                                     zn::HumanoidLook::For(zn::CharacterKind::Pedestrian));
      h.model->AddComponent<zn::RagdollRig>()->Build(zn::HumanoidProportions::For(zn::CharacterKind::Pedestrian),
                                                      kNpcRagdollLayer);
    }
    auto* brain = o->AddComponent<TestBrain>();
    zn::GameObject* head = scene.CreateObject("head", &o->transform());
    head->transform().SetLocalPosition({0, 1.7f, 0});
    brain->head = head;
    auto* sm = o->AddComponent<StatesManager>();
    sm->isAI = true;
    o->AddComponent<AIDriver>()->states = sm;
    scene.EndBatch();
    sm->Init();
    if (brainOut) *brainOut = brain;
    return sm;
  }

  /// Lets the start-up and the first equip finish.
  void Settle() { Frames(25); }
};

}  // namespace Zarnet::testing
