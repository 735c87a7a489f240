#pragma once
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace zn::test {

/// A scene with a UI system and one canvas (reference 1920 x 1080) on a 1920 x 1080 window,
/// run frame by frame on the virtual clock.
struct UiFixture {
  Scene scene{"ui", 3};
  UiSystem ui;
  FrameLoop loop{1.0 / 60.0};
  GameObject* canvas = nullptr;

  explicit UiFixture(Vec2 screen = {1920, 1080}) {
    ui.Attach(scene);
    ui.SetScreenSize(screen);
    loop.SetScene(&scene);
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  ~UiFixture() { ui.Detach(scene); }

  /// An empty rectangle anchored at `anchor` with pivot = anchor.
  RectTransform* Rect(const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = Vec2(0.0f),
                      Transform* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor(anchor, size, pos);
    rt->pivot = anchor;
    return rt;
  }
  /// The same with a plain coloured image.
  RectTransform* Box(const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = Vec2(0.0f),
                     Transform* parent = nullptr) {
    RectTransform* rt = Rect(name, anchor, size, pos, parent);
    rt->gameObject().AddComponent<UiImage>();
    return rt;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  bool Pointer(PointerEvent::Phase phase, Vec2 at, int64_t id = 1) {
    PointerEvent e;
    e.phase = phase;
    e.id = id;
    e.position = at;
    return ui.HandlePointer(e);
  }
  void Tap(Vec2 at, int64_t id = 1) {
    Pointer(PointerEvent::Phase::Down, at, id);
    Pointer(PointerEvent::Phase::Up, at, id);
  }
};

}  // namespace zn::test
