#pragma once
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/packages/UiInputStack.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace zn::test {

/// A scene with input and UI wired together, a 1920 x 1080 window and one canvas at the same
/// reference size (one canvas pixel = one window pixel). Events go in through the input queue,
/// as the window would send them.
struct ControlsFixture {
  Scene scene{"controls", 11};
  UiInputStack stack;
  FrameLoop loop{1.0 / 60.0};
  GameObject* canvas = nullptr;

  ControlsFixture() {
    stack.Attach(scene);
    InputEvent size;
    size.type = InputEvent::Type::WindowResized;
    size.x = 1920;
    size.y = 1080;
    stack.input().Queue(size);
    loop.SetScene(&scene);
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  ~ControlsFixture() { stack.Detach(scene); }

  RectTransform* Widget(const std::string& name, Vec2 topLeft, Vec2 size, Transform* parent = nullptr) {
    GameObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor({0, 0}, size, topLeft);
    rt->pivot = {0, 0};
    o->AddComponent<UiImage>();
    return rt;
  }
  VirtualInput& controls() { return stack.input().controls(); }
  void Touch(InputEvent::Type type, Vec2 at, int64_t id = 1) {
    InputEvent e;
    e.type = type;
    e.touchId = id;
    e.x = at.x;
    e.y = at.y;
    stack.input().Queue(e);
  }
  void Mouse(InputEvent::Type type, Vec2 at, Vec2 delta = Vec2(0.0f)) {
    InputEvent e;
    e.type = type;
    e.button = 0;
    e.x = at.x;
    e.y = at.y;
    e.dx = delta.x;
    e.dy = delta.y;
    stack.input().Queue(e);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
};

}  // namespace zn::test
