#pragma once
#include "content/city/CityLayout.h"

namespace zn {
class Scene;
}

namespace zn::content {

/// One trigger volume with a Water component per water area of the city ("Water-k"): the
/// object stands at the surface and the box fills the water down to the bed.
void BuildCityWater(Scene& scene, const CityLayout& city);

}  // namespace zn::content
