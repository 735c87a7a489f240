#pragma once
// The city's road graph as scene data for traffic: roads as path objects with numbered
// waypoints, junctions with their road ends and light cycles, and light posts' lamps.
#include <vector>

#include "content/city/CityLayout.h"

namespace Zarnet {
class AIContoller;
}

namespace zn {
class GameObject;
class Scene;
class Transform;
}  // namespace zn

namespace zn::content {

/// What BuildCityTraffic made: one object per road, per junction and per light post, in
/// the layout's order (lights: lit junctions' arms in order).
struct CityTrafficObjects {
  GameObject* root = nullptr;
  std::vector<GameObject*> roads, junctions, lights;
};

/// Builds the road graph of `city` under a "Traffic" object: road k is "Path-k" with
/// waypoints "1"… on its centre line, junction k is "Way-k" at its centre, and every arm of
/// a lit junction gets a light post whose red, yellow and green lamps face the arriving
/// traffic. Call inside a batch or before the scene's first frame.
CityTrafficObjects BuildCityTraffic(Scene& scene, const CityLayout& city);

/// Puts the traffic status overlay's three black lines into the top-left corner of `canvas`
/// and connects them to `overlay`.
void BuildTrafficOverlay(Scene& scene, Transform& canvas, Zarnet::AIContoller& overlay);

}  // namespace zn::content
