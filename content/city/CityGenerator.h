#pragma once
#include <cstdint>

#include "content/city/CityLayout.h"
#include "content/city/CityParams.h"

namespace zn::content {

/// The city for a seed: same seed and params give the same layout on every machine.
/// Everything lies inside [params.boundsMin, params.boundsMax]. Takes a few tens of ms.
CityLayout GenerateCity(uint64_t seed, const CityParams& params = CityParams{});

/// FNV-1a hash over every value of the layout (bit patterns of the floats).
uint64_t HashLayout(const CityLayout& city);

/// Total centre-line length of all roads between junction boxes, in metres.
float StreetLength(const CityLayout& city);

}  // namespace zn::content
