/*
 * Converts window sizes to and from text and builds the list of sizes to offer. WindowSizeChoices
 * passes the fixed list from StandardWindowSizes and the caller's display modes through one
 * filter, then sorts what is left. Nothing here asks a display, so results depend on the arguments
 * alone.
 */
#include "engine/platform/Display.h"

#include <algorithm>
#include <charconv>

namespace zn {

std::string FormatPixelSize(PixelSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool ParsePixelSize(std::string_view text, PixelSize& out) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos || x == 0 || x + 1 >= text.size()) return false;
  auto number = [](std::string_view t, int& v) {
    // The first-character test refuses signs and leading zeros, so "0800x600" fails, and the
    // five-digit limit keeps the value inside an int.
    if (t.empty() || t.size() > 5 || t.front() < '1' || t.front() > '9') return false;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && end == t.data() + t.size() && v >= 1 && v <= 16384;
  };
  PixelSize s;
  if (!number(text.substr(0, x), s.width) || !number(text.substr(x + 1), s.height)) return false;
  // Written only after both halves passed, so a failed parse leaves the caller's value as it was.
  out = s;
  return true;
}

const std::vector<PixelSize>& StandardWindowSizes() {
  static const std::vector<PixelSize> sizes = {
      {640, 480},   {800, 600},   {1024, 768},  {1280, 720},  {1280, 960},  {1366, 768},
      {1600, 900},  {1600, 1200}, {1920, 1080}, {2560, 1440}, {3840, 2160},
  };
  return sizes;
}

std::vector<PixelSize> WindowSizeChoices(const std::vector<PixelSize>& modes, PixelSize desktop) {
  // A desktop with either side at 0 or below sets no upper limit at all.
  const bool bounded = desktop.width > 0 && desktop.height > 0;
  auto fits = [&](PixelSize s) {
    return s.width > 0 && s.height > 0 && (!bounded || (s.width <= desktop.width && s.height <= desktop.height));
  };
  std::vector<PixelSize> out;
  auto add = [&](PixelSize s) {
    if (fits(s) && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  };
  for (PixelSize s : StandardWindowSizes()) add(s);
  for (PixelSize s : modes) add(s);
  std::sort(out.begin(), out.end(), [](PixelSize a, PixelSize b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  return out;
}

}  // namespace zn
