/*
 * Turns the stored window mode and size into a checked choice and puts it on the display.
 * StoredDisplay starts from safe defaults and replaces each one only when its stored value passes
 * the checks, so ApplyStoredDisplay has a usable choice even with an empty or damaged store.
 */
#include "settings/DisplaySettings.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/prefs/PrefsStore.h"

namespace Zarnet {

std::vector<zn::PixelSize> ResolutionChoices(const zn::Display& display) {
  std::vector<zn::PixelSize> sizes = display.WindowSizes();
  const zn::PixelSize now = display.windowSize();
  if (std::find(sizes.begin(), sizes.end(), now) == sizes.end()) {
    // The present size may be missing from the display's own list. The list is re-sorted only when
    // it is added, by width and then height: 1280x720, 1280x800, 1920x1080.
    sizes.push_back(now);
    std::sort(sizes.begin(), sizes.end(), [](zn::PixelSize a, zn::PixelSize b) {
      return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
  }
  return sizes;
}

DisplayChoice StoredDisplay(const zn::PrefsStore& store, const zn::Display& display) {
  DisplayChoice c;
  c.size = display.windowSize();
  if (store.HasKey(kWindowKey)) {
    // INT_MIN cannot pass for a mode, so if the fallback is returned it ends in the warning below.
    const int mode = store.GetInt(kWindowKey, INT_MIN);
    if (mode == 0 || mode == 1) c.fullscreen = mode == 1;
    else zn::LogWarning("stored window mode is not 0 or 1; the game stays in a window");
  }
  if (store.HasKey(kResolutionKey)) {
    const std::string text = store.GetString(kResolutionKey, "");
    zn::PixelSize s;
    const std::vector<zn::PixelSize> choices = display.WindowSizes();
    if (!zn::ParsePixelSize(text, s))
      zn::LogWarning("stored resolution '" + zn::Printable(text) + "' is not a size; using " +
                     zn::FormatPixelSize(c.size));
    else if (std::find(choices.begin(), choices.end(), s) == choices.end())
      zn::LogWarning("stored resolution " + text + " is not offered on this display; using " +
                     zn::FormatPixelSize(c.size));
    else
      c.size = s;
  }
  return c;
}

void ApplyStoredDisplay(const zn::PrefsStore& store, zn::Display& display, bool keepSize) {
  const DisplayChoice c = StoredDisplay(store, display);
  if (!keepSize) display.SetWindowSize(c.size);
  display.SetFullscreen(c.fullscreen);
}

}  // namespace Zarnet
