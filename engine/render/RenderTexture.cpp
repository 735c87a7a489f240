#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace zn {

void RenderTexture::Resize(int w, int h) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  if (w == image.width && h == image.height) return;
  image.width = w;
  image.height = h;
  image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  ++image.version;
}

}  // namespace zn
