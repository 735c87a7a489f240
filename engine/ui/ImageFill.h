#pragma once
#include "engine/ui/RectTransform.h"

namespace zn {

/// How a filled image shows its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Polygon of the visible part of a filled rectangle, as a fan around out[0] for radial fills
/// (a quad for horizontal and vertical ones). Origins: Horizontal 0 left, 1 right; Vertical
/// 0 bottom, 1 top; Radial90 the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
/// Radial180 the edge 0 bottom, 1 left, 2 top, 3 right; Radial360 the start direction from the
/// centre 0 bottom, 1 right, 2 top, 3 left. A radial fill sweeps amount × 90/180/360 degrees,
/// clockwise on screen when `clockwise`. Returns the point count (0 when nothing shows, at
/// most 8). amount is clamped to [0, 1].
int FillPolygon(const UiRect& r, FillMethod method, int origin, float amount, bool clockwise,
                Vec2 (&out)[8]);

}  // namespace zn
