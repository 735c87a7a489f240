#pragma once
#include <cstdint>
#include <vector>

namespace zn {

/// CPU-side RGBA8 picture (font atlases, icons, generated textures). The renderer uploads it
/// on first use and again whenever `version` changes. Rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  uint32_t version = 1;       // bump after editing pixels
  bool filterLinear = true;
};

}  // namespace zn
