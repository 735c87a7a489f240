#pragma once
#include "engine/ui/ScrollView.h"

namespace Zarnet {

/// The big map's scroll view: one finger or the mouse pans, two fingers pinch, the wheel and
/// the zoom buttons zoom (1 … 5, eased, also while the game is paused). After a pinch the
/// map does not pan until every finger has been lifted. The zoom is kept between openings.
class PinchOfZoom : public zn::ScrollView {
 public:
  float _minZoom = 1.0f;
  float _maxZoom = 5.0f;
  /// How fast the shown zoom follows the chosen one (fraction per second).
  float _zoomLerpSpeed = 10.0f;
  float _currentZoom = 1.0f;
  float _mouseWheelSensitivity = 1.0f;
  bool blockPan = false;

  PinchOfZoom();
  /// The zoom buttons: twice (bigger) or half the zoom, within 1 … 5.
  void MapBigger(bool bigger);
  /// Pans, except during a pinch and until the last finger of one is lifted.
  void SetContentAnchoredPosition(zn::Vec2 position) override;
  bool OnScroll(const zn::PointerEvent& e) override;
  void OnLateFrame() override;

 private:
  zn::Vec2 ViewCentre() const;
  zn::Vec2 focus_{0.0f};
  bool hasFocus_ = false;
};

}  // namespace Zarnet
