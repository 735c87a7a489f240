#include "content/CityDriving.h"

#include <algorithm>
#include <vector>

#include "character/CameraHandler.h"
#include "character/StatesManager.h"
#include "content/CityCars.h"
#include "content/UiBuild.h"
#include "engine/core/Image.h"
#include "content/city/CityLayout.h"
#include "core/GameManager.h"
#include "core/Layers.h"
#include "core/PlayerManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/packages/CarFollowCamera.h"
#include "engine/packages/CarPhysicsManager.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "hud/DrivingControls.h"
#include "hud/GameUI.h"
#include "hud/Minimap.h"
#include "vehicles/CarAssembly.h"
#include "vehicles/DriveVehicle.h"

namespace zn::content {

using namespace Zarnet;
using ui::ImageOn;
using ui::Rect;
using ui::Text;

namespace {

const Vec4 kPad{0.12f, 0.14f, 0.18f, 0.55f};

// The driving panel's button sprite, alive with the scene.
class DrivingAssets : public Component {
 public:
  DrivingAssets() { ui::MakeDisc(disc); }
  Image disc;
};

// Puts a car placed while the city is built on the minimap once the map is up.
class MapIconOnStart : public Component {
 public:
  void OnStart() override {
    if (Minimap* map = Minimap::inst) map->AddObject(&gameObject(), Minimap::kCar);
  }
};

// A round driving button anchored at `anchor` of the panel, holding the control `name`.
GameObject* DriveButton(Scene& s, Transform* parent, const char* name, const char* caption, Vec2 anchor, Vec2 pos,
                        float size, const Image* disc) {
  RectTransform* rt = Rect(s, name, parent, anchor, {size, size}, pos);
  ImageOn(rt, kPad, disc);
  rt->gameObject().AddComponent<OnScreenButton>(name);
  Text(s, &rt->transform(), caption, size > 160 ? 34.0f : 26.0f);
  return &rt->gameObject();
}

// Kerbside spots on the street beside the player's spawn, so the player steps off the
// pavement straight to the cars: along the kerb at the given offsets from the spawn, facing
// the way the spawn faces. Spots that would reach into a junction are left out.
std::vector<CarSpawn> KerbSpots(const CityLayout& city, const std::vector<float>& offsets) {
  std::vector<CarSpawn> spots;
  const Vec3 at = city.playerSpawn.position;
  const Vec2 p(at.x, at.z);
  int best = -1;
  float bestD = 1e30f;
  for (int k = 0; k < static_cast<int>(city.roads.size()); ++k) {
    const auto& r = city.roads[static_cast<size_t>(k)].carriageway;
    Vec2 q = glm::clamp(p, r.min, r.max);
    float d = glm::length(q - p);
    if (!city.roads[static_cast<size_t>(k)].bridge && d < bestD) bestD = d, best = k;
  }
  if (best < 0) return spots;
  const Road& road = city.roads[static_cast<size_t>(best)];
  const Street& st = city.streets[static_cast<size_t>(road.street)];
  const auto& r = road.carriageway;
  // Across the street: the side of the centre line the spawn is on, 1.4 m in from the kerb.
  // The spawn's kerb first; what does not fit there (a short street) goes to the far kerb.
  float centre = st.coord;
  float mine = st.westEast ? at.z : at.x;
  float side = mine >= centre ? 1.0f : -1.0f;
  float lo = (st.westEast ? r.min.x : r.min.y) + 4.0f, hi = (st.westEast ? r.max.x : r.max.y) - 4.0f;
  for (float s : {side, -side})
    for (float off : offsets) {
      if (spots.size() >= offsets.size()) return spots;
      float along = (st.westEast ? at.x : at.z) + off;
      if (along < lo || along > hi) continue;
      float across = centre + s * (st.halfWidth - 1.4f);
      Vec3 pos = st.westEast ? Vec3(along, at.y, across) : Vec3(across, at.y, along);
      float yaw = st.westEast ? 90.0f : 0.0f;
      spots.push_back({pos, yaw + (s == side ? 0.0f : 180.0f), best});
    }
  return spots;
}

GameUI* BuildPanel(Scene& s, Transform& canvas, GameManager& gm, const Image* disc) {
  RectTransform* panel = Rect(s, "Car_UI", &canvas, {0, 0}, {0, 0}, {0, 0});
  panel->SetStretch();
  panel->gameObject().AddComponent<PanelGroup>();
  Transform* p = &panel->transform();
  DriveButton(s, p, "SteerLeft", "<", {0, 1}, {60, -60}, 190, disc);
  DriveButton(s, p, "SteerRight", ">", {0, 1}, {290, -60}, 190, disc);
  DriveButton(s, p, "Gas", "GAS", {1, 1}, {-60, -60}, 200, disc);
  DriveButton(s, p, "Brake", "BRAKE", {1, 1}, {-300, -60}, 160, disc);
  DriveButton(s, p, "HandBrake", "HAND", {1, 1}, {-60, -300}, 140, disc);
  DriveButton(s, p, "Boost", "BOOST", {1, 1}, {-240, -280}, 140, disc);
  DriveButton(s, p, "Lights", "LIGHTS", {1, 1}, {-60, -480}, 120, disc);
  DriveButton(s, p, "Horn", "HORN", {1, 1}, {-220, -470}, 120, disc);
  DriveButton(s, p, "GetInOut", "EXIT", {1, 0}, {-30, 150}, 130, disc);

  // Dashboard, bottom middle: rev dial with its needle, speed, gear and the boost bar.
  RectTransform* dash = Rect(s, "Dashboard", p, {0.5f, 1}, {300, 230}, {0, -30});
  ImageOn(dash, Vec4(0, 0, 0, 0.4f), nullptr, false);
  RectTransform* dial = Rect(s, "Tachometer", &dash->transform(), {0.5f, 0}, {150, 150}, {0, 10});
  ImageOn(dial, Vec4(1, 1, 1, 0.15f), disc, false);
  RectTransform* needleRoot = Rect(s, "NeedlePivot", &dial->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform* needle = Rect(s, "Needle", &needleRoot->transform(), {0.5f, 0.5f}, {66, 6}, {33, 0});
  needle->pivot = {0.0f, 0.5f};
  needle->anchoredPosition = {0, 0};
  UiImage* needleImg = ImageOn(needle, Vec4(1.0f, 0.35f, 0.2f, 1), nullptr, false);
  RectTransform* speedRect = Rect(s, "Speed", &dash->transform(), {0, 1}, {180, 60}, {10, -10});
  Label* speed = Text(s, &speedRect->transform(), "0", 46, Label::Align::Left);
  RectTransform* gearRect = Rect(s, "Gear", &dash->transform(), {1, 1}, {90, 60}, {-10, -10});
  Label* gear = Text(s, &gearRect->transform(), "N", 46, Label::Align::Right);
  RectTransform* barRect = Rect(s, "BoostBar", &dash->transform(), {0.5f, 1}, {260, 12}, {0, -78});
  ImageOn(barRect, Vec4(0, 0, 0, 0.5f), nullptr, false);
  RectTransform* fillRect = Rect(s, "Fill", &barRect->transform(), {0, 0}, {260, 12}, {0, 0});
  UiImage* fill = ImageOn(fillRect, Vec4(0.3f, 0.7f, 1.0f, 1), nullptr, false);
  fill->type = UiImage::Type::Filled;
  fill->fillMethod = FillMethod::Horizontal;

  auto* gameUI = panel->gameObject().AddComponent<GameUI>();
  gameUI->vehicleUI.tachometerNeedle = needleImg;
  gameUI->vehicleUI.speedText = speed;
  gameUI->vehicleUI.gearText = gear;
  gameUI->vehicleUI.barShiftGUI = fill;
  panel->gameObject().SetActive(false);
  gm.Car_UI = &panel->gameObject();
  return gameUI;
}

}  // namespace

void BuildCityDriving(Scene& s, Transform& canvas, GameManager& gm, PlayerManager& pm, GameObject& player,
                      CameraHandler& cam) {
  std::vector<CarTemplate> cars = RegisterCarTemplates(s, CarDataDir());
  s.BeginBatch();
  const Image* disc = &s.CreateObject("DrivingAssets")->AddComponent<DrivingAssets>()->disc;

  // The package: its manager and the follow camera (off until the player sits in a car).
  GameObject* mgrObj = s.CreateObject("CarPhysicsManager");
  auto* mgr = mgrObj->AddComponent<CarPhysicsManager>();
  GameObject* camObj = s.CreateObject("CarCamera");
  auto* c = camObj->AddComponent<Camera>();
  if (Camera* main = cam.mainCamera.get()) {
    c->fieldOfView = main->fieldOfView;
    c->farClip = main->farClip;
    c->cullingMask = main->cullingMask;
    c->layerCullDistances = main->layerCullDistances;
  }
  c->cullingMask &= ~((1u << kMapLayer) | (1u << kMapIconLayer));
  camObj->AddComponent<AudioListener>();
  auto* follow = camObj->AddComponent<CarFollowCamera>();
  follow->wallMask = LayerMask(kDefaultLayer);
  follow->SetRendering(false);  // the player's own camera shows the street until a ride
  mgr->followCamera = follow;

  // Getting in and out on the player.
  auto* drive = player.AddComponent<DriveVehicle>();
  drive->playerCamera = &cam;
  drive->carCamera = follow;
  RectTransform* getIn = Rect(s, "GetInButton", &canvas, {1, 1}, {150, 150}, {-400, -490});  // beside SWAP and RELOAD
  ImageOn(getIn, Vec4(0.15f, 0.45f, 0.2f, 0.75f), disc);
  getIn->gameObject().AddComponent<OnScreenButton>("GetInOut");
  Text(s, &getIn->transform(), "GET IN", 28);
  getIn->gameObject().SetActive(false);
  drive->getInVehicle = &getIn->gameObject();
  drive->dashboard = BuildPanel(s, canvas, gm, disc);
  RectTransform* black = Rect(s, "BlackPanel", &canvas, {0, 0}, {0, 0}, {0, 0});
  black->SetStretch();
  drive->blackPanel = ImageOn(black, Vec4(0, 0, 0, 0), nullptr, false);
  black->gameObject().SetActive(false);
  auto* controls = s.CreateObject("DrivingControls")->AddComponent<DrivingControls>();
  controls->drive = drive;
  Weak<DriveVehicle> driveRef = drive;
  pm.hooks.fastOut = [driveRef] {
    if (DriveVehicle* d = driveRef.get()) d->FastOut();
  };
  pm.hooks.resetVehicleEntry = [driveRef] {
    if (DriveVehicle* d = driveRef.get()) d->Init();
  };

  // The player's cars: the selected one and the free ones at the kerb by the spawn, and a
  // police car a little farther on.
  const CityLayout* city = s.Service<CityLayout>();
  for (const CarTemplate& t : cars) {
    pm.ourCar.push_back(t.name);
    pm.ourCarLock.push_back({t.carId, t.carPrice});
  }
  // The selected car just ahead of the spawn, the free ones behind and beyond it, the police
  // car farther on.
  const std::vector<float> offsets{6.0f, -6.0f, 13.0f, -13.0f, 20.0f, -20.0f, 34.0f};
  std::vector<CarSpawn> spots = city ? KerbSpots(*city, offsets) : std::vector<CarSpawn>{};
  GameObject* resp = s.CreateObject("CarSpawns");
  for (size_t k = 0; k + 1 < spots.size() && k < cars.size(); ++k) {
    GameObject* o = s.CreateObject("respOurCar " + std::to_string(k), &resp->transform());
    o->transform().SetPositionAndRotation(spots[k].position + Vec3(0, 1.0f, 0), Euler(0, spots[k].yaw, 0));
    pm.respOurCar.push_back(o);
  }
  pm.onCarSpawned = [](GameObject& car) {
    if (Minimap* map = Minimap::inst) map->AddObject(&car, Minimap::kCar);
  };
  if (spots.size() > cars.size()) {
    const CarSpawn& p = spots.back();
    if (GameObject* police = s.Instantiate("Car_police", p.position + Vec3(0, 1.0f, 0), Euler(0, p.yaw, 0)))
      police->AddComponent<MapIconOnStart>();
  }
  s.EndBatch();
}

}  // namespace zn::content
