#pragma once
#include <string>

namespace Zarnet {

/// The folder holding the designer's tables (weapons/…): the nearest "data" folder beside the
/// running program or one of its parents (the build copies data/ into the build folder), else
/// "data" under the working folder. Computed once.
const std::string& DataDir();

}  // namespace Zarnet
