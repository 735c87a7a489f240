#pragma once
#include "engine/core/Scene.h"

namespace zn::content {

/// The city's ambience: the day and night cycle on the sun and the street lamps, birds
/// crossing the sky, breakable crates along the streets, spinning rooftop fans and the
/// boundary walls' map-edge triggers. Call after the city and the effect pool are built.
void BuildCityAmbience(Scene& scene, float startHour = 9.0f);

}  // namespace zn::content
