#pragma once
#include <vector>

#include "engine/platform/Display.h"

namespace zn {
class PrefsStore;
}

namespace Zarnet {

/// The window as the player chose it, kept in the store as "Window" (0 windowed, 1 desktop
/// fullscreen) and "Res" ("WIDTHxHEIGHT", the windowed size).
struct DisplayChoice {
  bool fullscreen = false;
  zn::PixelSize size;
};

inline constexpr const char* kWindowKey = "Window";
inline constexpr const char* kResolutionKey = "Res";

/// The sizes offered for the window: the display's choices, with `current` among them.
std::vector<zn::PixelSize> ResolutionChoices(const zn::Display& display);

/// The stored choice. A missing key means windowed at the display's present size; a stored
/// value that is not a mode or not one of the display's sizes falls back the same way, with
/// one log line each.
DisplayChoice StoredDisplay(const zn::PrefsStore& store, const zn::Display& display);

/// Puts the stored window mode, and unless `keepSize` the stored size, on the display (at
/// program start; `keepSize` when the command line fixed the size for this run).
void ApplyStoredDisplay(const zn::PrefsStore& store, zn::Display& display, bool keepSize);

}  // namespace Zarnet
