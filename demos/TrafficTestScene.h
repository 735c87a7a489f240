#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// The city's road graph in a debug view: the city without the game, every road drawn as a
/// line over its waypoints, the junctions' light cycles running around an observer (tagged
/// "GG") standing at the lit junction nearest the player spawn, a camera looking at that
/// junction, traffic cars driving all around it and the traffic status overlay in the
/// top-left corner.
void BuildTrafficTestScene(Scene& scene);

}  // namespace zn::content
