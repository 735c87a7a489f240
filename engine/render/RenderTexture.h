#pragma once
#include <cstdint>

#include "engine/core/Image.h"

namespace zn {

/// A picture a camera renders into instead of the screen. After each render `image`'s version
/// is bumped and, while read-back is on, the pixels are copied into it (rows top to bottom) so
/// that tests and tools can read them. The UI draws `image` straight from the GPU either way.
/// Headless, nothing is rendered and `image` stays as it was.
struct RenderTexture {
  RenderTexture(int w, int h) { Resize(w, h); }
  /// Sets the size in pixels (1–4096); the next render uses it.
  void Resize(int w, int h);
  int width() const { return image.width; }
  int height() const { return image.height; }
  /// Off: the picture stays on the GPU (no copy back, no wait for the GPU to finish; `image`
  /// holds no pixels). For pictures only the UI shows, such as the minimap.
  void SetReadBack(bool on);
  bool readBack() const { return readBack_; }
  Image image;
  /// Renders done into this texture so far.
  uint32_t renderCount = 0;

 private:
  bool readBack_ = true;
};

}  // namespace zn
