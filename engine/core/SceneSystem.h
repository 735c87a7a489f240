#pragma once

namespace zn {

class Scene;

/// An engine service that takes part in the frame (physics world, animator set, renderer,
/// audio mixer, input pump). Systems run in the order they were added to the scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Frame step 1: read window events or the scripted source.
  virtual void PumpInput(Scene&) {}
  /// Frame step 2, once per physics step after the physics-step callbacks: simulate `dt`
  /// seconds, then deliver buffered contacts and triggers.
  virtual void Simulate(Scene&, float /*dt*/) {}
  /// Frame step 4: evaluate animators, then root-motion and IK callbacks.
  virtual void Animate(Scene&, float /*dt*/) {}
  /// Frame step 5, before any system draws: place what is drawn (render-time interpolation).
  virtual void PrepareDraw(Scene&) {}
  /// Frame step 5: draw (or, headless, compute visibility).
  virtual void Render(Scene&) {}
  /// Frame step 6: audio listener, sources and mixer.
  virtual void UpdateAudio(Scene&, float /*dt*/) {}
};

}  // namespace zn
