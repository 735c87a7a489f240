#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Tracked.h"
#include "engine/ui/Font.h"
#include "engine/ui/PointerEvent.h"

namespace zn {

class Canvas;
class Component;
class Graphic;
class PointerHandler;
class RectTransform;

/// The UI service of a scene: lays out every enabled canvas, routes pointers to the topmost
/// interactable widget, and builds the frame's DrawList2D (registered as the scene's
/// DrawList2D service) in the animation phase, after every frame callback and before any
/// renderer draws. Components reach it with scene.Service<UiSystem>().
class UiSystem : public SceneSystem {
 public:
  /// Loads the default font (a missing font logs once; labels then draw nothing).
  UiSystem();
  /// Registers as the scene's UiSystem and DrawList2D services and adds itself to the frame.
  /// Attach before building canvases so they can register.
  void Attach(Scene& scene);
  void Detach(Scene& scene);

  /// Window size in pixels. [1, 16384]
  void SetScreenSize(Vec2 pixels);
  Vec2 screenSize() const { return screen_; }

  /// Recomputes every rectangle and the draw/pointer order. Done before routing and drawing;
  /// call it yourself to read rectangles right after changing them.
  void Layout();
  /// Routes one pointer event; true when the UI took it (a widget or a blocking graphic).
  bool HandlePointer(const PointerEvent& e);
  /// Cancels every captured pointer (focus loss, panels closed).
  void CancelAllPointers();
  /// True while some widget holds this pointer.
  bool IsCaptured(int64_t pointerId) const;
  /// True when a window point lies on a graphic that blocks pointers.
  bool IsOverUi(Vec2 screen);
  /// The topmost graphic that takes pointers at a window point, or nullptr.
  Graphic* Raycast(Vec2 screen);

  void Animate(Scene& scene, float dt) override;
  /// Rebuilds the draw list (done by Animate).
  void BuildDrawList();
  const DrawList2D& drawList() const { return list_; }
  const Font& font() const { return font_; }

  // --- used by Canvas ---
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

 private:
  struct Node {
    RectTransform* rect;
    Graphic* graphic;
    int parent;
    float alpha;
    Vec4 clip;        // for this node's children
    Vec4 selfClip;    // for this node's own graphic
    bool interactable;
    bool blocks;
  };
  struct Capture {
    int64_t id = 0;
    Weak<Component> owner;
    PointerHandler* handler = nullptr;
    int node = -1;
  };
  void Visit(RectTransform* rt, int parent, float alpha, Vec4 clip, bool interactable, bool blocks);
  int HitNode(Vec2 screen) const;
  int HandlerNode(int node) const;
  PointerHandler* LiveHandler(const Capture& c) const;
  bool InsideHandler(const Capture& c, Vec2 screen) const;

  Vec2 screen_{1280.0f, 720.0f};
  Font font_;
  DrawList2D list_;
  std::vector<Weak<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Node> nodes_;
  std::array<Capture, 16> captures_{};
  Weak<Component> hovered_;
  PointerHandler* hoveredHandler_ = nullptr;
  bool laidOut_ = false;
};

}  // namespace zn
