#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"

namespace zn {

struct Image;

/// A coloured rectangle or a sprite, drawn whole or partly filled (bars, radial gauges).
class UiImage : public Graphic {
 public:
  enum class Type { Simple, Filled };
  /// Texture, or nullptr for plain colour. Not owned; must outlive the image.
  const Image* sprite = nullptr;
  /// Part of the texture to show.
  Vec2 uvMin{0.0f}, uvMax{1.0f};
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// See FillPolygon for what each origin means per method.
  int fillOrigin = 0;
  /// [0, 1]
  float fillAmount = 1.0f;
  bool fillClockwise = true;

  void Build(DrawList2D& list, const UiDrawContext& ctx) override;
};

}  // namespace zn
