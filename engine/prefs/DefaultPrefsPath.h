#pragma once
#include <string>

namespace zn {

/// "prefs.sqlite" in the per-user data folder for org "Zarnet", app "Zarnet" (made if missing;
/// on Linux ~/.local/share/Zarnet/Zarnet/). Falls back to "prefs.sqlite" in the working
/// folder when the platform has no such folder. Callable before the platform starts.
std::string DefaultPrefsPath();

}  // namespace zn
