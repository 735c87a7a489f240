/*
 * Routes a scene's input events to its UI as pointer events. Attach joins input, this router and
 * the UI to the scene; PumpInput then walks the frame's events and hands touches and the mouse to
 * the UI. Touch motion is worked out by Delta from the last position kept for each finger, while
 * mouse motion comes with the event.
 */
#include "engine/packages/UiInputStack.h"

#include "engine/core/Scene.h"

namespace zn {

UiInputStack::~UiInputStack() {
  if (scene_) Detach(*scene_);
}

void UiInputStack::Attach(Scene& scene) {
  scene_ = &scene;
  input_.Attach(scene);
  scene.AddSystem(this);
  ui_.Attach(scene);
  ui_.SetScreenSize(input_.state().screenSize());
}

void UiInputStack::Detach(Scene& scene) {
  // Clearing the pointer keeps the destructor from detaching a second time; the rest undoes Attach
  // in reverse.
  if (scene_ == &scene) scene_ = nullptr;
  ui_.Detach(scene);
  scene.RemoveSystem(this);
  input_.Detach(scene);
}

Vec2 UiInputStack::Delta(int64_t id, Vec2 position, bool forget) {
  Last* slot = nullptr;
  for (Last& l : last_)
    if (l.used && l.id == id) slot = &l;
  // An id seen for the first time takes a free slot holding its current position, so its delta is
  // zero. With all 12 slots in use the finger still works but reports no motion.
  if (!slot)
    for (Last& l : last_)
      if (!l.used) {
        slot = &l;
        *slot = Last{id, position, true};
        break;
      }
  if (!slot) return Vec2(0.0f);
  Vec2 d = position - slot->position;
  slot->position = position;
  if (forget) slot->used = false;
  return d;
}

void UiInputStack::QueueWindowSize(int width, int height) {
  InputEvent size;
  size.type = InputEvent::Type::WindowResized;
  size.x = static_cast<float>(width);
  size.y = static_cast<float>(height);
  input_.Queue(size);
}

void UiInputStack::PumpInput(Scene&) {
  using T = InputEvent::Type;
  using P = PointerEvent::Phase;
  ui_.SetScreenSize(input_.state().screenSize());
  for (const InputEvent& e : input_.frameEvents()) {
    PointerEvent p;
    p.position = Vec2(e.x, e.y);
    switch (e.type) {
      case T::TouchDown:
      case T::TouchMove:
      case T::TouchUp:
      case T::TouchCancel:
        p.id = e.touchId;
        p.phase = e.type == T::TouchDown ? P::Down : e.type == T::TouchMove ? P::Move : e.type == T::TouchUp ? P::Up : P::Cancel;
        // Drops any slot left by an earlier touch with this id, so the new touch starts at zero
        // delta rather than jumping from the old position.
        if (p.phase == P::Down) Delta(p.id, p.position, true);
        p.delta = Delta(p.id, p.position, p.phase == P::Up || p.phase == P::Cancel);
        ui_.HandlePointer(p);
        break;
      case T::MouseButtonDown:
      case T::MouseButtonUp:
        if (e.button != 0) break;
        // A locked cursor steers the view; it presses no widgets (a release still frees one).
        if (input_.state().mouseLook && e.type == T::MouseButtonDown) break;
        p.id = -1;
        p.phase = e.type == T::MouseButtonDown ? P::Down : P::Up;
        ui_.HandlePointer(p);
        break;
      case T::MouseMove:
        // With the cursor locked, only a drag that a widget already captured goes on.
        if (input_.state().mouseLook && !ui_.IsCaptured(-1)) break;
        p.id = -1;
        p.delta = Vec2(e.dx, e.dy);
        p.phase = ui_.IsCaptured(-1) ? P::Move : P::Hover;
        ui_.HandlePointer(p);
        break;
      case T::MouseWheel:
        p.id = -1;
        p.phase = P::Scroll;
        p.scroll = e.dy;
        p.position = input_.state().mousePosition();
        ui_.HandlePointer(p);
        break;
      case T::FocusLost:
        ui_.CancelAllPointers();
        break;
      default:
        break;
    }
  }
}

}  // namespace zn
