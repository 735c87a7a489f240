/*
 * Builds the city, then its traffic roads from the CityLayout found as a scene service, and lays a
 * debug view on top. The order counts: the layout is dereferenced straight after BuildCity, and
 * the road objects must exist before lines can be added to them. One junction is picked, and its
 * centre places both the observer and the camera. The car templates are registered before the
 * spawner that names them is created.
 */
#include "demos/TrafficTestScene.h"

#include "content/CityCars.h"
#include "content/CityTraffic.h"
#include "content/city/CityScene.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "traffic/AIContoller.h"
#include "traffic/TrafficSpawner.h"
#include "vehicles/CarSpec.h"
#include "traffic/VehiclePath.h"

namespace zn::content {

void BuildTrafficTestScene(Scene& scene) {
  BuildCity(scene, GenerateSceneCity(scene));
  const CityLayout& city = *scene.Service<CityLayout>();
  CityTrafficObjects traffic = BuildCityTraffic(scene, city);

  scene.BeginBatch();
  for (GameObject* road : traffic.roads) {
    auto* line = road->AddComponent<LineRenderer>();
    const Vec4 color = road->GetComponent<Zarnet::VehiclePath>()->pathColor;
    // The waypoints are the road's child transforms, so child order is line order. World positions
    // are used, raised by 0.3 to lift the line off the road.
    for (Transform* w : road->transform().children()) line->positions.push_back(w->position() + Vec3(0, 0.3f, 0));
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = color;
  }
  // The lit junction nearest the player spawn.
  const Vec3 spawn = city.playerSpawn.position;
  const Junction* watched = nullptr;
  for (const Junction& j : city.junctions)
    if (j.lights && (!watched || Distance(j.centre, spawn) < Distance(watched->centre, spawn))) watched = &j;
  // A city without a lit junction still gets a view, centred on the player spawn.
  const Vec3 at = watched ? watched->centre : spawn;
  GameObject* observer = scene.CreateObject("Observer");
  observer->SetTag("GG");
  observer->transform().SetPosition(at);
  if (GameObject* cam = scene.Find("Main Camera")) {
    cam->transform().SetPosition(at + Vec3(-22.0f, 12.0f, -30.0f));
    cam->transform().LookAt(at + Vec3(0, 2.0f, 0));
  }

  GameObject* canvasObj = scene.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  auto* overlay = scene.CreateObject("AIContoller")->AddComponent<Zarnet::AIContoller>();
  BuildTrafficOverlay(scene, canvasObj->transform(), *overlay);
  // Traffic all around the observer.
  RegisterCarTemplates(scene, Zarnet::CarDataDir());
  auto* spawner = scene.CreateObject("TrafficSpawner")->AddComponent<Zarnet::TrafficSpawner>();
  spawner->vehicleTemplates = {"Car_sedan", "Car_compact", "Car_taxi", "Car_cargo", "Car_sports"};
  spawner->maxVehicles = 14;
  spawner->spawnMinDistance = 25.0f;
  spawner->spawnMaxDistance = 160.0f;
  // Cosines stop at -1, so -2 lies below the value of any direction, even straight behind.
  spawner->aheadCos = -2.0f;
  spawner->spawnInterval = 0.1f;
  scene.EndBatch();
}

}  // namespace zn::content
