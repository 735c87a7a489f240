#include "content/CityTraffic.h"

#include <string>

#include "content/UiBuild.h"
#include "content/city/CityMeshBuilder.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "traffic/AIContoller.h"
#include "traffic/Node.h"
#include "traffic/RoadLinking.h"
#include "traffic/TrafficLight.h"
#include "traffic/VehiclePath.h"
#include "traffic/WaysControl.h"

namespace zn::content {
namespace {

using Zarnet::LinkRoad;
using Zarnet::Node;
using Zarnet::RenameChildren;
using Zarnet::TrafficLight;
using Zarnet::VehiclePath;
using Zarnet::WaysControl;

/// Street furniture's layer: the city camera culls it nearer.
constexpr int kDetailLayer = 14;

/// A lit lens in the post's frame, just in front of the post's dark lens k (0 top).
MeshHandle LensMesh(int k, Vec3 color) {
  auto mesh = std::make_shared<Mesh>();
  const float y = 5.0f - 0.4f * static_cast<float>(k), z = 0.17f, r = 0.13f;
  MeshBuilder(*mesh).Quad({r, y - r, z}, {r, y + r, z}, {-r, y + r, z}, {-r, y - r, z}, color);
  return mesh;
}

struct Lamps {
  MeshHandle red = LensMesh(0, {1.0f, 0.15f, 0.1f});
  MeshHandle yellow = LensMesh(1, {1.0f, 0.75f, 0.1f});
  MeshHandle green = LensMesh(2, {0.2f, 1.0f, 0.45f});
  MaterialHandle material = MakeMaterial(Vec4(1.0f));
  Lamps() { material->unlit = true; }
};

GameObject* Lamp(Scene& scene, GameObject& post, const char* name, const Lamps& lamps, const MeshHandle& mesh) {
  GameObject* o = scene.CreateObject(name, &post.transform());
  o->SetLayer(kDetailLayer);
  auto* r = o->AddComponent<MeshRenderer>(mesh, lamps.material);
  r->castShadows = false;
  r->receiveShadows = false;
  return o;
}

}  // namespace

CityTrafficObjects BuildCityTraffic(Scene& scene, const CityLayout& city) {
  CityTrafficObjects out;
  scene.BeginBatch();
  out.root = scene.CreateObject("Traffic");
  GameObject* roads = scene.CreateObject("Roads", &out.root->transform());
  GameObject* junctions = scene.CreateObject("Junctions", &out.root->transform());
  GameObject* posts = scene.CreateObject("TrafficLights", &out.root->transform());

  for (const Junction& j : city.junctions) {
    GameObject* o = scene.CreateObject("Way", &junctions->transform());
    o->transform().SetPosition(j.centre);
    out.junctions.push_back(o);
  }
  RenameChildren(*junctions, "Way-");

  for (const Road& road : city.roads) {
    GameObject* path = scene.CreateObject("Path", &roads->transform());
    path->AddComponent<VehiclePath>();
    for (const Vec3& p : road.waypoints) {
      GameObject* w = scene.CreateObject("", &path->transform());
      w->transform().SetPosition(p);
      Node* n = w->AddComponent<Node>();
      n->widthDistance = road.widthDistance;
    }
    out.roads.push_back(path);
  }
  RenameChildren(*roads, "Path-");
  for (size_t k = 0; k < city.roads.size(); ++k) {
    GameObject& path = *out.roads[k];
    LinkRoad(path);
    // The junction links at the two ends, as a designer sets them by hand.
    const Road& road = city.roads[k];
    Transform& t = path.transform();
    Node* first = t.GetChild(0)->gameObject().GetComponent<Node>();
    Node* last = t.GetChild(t.childCount() - 1)->gameObject().GetComponent<Node>();
    first->previousNode = out.junctions[static_cast<size_t>(road.startJunction)];
    first->nodeState = Zarnet::kNextPoint;
    last->nextNode = out.junctions[static_cast<size_t>(road.endJunction)];
    last->nodeState = Zarnet::kPreviousPoint;
  }

  Lamps lamps;
  for (size_t jid = 0; jid < city.junctions.size(); ++jid) {
    const Junction& j = city.junctions[jid];
    auto* w = out.junctions[jid]->AddComponent<WaysControl>();
    w->ways = static_cast<int>(j.arms.size());
    w->TCActive = j.lights;
    w->TrafficTime = j.greenTime;
    w->TrafficWays = j.phaseCount;
    w->trafficNumbers = j.phaseMasks;
    zn::Weak<GameObject>* way[4] = {&w->way1, &w->way2, &w->way3, &w->way4};
    int* mode[4] = {&w->way1Mode, &w->way2Mode, &w->way3Mode, &w->way4Mode};
    for (size_t a = 0; a < j.arms.size() && a < 4; ++a) {
      const JunctionArm& arm = j.arms[a];
      Transform& t = out.roads[static_cast<size_t>(arm.road)]->transform();
      GameObject& end = t.GetChild(arm.roadStart ? 0 : t.childCount() - 1)->gameObject();
      *way[a] = &end;
      *mode[a] = 1;  // every street of the city is two-way
      if (!j.lights) continue;
      GameObject* post = scene.CreateObject("TrafficLight", &posts->transform());
      post->SetLayer(kDetailLayer);
      post->transform().SetPositionAndRotation(arm.lightPost, Euler(0.0f, arm.lightYaw, 0.0f));
      auto* light = post->AddComponent<TrafficLight>();
      light->currentNode = &end;
      light->redLight = Lamp(scene, *post, "Red", lamps, lamps.red);
      light->yellowLight = Lamp(scene, *post, "Yellow", lamps, lamps.yellow);
      light->greenLight = Lamp(scene, *post, "Green", lamps, lamps.green);
      out.lights.push_back(post);
    }
  }
  scene.EndBatch();
  return out;
}

void BuildTrafficOverlay(Scene& scene, Transform& canvas, Zarnet::AIContoller& overlay) {
  const float ys[3] = {30.0f, 60.0f, 100.0f};
  for (size_t k = 0; k < 3; ++k) {
    RectTransform* rt = ui::Rect(scene, "TrafficStatus", &canvas, {0, 0}, {200, 20}, {10, ys[k]});
    Label* l = ui::Text(scene, &rt->transform(), "", 18.0f, Label::Align::Left);
    l->color = Vec4(0, 0, 0, 1);
    overlay.lines[k] = l;
  }
}

}  // namespace zn::content
