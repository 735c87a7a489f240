#include "content/CityGame.h"

#include <algorithm>
#include <string>

#include "character/BloodScreen.h"
#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/MeleeFight.h"
#include "character/StatesManager.h"
#include "content/CityAudio.h"
#include "content/CityDriving.h"
#include "content/CityEffects.h"
#include "content/CityAmbience.h"
#include "content/CityHud.h"
#include "content/CityPopulation.h"
#include "content/CityMinimap.h"
#include "content/CityPanels.h"
#include "content/CityHelpCard.h"
#include "content/CityRange.h"
#include "content/CityWeaponSelector.h"
#include "content/CityTraffic.h"
#include "content/CityHiddenCars.h"
#include "content/CityWater.h"
#include "content/CityPauseMenu.h"
#include "content/CityPickups.h"
#include "content/CitySettingsPanel.h"
#include "content/ProgressHud.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityScene.h"
#include "core/Bot.h"
#include "core/BotDriver.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "core/ObjectPooler.h"
#include "core/PlayerManager.h"
#include "traffic/AIContoller.h"
#include "traffic/TrafficSpawner.h"
#include "weapons/Armoury.h"
#include "weapons/DataDir.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidModel.h"
#include "engine/anim/RagdollRig.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/InterpolatedTransform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace zn::content {

using namespace Zarnet;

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
    sm->startWeaponID = 0;  // bare hands until the player manager puts the pistol in hand
    if (auto* bank = s.Service<SoundBank>()) {
      sm->footstepAudio = bank->Variants("footstep_");
      sm->hitAudio = bank->Variants("voice_hurt_");
      sm->screamAudio = bank->Variants("voice_scream_");
      sm->deathAudio = bank->Variants("voice_death_");
      if (ClipRef burn = bank->Get("voice_burn")) sm->flameAudio.push_back(burn);
    }
    VisibleHumanoid body =
        AddVisibleHumanoid(s, root, CharacterKind::Player, HumanoidLook::For(CharacterKind::Player));
    if (Transform* hips = body.animator->GetBoneTransform(HumanBone::Hips)) sm->pelColPos = &hips->gameObject();
    MeleeFight::Equip(*body.animator, HumanoidProportions::For(CharacterKind::Player));
    GameObject* shadow = s.CreateObject("Sprites", &root.transform());
    auto* blob = shadow->AddComponent<SpriteRenderer>();
    blob->mode = SpriteRenderer::Mode::Ground;
    blob->color = Vec4(0, 0, 0, 0.45f);
    blob->size = Vec2(0.9f, 0.9f);
    blob->blobShadow = true;
    root.SetLayerRecursive(kPlayerLayer);
    // After the layers: the rag-doll parts keep a layer of their own.
    body.model->AddComponent<RagdollRig>()->Build(HumanoidProportions::For(CharacterKind::Player), kPlayerRagdollLayer);
  });
}

void BuildCityGame(Scene& scene, const CityGameOptions& options) {
  // The get-in zones around cars are there for the player alone: kept from meeting the ground,
  // the buildings and the other cars, they cost no contact tests each step.
  if (auto* world = scene.Service<PhysicsWorld>())
    for (int layer = 0; layer < 32; ++layer)
      if (layer != kPlayerLayer) world->SetLayerCollision(kVehicleEntryLayer, layer, false);
  if (options.town)
    BuildCity(scene, GenerateCity(scene.random().NextU32(), *options.town));
  else
    BuildCityScene(scene);
  RegisterPlayerTemplate(scene);
  RegisterDummyTemplate(scene);
  if (const CityLayout* city = scene.Service<CityLayout>()) {
    BuildCityTraffic(scene, *city);
    BuildCityWater(scene, *city);
  }

  scene.BeginBatch();
  GameObject* spawn = scene.Find("PlayerSpawn");
  Vec3 at = spawn ? spawn->transform().position() : Vec3(0.0f);
  Quat facing = spawn ? spawn->transform().rotation() : kIdentity;
  GameObject* playerObj = scene.Instantiate("Player", at + Vec3(0, 0.05f, 0), facing);
  auto* player = playerObj->GetComponent<StatesManager>();
  WeaponTable weaponTable = LoadWeaponTable(DataDir());
  if (!weaponTable.ok()) LogError(weaponTable.error);
  auto resources = MakeArmoury(weaponTable, scene.Service<SoundBank>());
  player->r_manager = resources;

  // The camera rig: yaw root → pivot (shoulder, height, tilt) → distance → pull-in → camera.
  GameObject* rig = scene.CreateObject("CameraRig");
  rig->transform().SetPositionAndRotation(at, facing);
  auto* cam = rig->AddComponent<CameraHandler>();
  GameObject* pivot = scene.CreateObject("Pivot", &rig->transform());
  GameObject* camTrans = scene.CreateObject("CamTrans", &pivot->transform());
  camTrans->transform().SetLocalPosition(Vec3(0, 0, cam->values.normalZ));
  camTrans->AddComponent<InterpolatedTransform>();  // the rig moves in physics steps: drawn between them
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
  // The traffic status overlay stays hidden in play; the "traffic" debug scene shows it.
  auto* overlay = managers->AddComponent<AIContoller>();
  overlay->showStatus = false;
  overlay->playerCamera = cam;
  if (auto* bank = scene.Service<SoundBank>()) pm->clipMoney = bank->Get("coin");
  BuildCityAudio(*managers);
  pm->player = player;
  pm->respPlayer = spawn;
  pm->weapons = MakeInventory(*resources);
  // The inventory's bullets are what the last visit saved (or the menu's shop added): a phone
  // keeps no in-memory inventory between two starts of the game.
  if (auto* prefs = scene.Service<PrefsStore>())
    for (UIWeapon& w : pm->weapons)
      if (const std::string key = "Ammo" + std::to_string(w.ID); prefs->HasKey(key)) w.ammo = std::max(0, prefs->GetInt(key, w.ammo));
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
  // The scope body (layer 11) shows on the rifle in the normal view and is hidden in the
  // eyepiece. Neither view shows the map below the streets (the map cameras alone draw it).
  const uint32_t mapLayers = Zarnet::LayerMask(kMapLayer, kMapIconLayer);
  cam->normalMask = ~mapLayers;
  cam->scopeMask = ~(mapLayers | Zarnet::LayerMask(kScopeLayer));

  BuildCityHud(scene, *gm, *pm, *cam);
  if (GameObject* canvas = scene.Find("Canvas")) {
    const Image* bigMap = BuildCityMinimap(scene, canvas->transform(), *playerObj, *rig);
    BuildCityDriving(scene, canvas->transform(), *gm, *pm, *playerObj, *cam);
    BuildCityPanels(canvas->transform(), *gm);
    BuildCityWeaponSelector(canvas->transform(), *pm);
    // The ridden car's health bar shows with the driving panel.
    if (Transform* hp = canvas->transform().Find("VehicleHealth"); hp && gm->Car_UI) {
      hp->SetParent(&gm->Car_UI->transform(), false);
      hp->gameObject().SetActive(true);
    }
    // The help card is built before the menus so that pausing covers it.
    BuildCityHelpCard(canvas->transform(), *gm, options.desktop);
    BuildCityPauseMenu(*managers, canvas->transform(), bigMap);
    BuildCitySettings(*managers, canvas->transform());
    // The controls are shown once per installation; the bot needs no help.
    auto* prefs = scene.Service<PrefsStore>();
    if (!options.bot && prefs && !prefs->HasKey("HelpSeen")) {
      gm->StartHelpPanel();
      prefs->SetInt("HelpSeen", 1);
    }
    // Last, so messages show over the menus and the black fade covers everything.
    BuildProgressHud(scene, canvas->transform(), *pm);
    BuildAmmoDisplay(*pm);  // on the progress HUD's ammunition label
  }
  PlaceCityPickups(scene);
  if (auto* bank = scene.Service<SoundBank>()) {
    pm->clipMessage = bank->Get("message");
    pm->clipWin = bank->Get("mission_win");
  }
  BuildCityPopulation(scene, *managers, *gm, camObj, options.zombiesPerKind);
  // Traffic on the road graph, as many cars as the traffic setting allows.
  auto* traffic = managers->AddComponent<TrafficSpawner>();
  traffic->vehicleTemplates = {"Car_sedan", "Car_compact", "Car_taxi", "Car_cargo", "Car_sports"};
  traffic->view = camObj;
  if (const CityLayout* city = scene.Service<CityLayout>()) PlaceHiddenCars(scene, *city);
  BuildCityAmbience(scene);
  // At the cheaper graphics levels the crowds (zombies, pedestrians, the range's dummies) cast
  // no sun shadows: dozens of small body parts would double the shadow pass.
  if (auto* r = scene.Service<Renderer>())
    r->settings().lowQualityShadowLayers = ~Zarnet::LayerMask(Zarnet::kNpcLayer, Zarnet::kNpcRagdollLayer);

  if (options.dummies && spawn) BuildShootingRange(scene, *spawn);

  if (options.bot) {
    auto* bot = scene.CreateObject("Bot")->AddComponent<Bot>();
    bot->player = player;
    bot->gameObject().AddComponent<BotDriver>();
  }
  scene.EndBatch();
}

void BuildCityGameScene(Scene& scene) { BuildCityGame(scene, CityGameOptions{}); }

}  // namespace zn::content
