#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/packages/Tweener.h"

namespace zn {

/// Named panel animations ("Up", "Down", "Ding", ...) played through the tweener on unscaled
/// time. Each state moves the panel between offsets from its rest position, fades its panel
/// group (or graphic) and scales it; any part may be left out. Play and CrossFade are also
/// named operations ("Play" with the state name as argument).
class UiAnimator : public Component {
 public:
  struct State {
    std::string name;
    float seconds = 0.5f;
    bool move = false;
    Vec2 fromOffset{0.0f}, toOffset{0.0f};  // canvas pixels from the rest position
    bool fade = false;
    float fromAlpha = 1.0f, toAlpha = 1.0f;
    bool scale = false;
    Vec3 fromScale{1.0f}, toScale{1.0f};
    bool pingPong = false;  // scale out and back (a pulse)
  };
  std::vector<State> states;

  /// Adds "Up" (slides in from `slide` pixels below and fades in), "Down" (the reverse) and
  /// "Ding" (a 1 → 1.15 → 1 pulse), each `seconds` long.
  void AddPanelStates(float slide = 200.0f, float seconds = 0.5f);
  /// Starts a state by name; false when there is none. The previous state's tweens stop.
  bool Play(std::string_view name);
  /// The same as Play (the blend time is not used: states start from where they say).
  bool CrossFade(std::string_view name, float /*seconds*/) { return Play(name); }
  /// Name of the last played state ("" before any).
  const std::string& current() const { return current_; }
  /// True while the last played state runs.
  bool isPlaying() const;

  void OnCreate() override;

 private:
  std::string current_;
  Vec2 rest_{0.0f};
  bool haveRest_ = false;
  std::vector<Tweener::Id> running_;
};

}  // namespace zn
