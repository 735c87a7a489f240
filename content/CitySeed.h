#pragma once
#include <cstdint>

namespace zn::content {

/// The seed of the city a run plays in when no --seed is given (its navigation mesh is baked
/// with the build). The one place this number lives.
inline constexpr uint64_t kDefaultCitySeed = 20261223;

}  // namespace zn::content
