/*
 * Writes an image as tightly packed 8-bit RGBA rows through stb_image_write, after checking that
 * the buffer holds width x height x 4 bytes, since the library gets no buffer length.
 */
#include "engine/render/PngWriter.h"

#include <stb/stb_image_write.h>

#include "engine/core/Image.h"
#include "engine/core/Log.h"

namespace zn {

bool WritePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    LogError("screenshot: empty image, nothing written to " + path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    LogError("screenshot: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace zn
