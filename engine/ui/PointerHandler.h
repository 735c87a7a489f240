#pragma once
#include "engine/ui/PointerEvent.h"

namespace zn {

/// Implemented by interactive widgets (buttons, sliders, sticks, scroll views). The UI system
/// sends a pointer that goes down on a widget's graphics to the nearest handler up the tree and
/// keeps sending that pointer's moves and its release there (capture), so a drag stays with the
/// widget that took it. Handlers under a non-interactable panel group receive nothing.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  /// `inside`: released over this widget (a click).
  virtual void OnPointerUp(const PointerEvent&, bool /*inside*/) {}
  /// The pointer was taken away (window lost focus, widget disabled): no click.
  virtual void OnPointerCancel(const PointerEvent& e) { OnPointerUp(e, false); }
  /// Mouse hover (desktop).
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
  /// Wheel over the widget; return true to take it (otherwise it goes up the tree).
  virtual bool OnScroll(const PointerEvent&) { return false; }
};

}  // namespace zn
