#pragma once
#include <cstdint>

#include "engine/core/Image.h"

namespace zn {

/// A picture a camera renders into instead of the screen. After each render the pixels are
/// copied into `image` (rows top to bottom, version bumped), so the UI can draw it and tests
/// can read it. Headless, nothing is rendered and `image` stays as it was.
struct RenderTexture {
  RenderTexture(int w, int h) { Resize(w, h); }
  /// Sets the size in pixels (1–4096); the next render uses it.
  void Resize(int w, int h);
  int width() const { return image.width; }
  int height() const { return image.height; }
  Image image;
  /// Renders done into this texture so far.
  uint32_t renderCount = 0;
};

}  // namespace zn
