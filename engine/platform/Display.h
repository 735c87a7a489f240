#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zn {

/// A size in pixels.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
  bool operator!=(const PixelSize& o) const { return !(*this == o); }
};

/// "1280x720".
std::string FormatPixelSize(PixelSize s);
/// Reads "WIDTHxHEIGHT" (both 1..16384, nothing else in the text); false otherwise.
bool ParsePixelSize(std::string_view text, PixelSize& out);

/// Common 16:9 and 4:3 window sizes, smallest first: the choices when no display says more.
const std::vector<PixelSize>& StandardWindowSizes();
/// Window sizes worth offering on a desktop of `desktop` pixels (0×0 for none known): the
/// standard sizes and the display's own `modes` that fit on it, each once, smallest first.
std::vector<PixelSize> WindowSizeChoices(const std::vector<PixelSize>& modes, PixelSize desktop);

/// The game's window as settings see it: windowed or desktop fullscreen, and the windowed
/// size. Without a window the size is the offscreen picture's (or the headless layout's) and
/// fullscreen is only recorded.
class Display {
 public:
  virtual ~Display() = default;
  /// True when there is a real window whose mode and size the requests change.
  virtual bool hasWindow() const = 0;
  /// Desktop fullscreen on or off.
  virtual void SetFullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  /// The size the window takes when windowed (kept while fullscreen, applied on leaving it).
  virtual void SetWindowSize(PixelSize size) = 0;
  virtual PixelSize windowSize() const = 0;
  /// What is drawn into now, in pixels.
  virtual PixelSize drawableSize() const = 0;
  /// The sizes a player may pick for the window.
  virtual std::vector<PixelSize> WindowSizes() const = 0;
};

}  // namespace zn
