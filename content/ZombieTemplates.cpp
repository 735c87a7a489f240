#include "content/ZombieTemplates.h"

#include "character/MeleeFight.h"
#include "character/StatesManager.h"
#include "core/Layers.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterControllers.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "population/DestroyGameObject.h"
#include "population/ZombieAI.h"
#include "weapons/DataDir.h"
#include "weapons/WeaponData.h"
#include "world/MeatPosition.h"
#include "engine/core/Log.h"
#include "core/ResourcesManager.h"

namespace zn::content {

using namespace Zarnet;

namespace {

/// One kind of zombie: its body, its clothes (one look per alternative body) and its pace.
struct ZombieKind {
  const char* name;
  HumanoidProportions body;
  std::vector<HumanoidLook> looks;
  ControllerStats stats;
  int health;
  float zomDistance;  ///< reach of its blow, metres
};

HumanoidLook Look(Vec4 skin, Vec4 shirt, Vec4 trousers, Vec4 hair) {
  HumanoidLook l = HumanoidLook::For(CharacterKind::Zombie);
  l.skin = skin;
  l.shirt = shirt;
  l.trousers = trousers;
  l.hair = hair;
  return l;
}

std::vector<ZombieKind> Kinds() {
  HumanoidProportions base = HumanoidProportions::For(CharacterKind::Zombie);
  HumanoidProportions lean = base, heavy = base;
  lean.bulk = 0.85f;
  lean.upperLeg += 0.03f;
  lean.lowerLeg += 0.03f;
  heavy.bulk = 1.35f;
  heavy.shoulderWidth += 0.03f;
  const Vec4 grey(0.45f, 0.55f, 0.38f, 1), pale(0.62f, 0.66f, 0.55f, 1), rot(0.5f, 0.45f, 0.32f, 1);
  const Vec4 hair(0.2f, 0.2f, 0.17f, 1);
  // Reach: the runners' short jabs fall a little short of the walkers' 2 m, the brutes' long
  // arms a little beyond.
  // The mind asks for 0.2 of the move speed to walk and 0.6–0.8 to run: walkers shuffle at
  // about 1 m/s and run at 3–4 m/s, runners reach 4–5.6 m/s (the player sprints at 6),
  // brutes never pass 3.2 m/s.
  ControllerStats shamble{5.0f, 6.0f, 1.2f, 1.4f, 5.0f};
  ControllerStats sprint{7.0f, 8.0f, 2.0f, 2.2f, 8.0f};
  ControllerStats lumber{4.0f, 4.8f, 1.0f, 1.2f, 3.5f};
  return {
      // Shamblers in torn office and street clothes.
      {"Zombie_Walker", base,
       {Look(grey, Vec4(0.35f, 0.3f, 0.25f, 1), Vec4(0.25f, 0.22f, 0.2f, 1), hair),
        Look(pale, Vec4(0.55f, 0.56f, 0.6f, 1), Vec4(0.15f, 0.16f, 0.22f, 1), Vec4(0.3f, 0.22f, 0.12f, 1))},
       shamble, 100, 2.0f},
      // Lean runners in sports wear.
      {"Zombie_Runner", lean,
       {Look(pale, Vec4(0.7f, 0.18f, 0.14f, 1), Vec4(0.12f, 0.12f, 0.14f, 1), hair),
        Look(grey, Vec4(0.85f, 0.7f, 0.2f, 1), Vec4(0.2f, 0.25f, 0.45f, 1), Vec4(0.1f, 0.08f, 0.06f, 1))},
       sprint, 80, 1.8f},
      // Heavy workers in overalls: slow and hard to put down.
      {"Zombie_Brute", heavy,
       {Look(rot, Vec4(0.85f, 0.45f, 0.1f, 1), Vec4(0.2f, 0.3f, 0.5f, 1), hair),
        Look(grey, Vec4(0.25f, 0.4f, 0.25f, 1), Vec4(0.3f, 0.26f, 0.18f, 1), Vec4(0.15f, 0.15f, 0.15f, 1))},
       lumber, 160, 2.3f},
  };
}

// What zombies fight with: the weapon table's bare hands (id 0), shared by every zombie.
std::shared_ptr<ResourcesManager> ZombieHands() {
  constexpr int kHands = 0;
  auto hands = std::make_shared<ResourcesManager>();
  WeaponTable table = LoadWeaponTable(DataDir());
  for (const auto& w : table.weapons)
    if (w && w->id == kHands) hands->all_weapons.push_back(w);
  if (hands->all_weapons.empty())
    LogError("zombies: the weapon table has no bare hands (id 0)" + (table.error.empty() ? std::string() : ": " + table.error) +
             "; their blows do no harm");
  return hands;
}

void RegisterZombie(Scene& scene, const ZombieKind& kind, const std::shared_ptr<ResourcesManager>& hands) {
  scene.templates().Register(kind.name, [kind, hands](GameObject& root) {
    Scene& s = root.scene();
    root.SetTag("Zombie");
    root.SetLayer(kNpcLayer);
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(60.0f * kind.body.bulk);
    root.AddComponent<CapsuleCollider>(0.3f * kind.body.bulk, 1.8f)->SetCenter(Vec3(0, 0.9f, 0));
    auto* src = root.AddComponent<AudioSource>();
    src->spatialBlend = 1.0f;
    auto* sm = root.AddComponent<StatesManager>();
    sm->isAI = true;
    sm->stats = kind.stats;
    sm->maxHealth = kind.health;
    sm->r_manager = hands;
    sm->startWeaponID = 0;
    auto* agent = root.AddComponent<NavAgent>();
    agent->radius = 0.35f;
    agent->speed = kind.stats.sprintSpeed;
    agent->updatePosition = false;
    agent->updateRotation = false;
    agent->SetEnabled(false);  // placed on the mesh by the zombie's Init, where it spawns
    auto* dgo = root.AddComponent<DestroyGameObject>();
    dgo->human = true;
    auto* ai = root.AddComponent<ZombieAI>();
    if (auto* bank = s.Service<SoundBank>()) {
      sm->hitAudio = bank->Variants("zombie_groan_");
      sm->screamAudio = bank->Variants("zombie_scream_");
      if (ClipRef d = bank->Get("zombie_death")) {
        sm->deathAudio.push_back(d);
        ai->deathAudio.push_back(d);
      }
      if (ClipRef b = bank->Get("zombie_burn")) sm->flameAudio.push_back(b);
      ai->groanAudio = bank->Variants("zombie_groan_");
    }
    std::vector<GameObject*> models;
    for (size_t i = 0; i < kind.looks.size(); ++i) {
      VisibleHumanoid body = AddVisibleHumanoid(s, root, kind.body, kind.looks[i], ZombieController());
      body.model->SetName("Body" + std::to_string(i));
      MeleeFight::Equip(*body.animator, kind.body, kind.zomDistance);
      models.push_back(body.model);
      dgo->bodies.emplace_back(body.model);
    }
    root.SetLayerRecursive(kNpcLayer);
    // After the layers: the rag-doll parts keep a layer of their own.
    for (GameObject* m : models) m->AddComponent<RagdollRig>()->Build(kind.body, kNpcRagdollLayer);
  });
}

// Gore: chunks of the body in its colours, flying apart from where the zombie stood.
void RegisterGore(Scene& scene, const std::string& name, const ZombieKind& kind) {
  struct Chunk {
    Vec3 at, size;
    Vec4 color;
    MeshHandle mesh;
  };
  const HumanoidLook& look = kind.looks.front();
  const Vec4 flesh(0.55f, 0.06f, 0.05f, 1);
  const float b = kind.body.bulk;
  std::vector<Chunk> chunks = {
      {{0, 1.55f, 0}, Vec3(0.2f) * b, look.skin, nullptr},
      {{0, 1.2f, 0}, Vec3(0.32f, 0.3f, 0.2f) * b, look.shirt, nullptr},
      {{0.25f, 1.2f, 0}, Vec3(0.1f, 0.3f, 0.1f) * b, look.skin, nullptr},
      {{-0.25f, 1.2f, 0}, Vec3(0.1f, 0.3f, 0.1f) * b, look.shirt, nullptr},
      {{0.1f, 0.5f, 0}, Vec3(0.13f, 0.4f, 0.13f) * b, look.trousers, nullptr},
      {{-0.1f, 0.5f, 0}, Vec3(0.13f, 0.4f, 0.13f) * b, look.trousers, nullptr},
      {{0, 0.95f, 0.05f}, Vec3(0.18f, 0.12f, 0.14f) * b, flesh, nullptr},
      {{0.05f, 0.8f, -0.05f}, Vec3(0.12f) * b, flesh, nullptr},
  };
  for (Chunk& c : chunks) c.mesh = meshgen::Box(c.size);  // shared by every copy
  MaterialHandle mat = MakeMaterial(Vec4(1.0f));
  scene.templates().Register(name, [chunks, mat](GameObject& root) {
    Scene& s = root.scene();
    root.SetLayer(kEffectLayer);
    auto* src = root.AddComponent<AudioSource>();
    src->spatialBlend = 1.0f;
    auto* dgo = root.AddComponent<DestroyGameObject>();
    dgo->meats = true;
    int k = 0;
    for (const Chunk& c : chunks) {
      GameObject* piece = s.CreateObject("Meat" + std::to_string(k++), &root.transform());
      piece->SetLayer(kEffectLayer);
      piece->transform().SetLocalPosition(c.at);
      auto* r = piece->AddComponent<MeshRenderer>(c.mesh, mat);
      r->SetColor(c.color);
      piece->AddComponent<BoxCollider>(c.size);
      piece->AddComponent<Rigidbody>()->SetMass(4.0f);
      if (k == 2) dgo->myBody = r;
    }
    root.AddComponent<MeatPosition>();
  });
}

}  // namespace

ZombieTemplateNames RegisterZombieTemplates(Scene& scene) {
  ZombieTemplateNames names;
  std::shared_ptr<ResourcesManager> hands = ZombieHands();
  for (const ZombieKind& kind : Kinds()) {
    RegisterZombie(scene, kind, hands);
    std::string gore = std::string(kind.name) + "_Gore";
    RegisterGore(scene, gore, kind);
    names.zombies.push_back(kind.name);
    names.meats.push_back(gore);
  }
  return names;
}

}  // namespace zn::content
