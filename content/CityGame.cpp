#include "content/CityGame.h"

#include "character/BloodScreen.h"
#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "content/CityEffects.h"
#include "content/CityHud.h"
#include "content/city/CityScene.h"
#include "core/Bot.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "core/ObjectPooler.h"
#include "core/PlayerManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace zn::content {
namespace {

using namespace Zarnet;



// Body parts of the stand-in model: simple shapes until the animated rig is attached.
void AddModel(Scene& scene, GameObject& root) {
  GameObject* model = scene.CreateObject("Model", &root.transform());
  auto skin = MakeMaterial(Vec4(0.85f, 0.66f, 0.52f, 1));
  auto shirt = MakeMaterial(Vec4(0.15f, 0.35f, 0.75f, 1));
  auto trousers = MakeMaterial(Vec4(0.18f, 0.18f, 0.22f, 1));
  struct Part {
    const char* name;
    MeshHandle mesh;
    MaterialHandle mat;
    Vec3 at;
  };
  const Part parts[] = {
      {"Torso", meshgen::RoundedBox(Vec3(0.46f, 0.62f, 0.26f), 0.06f), shirt, {0, 1.18f, 0}},
      {"Head", meshgen::Sphere(0.14f, 12, 8), skin, {0, 1.66f, 0}},
      {"LegL", meshgen::Capsule(0.09f, 0.86f), trousers, {-0.11f, 0.45f, 0}},
      {"LegR", meshgen::Capsule(0.09f, 0.86f), trousers, {0.11f, 0.45f, 0}},
      {"ArmL", meshgen::Capsule(0.065f, 0.66f), shirt, {-0.31f, 1.15f, 0}},
      {"ArmR", meshgen::Capsule(0.065f, 0.66f), shirt, {0.31f, 1.15f, 0}},
  };
  for (const Part& p : parts) {
    GameObject* o = scene.CreateObject(p.name, &model->transform());
    o->transform().SetLocalPosition(p.at);
    o->AddComponent<MeshRenderer>(p.mesh, p.mat);
  }
}

}  // namespace

void RegisterPlayerTemplate(Scene& scene) {
  scene.templates().Register("Player", [](GameObject& root) {
    Scene& s = root.scene();
    root.SetTag("GG");
    root.SetLayer(kPlayerLayer);
    auto* rb = root.AddComponent<Rigidbody>();
    rb->SetMass(70.0f);
    root.AddComponent<CapsuleCollider>(0.35f, 1.8f)->SetCenter(Vec3(0, 0.9f, 0));
    root.AddComponent<AudioSource>();
    root.AddComponent<BloodScreen>();
    auto* sm = root.AddComponent<StatesManager>();
    sm->startWeaponID = 1;
    if (auto* bank = s.Service<SoundBank>()) {
      sm->footstepAudio = bank->Variants("footstep_");
      for (const char* n : {"impact_flesh", "punch_hit"})
        if (ClipRef c = bank->Get(n)) sm->hitAudio.push_back(c);
    }
    AddModel(s, root);
    GameObject* shadow = s.CreateObject("Sprites", &root.transform());
    auto* blob = shadow->AddComponent<SpriteRenderer>();
    blob->mode = SpriteRenderer::Mode::Ground;
    blob->color = Vec4(0, 0, 0, 0.45f);
    blob->size = Vec2(0.9f, 0.9f);
    root.SetLayerRecursive(kPlayerLayer);
  });
}

void BuildCityGame(Scene& scene, const CityGameOptions& options) {
  BuildCityScene(scene);
  RegisterPlayerTemplate(scene);

  scene.BeginBatch();
  GameObject* spawn = scene.Find("PlayerSpawn");
  Vec3 at = spawn ? spawn->transform().position() : Vec3(0.0f);
  Quat facing = spawn ? spawn->transform().rotation() : kIdentity;
  GameObject* playerObj = scene.Instantiate("Player", at + Vec3(0, 0.05f, 0), facing);
  auto* player = playerObj->GetComponent<StatesManager>();
  auto resources = std::make_shared<ResourcesManager>();
  player->r_manager = resources;

  // The camera rig: yaw root → pivot (shoulder, height, tilt) → distance → pull-in → camera.
  GameObject* rig = scene.CreateObject("CameraRig");
  rig->transform().SetPositionAndRotation(at, facing);
  auto* cam = rig->AddComponent<CameraHandler>();
  GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
  GameObject* camTrans = scene.CreateObject("CamTrans", &pivot->transform());
  camTrans->transform().SetLocalPosition(Vec3(0, 0, cam->values.normalZ));
  GameObject* camObst = scene.CreateObject("CamObst", &camTrans->transform());
  // The city made a camera of its own: it becomes the game camera at the end of the rig.
  GameObject* camObj = scene.Find("Main Camera");
  if (!camObj) {
    camObj = scene.CreateObject("Main Camera");
    camObj->AddComponent<Camera>();
  }
  camObj->transform().SetParent(&camObst->transform(), false);
  camObj->transform().SetLocalPosition(Vec3(0.0f));
  camObj->transform().SetLocalRotation(kIdentity);
  camObj->AddComponent<AudioListener>();
  cam->pivot = pivot;
  cam->camTrans = camTrans;
  cam->camObst = camObst;
  cam->mainCamera = camObj->GetComponent<Camera>();
  cam->mouse = options.desktop && !options.bot;
  cam->lookAngle = EulerAngles(facing).y;
  if (auto* city = scene.Service<CityLayout>(); city && !city->water.empty())
    cam->waterLevel = city->water.front().surfaceHeight;
  if (auto* prefs = scene.Service<PrefsStore>()) cam->rotateSpeed = prefs->GetFloat("Sens", 0.01f);

  GameObject* managers = scene.CreateObject("GameManager");
  auto* gm = managers->AddComponent<GameManager>();
  gm->playerCamera = cam;
  auto* pooler = managers->AddComponent<ObjectPooler>();
  pooler->pools = RegisterEffectTemplates(scene);
  GameObject* pooled = scene.CreateObject("Pooled", &managers->transform());
  pooler->poolTransform = pooled;
  auto* pm = managers->AddComponent<PlayerManager>();
  pm->player = player;
  pm->respPlayer = spawn;
  GameObject* ihObj = scene.CreateObject("InputHandler");
  auto* ih = ihObj->AddComponent<InputHandler>();
  ih->states = player;
  ih->camHandler = cam;
  ih->p_manager = pm;
  ih->mouse = options.desktop && !options.bot;
  pm->ih = ih;
  cam->isAiming = ih->p_references->isAiming;
  cam->isCrouching = ih->p_references->isCrouching;
  cam->isScope = ih->p_references->isScope;
  cam->isLeftPivot = ih->p_references->isLeftPivot;

  BuildCityHud(scene, *gm, *pm, *cam);

  if (options.bot) {
    auto* bot = scene.CreateObject("Bot")->AddComponent<Bot>();
    bot->player = player;
  }
  scene.EndBatch();
}

void BuildCityGameScene(Scene& scene) { BuildCityGame(scene, CityGameOptions{}); }

}  // namespace zn::content
