/*
 * Keeps a render target's size and its optional CPU pixels in step, bumping the image version on
 * each real change.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace zn {

void RenderTexture::Resize(int w, int h) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  if (w == image.width && h == image.height) return;
  image.width = w;
  image.height = h;
  if (readBack_) image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  ++image.version;
}

void RenderTexture::SetReadBack(bool on) {
  if (on == readBack_) return;
  readBack_ = on;
  // Turning off swaps in a fresh vector, as clear() would keep the memory.
  if (on) image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  else std::vector<uint8_t>().swap(image.rgba);
  ++image.version;
}

}  // namespace zn
