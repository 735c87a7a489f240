#pragma once

namespace zn {
class Scene;
}

namespace zn::content {

/// Humanoids on a lit ground showing the animation set: one walking and one running round
/// circles, one crouching (still, then creeping), one aiming a rifle with both hands on it
/// while its head and aim follow a moving marker, one punching a bag through its five blows,
/// and one that goes limp as a rag doll every few seconds and stands up again.
void BuildAnimTestScene(Scene& scene);

}  // namespace zn::content
