/*
 * Turns the city's layout data into the objects traffic runs on: a node for each waypoint, an
 * object for each junction, and light posts with three lamps at lit junctions. Junctions are made
 * first, then roads, then the links between them, because road ends and junction arms refer to
 * each other by index into the lists built earlier. Lamps carry no drawing of their own; switching
 * one on or off writes the state of its head into the shared CitySignals. A separate function
 * makes the text lines of the traffic overlay.
 */
#include "content/CityTraffic.h"

#include <string>

#include "content/UiBuild.h"
#include "content/city/CitySignals.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "traffic/AIContoller.h"
#include "traffic/Node.h"
#include "traffic/RoadLinking.h"
#include "traffic/TrafficLight.h"
#include "traffic/VehiclePath.h"
#include "traffic/WaysControl.h"
#include "traffic/WaysControlBank.h"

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

/// One lamp of a light post: while its object is active the head's lens of that colour is
/// lit in the city's signal lenses, and dark again when it goes off.
class SignalLamp : public Component {
 public:
  SignalLamp(int junction, int arm, int lamp) : junction_(junction), arm_(arm), lamp_(lamp) {}
  void OnEnable() override {
    if (CitySignals* s = Signals()) s->SetLamp(junction_, arm_, lamp_);
  }
  void OnDisable() override {
    // Darkens the head only if it still shows this lamp. When green goes on before red goes off,
    // red's late OnDisable would otherwise put out the green.
    if (CitySignals* s = Signals(); s && s->lamp(junction_, arm_) == lamp_) s->SetLamp(junction_, arm_, CitySignals::kDark);
  }

 private:
  CitySignals* Signals() {
    // Looked up on first use and kept; while none has been found, each call searches again, so the
    // lenses may be created after the lamps.
    if (!signals_) signals_ = scene().FindObjectOfType<CitySignals>();
    return signals_.get();
  }
  Weak<CitySignals> signals_;
  int junction_, arm_, lamp_;
};

GameObject* Lamp(Scene& scene, GameObject& post, const char* name, int junction, int arm, int lamp) {
  GameObject* o = scene.CreateObject(name, &post.transform());
  o->SetLayer(kDetailLayer);
  // Lamps hang 0.4 apart by index: 0 at a height of 5.0, 1 at 4.6 and 2 at 4.2.
  o->transform().SetLocalPosition({0.0f, 5.0f - 0.4f * static_cast<float>(lamp), 0.15f});
  o->AddComponent<SignalLamp>(junction, arm, lamp);
  o->SetActive(false);  // the light post lights it when the player is near
  return o;
}

}  // namespace

CityTrafficObjects BuildCityTraffic(Scene& scene, const CityLayout& city) {
  CityTrafficObjects out;
  // All creation runs between this and EndBatch, so nothing in between may return early.
  scene.BeginBatch();
  out.root = scene.CreateObject("Traffic");
  GameObject* roads = scene.CreateObject("Roads", &out.root->transform());
  GameObject* junctions = scene.CreateObject("Junctions", &out.root->transform());
  GameObject* posts = scene.CreateObject("TrafficLights", &out.root->transform());

  for (const Junction& j : city.junctions) {
    GameObject* o = scene.CreateObject("Way", &junctions->transform());
    o->transform().SetPosition(j.centre);
    // Kept in layout order, so a junction's index in the layout is also its index here; the road
    // ends below rely on it.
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
    // Runs before the end links are set, so those stand whatever it writes to the outer nodes.
    LinkRoad(path);
    // The junction links at the two ends, as a designer sets them by hand.
    const Road& road = city.roads[k];
    Transform& t = path.transform();
    // The first and last children are the road's ends, so a road needs at least one waypoint here,
    // and two for its ends to be separate nodes.
    Node* first = t.GetChild(0)->gameObject().GetComponent<Node>();
    Node* last = t.GetChild(t.childCount() - 1)->gameObject().GetComponent<Node>();
    first->previousNode = out.junctions[static_cast<size_t>(road.startJunction)];
    first->nodeState = Zarnet::kNextPoint;
    last->nextNode = out.junctions[static_cast<size_t>(road.endJunction)];
    last->nodeState = Zarnet::kPreviousPoint;
  }

  // Every head starts dark: a light post lights its lamp once the player is near.
  CitySignals* signals = scene.FindObjectOfType<CitySignals>();
  // The junctions' light cycles run from here, in their place in the frame.
  Zarnet::WaysControlBank::Make(*junctions);
  for (size_t jid = 0; jid < city.junctions.size(); ++jid) {
    const Junction& j = city.junctions[jid];
    auto* w = out.junctions[jid]->AddComponent<WaysControl>();
    w->ways = static_cast<int>(j.arms.size());
    w->TCActive = j.lights;
    w->TrafficTime = j.greenTime;
    w->TrafficWays = j.phaseCount;
    w->trafficNumbers = j.phaseMasks;
    // These tables let the numbered fields be filled by arm index, with arm 0 going to way1; the
    // loop stops at four because there are no more fields.
    zn::Weak<GameObject>* way[4] = {&w->way1, &w->way2, &w->way3, &w->way4};
    int* mode[4] = {&w->way1Mode, &w->way2Mode, &w->way3Mode, &w->way4Mode};
    for (size_t a = 0; a < j.arms.size() && a < 4; ++a) {
      const JunctionArm& arm = j.arms[a];
      Transform& t = out.roads[static_cast<size_t>(arm.road)]->transform();
      // Picks the node at the end of the road that touches this junction: with six waypoints,
      // child 0 for a road that starts here and child 5 for one that ends here.
      GameObject& end = t.GetChild(arm.roadStart ? 0 : t.childCount() - 1)->gameObject();
      *way[a] = &end;
      *mode[a] = 1;  // every street of the city is two-way
      // A junction without lights still needs its ways and modes, so only the post is skipped.
      if (!j.lights) continue;
      GameObject* post = scene.CreateObject("TrafficLight", &posts->transform());
      post->SetLayer(kDetailLayer);
      post->transform().SetPositionAndRotation(arm.lightPost, Euler(0.0f, arm.lightYaw, 0.0f));
      auto* light = post->AddComponent<TrafficLight>();
      light->currentNode = &end;
      // Each lamp gets the same junction and arm pair, which is how three separate objects drive
      // one head.
      const int ji = static_cast<int>(jid), ai = static_cast<int>(a);
      if (signals) signals->SetLamp(ji, ai, CitySignals::kDark);
      light->redLight = Lamp(scene, *post, "Red", ji, ai, CitySignals::kRed);
      light->yellowLight = Lamp(scene, *post, "Yellow", ji, ai, CitySignals::kAmber);
      light->greenLight = Lamp(scene, *post, "Green", ji, ai, CitySignals::kGreen);
      out.lights.push_back(post);
    }
  }
  scene.EndBatch();
  return out;
}

// The labels start empty and are handed over in order from the top; at 20 units tall, the lines at
// 30, 60 and 100 do not overlap.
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
