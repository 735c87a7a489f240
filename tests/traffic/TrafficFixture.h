#pragma once
// A bare stage for the road graph: a headless runtime at 50 frames a second with physics, an
// observer tagged "GG" standing in for the player, and builders for roads and junctions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/scenes/Runtime.h"
#include "traffic/Node.h"
#include "traffic/RoadLinking.h"
#include "traffic/TrafficLight.h"
#include "traffic/VehiclePath.h"
#include "traffic/WaysControl.h"

namespace Zarnet::testing {

inline std::unique_ptr<zn::Runtime> MakeTrafficRuntime() {
  zn::RuntimeDef def;
  def.frameSeconds = 1.0 / 50.0;
  def.seed = 11;
  def.audio = zn::RuntimeDef::Audio::None;
  def.renderer = false;
  def.animation = false;
  def.ui = false;
  auto rt = std::make_unique<zn::Runtime>(def);
  rt->LoadScene("traffic", {});
  return rt;
}

struct TrafficStage {
  std::unique_ptr<zn::Runtime> runtime = MakeTrafficRuntime();
  zn::Scene& scene = runtime->scene();
  zn::GameObject* player = nullptr;

  TrafficStage() {
    player = scene.CreateObject("player");
    player->SetTag("GG");
  }

  /// A road object with waypoints at `points`, linked by the road tool.
  zn::GameObject* Road(const std::string& name, const std::vector<zn::Vec3>& points) {
    zn::GameObject* road = scene.CreateObject(name);
    road->AddComponent<VehiclePath>();
    for (const zn::Vec3& p : points) scene.CreateObject("", &road->transform())->transform().SetPosition(p);
    LinkRoad(*road);
    return road;
  }
  static zn::GameObject* Waypoint(zn::GameObject* road, size_t index) {
    return &road->transform().GetChild(index)->gameObject();
  }
  static Node* NodeOf(zn::GameObject* o) { return o->GetComponent<Node>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->RunFrame();
  }
  /// Runs until `seconds` of game time have passed since the scene started (50 fps).
  void RunUntil(double seconds) {
    while (scene.time().time + 1e-6 < seconds) runtime->RunFrame();
  }
};

}  // namespace Zarnet::testing
