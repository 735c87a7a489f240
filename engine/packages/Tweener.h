#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tracked.h"

namespace zn {

class Graphic;
class PanelGroup;
class RectTransform;
class Scene;

/// Moves, fades and scales UI over a duration on unscaled time (so it runs while the game is
/// paused). One per scene, reached through Tweener::Get. A tween of a widget that is gone
/// ends quietly. Several tweens may drive one widget; the last started wins each frame.
class Tweener : public Component {
 public:
  using Id = uint32_t;
  enum class Ease { Linear, InOut, Out };

  /// The scene's tweener, created on an object "Tweener" when there is none.
  static Tweener& Get(Scene& scene);

  /// Moves the widget's pivot from one window point to another.
  Id Move(RectTransform* rect, Vec2 fromScreen, Vec2 toScreen, float seconds, Ease ease = Ease::Linear,
          std::function<void()> onComplete = {});
  /// Moves the widget's anchoredPosition (canvas pixels).
  Id MoveAnchored(RectTransform* rect, Vec2 from, Vec2 to, float seconds, Ease ease = Ease::Linear,
                  std::function<void()> onComplete = {});
  /// Fades a graphic's colour alpha.
  Id Fade(Graphic* graphic, float from, float to, float seconds, Ease ease = Ease::Linear,
          std::function<void()> onComplete = {});
  /// Fades a panel group's alpha.
  Id FadeGroup(PanelGroup* group, float from, float to, float seconds, Ease ease = Ease::Linear,
               std::function<void()> onComplete = {});
  /// Scales a widget's transform; with pingPong it goes to `to` and back within `seconds`.
  Id Scale(RectTransform* rect, Vec3 from, Vec3 to, float seconds, bool pingPong = false,
           std::function<void()> onComplete = {});

  /// Jumps to the end and runs the completion callback.
  void Complete(Id id);
  /// Stops where it is; no callback.
  void Cancel(Id id);
  /// Cancels every tween on that component's object.
  void CancelAllOn(const GameObject* target);
  bool IsActive(Id id) const;
  int activeCount() const;

  void OnCreate() override;
  void OnRemove() override;
  void OnFrame() override;

 private:
  enum class Kind { Move, Anchored, Fade, FadeGroup, Scale };
  struct Item {
    Id id;
    Kind kind;
    Weak<Component> target;
    Vec3 from, to;
    float seconds, elapsed;
    Ease ease;
    bool pingPong;
    bool done;
    std::function<void()> onComplete;
  };
  Id Add(Kind kind, Component* target, Vec3 from, Vec3 to, float seconds, Ease ease, bool pingPong,
         std::function<void()> onComplete);
  void Apply(Item& item, float t);
  std::vector<Item> items_;
  Id next_ = 1;
};

}  // namespace zn
