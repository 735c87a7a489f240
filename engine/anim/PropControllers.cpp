/*
 * Assembles animator controllers in code: each function makes a controller with one layer, keys
 * its clips through ClipBuilder and adds them as states. Idle is added first in the controllers
 * that have it, matching the default state the header promises, so keep that order. Nothing is
 * cached, so each call builds a new controller.
 */
#include "engine/anim/PropControllers.h"

#include "engine/anim/ClipBuilder.h"

namespace zn {

ControllerHandle MakePanelController() {
  auto c = std::make_shared<AnimatorController>("Panel");
  int layer = c->AddLayer("Base Layer");
  const Vec3 one(1.0f);
  ClipBuilder idle("PanelIdle", 0.1f, false);
  idle.Scale("", 0.0f, one);
  ClipBuilder up("PanelUp", 0.3f, false);
  // Overshoots to 1.08 at 0.2 s, then settles to 1 in the last 0.1 s.
  up.Scale("", 0.0f, Vec3(0.01f)).Scale("", 0.2f, Vec3(1.08f)).Scale("", 0.3f, one);
  ClipBuilder down("PanelDown", 0.3f, false);
  down.Scale("", 0.0f, one).Scale("", 0.08f, Vec3(1.05f)).Scale("", 0.3f, Vec3(0.01f));
  ClipBuilder ding("PanelDing", 0.3f, false);
  ding.Scale("", 0.0f, one).Scale("", 0.12f, Vec3(1.15f)).Scale("", 0.3f, one);
  c->AddState(layer, "Idle", idle.Build());
  c->AddState(layer, "Up", up.Build());
  c->AddState(layer, "Down", down.Build());
  c->AddState(layer, "Ding", ding.Build());
  return c;
}

ControllerHandle MakeCutsceneController(const std::vector<CutsceneKey>& keys, float blackSeconds) {
  auto c = std::make_shared<AnimatorController>("Cutscene");
  int layer = c->AddLayer("Base Layer");
  // The last key sets the clip length, so keys must be in ascending time: times 0, 2 and 5 give 5
  // s.
  float length = keys.empty() ? 1.0f : keys.back().time;
  ClipBuilder start("CutsceneStart", length, false);
  for (const CutsceneKey& k : keys) start.Pos("Camera", k.time, k.position).Rot("Camera", k.time, k.euler);
  // Hides the card during the camera move, even if Black left it at full size.
  start.Scale("Fade", 0.0f, Vec3(0.0f));
  ClipBuilder black("CutsceneBlack", blackSeconds, false);
  black.Scale("Fade", 0.0f, Vec3(0.0f)).Scale("Fade", blackSeconds, Vec3(1.0f));
  c->AddState(layer, "Idle", nullptr);
  c->AddState(layer, "Start", start.Build());
  c->AddState(layer, "Black", black.Build());
  return c;
}

ControllerHandle MakeOneShotController(const std::string& operation, float seconds) {
  auto c = std::make_shared<AnimatorController>("OneShot");
  int layer = c->AddLayer("Base Layer");
  ClipBuilder clip("OneShot", seconds, false);
  clip.Scale("", 0.0f, Vec3(1.0f)).Event(seconds, operation);
  c->AddState(layer, "Play", clip.Build());
  return c;
}

}  // namespace zn
