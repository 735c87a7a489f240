#pragma once
// The lit mesh program in its compiled variants (backend-only header). Software rasterisers
// and phone GPUs both pay for branches on uniforms, so unlit, texture, shadows and the number
// of lamp slots are fixed when a variant is built rather than tested per pixel.
#include <array>
#include <string>

#include "engine/render/gl/GlProgram.h"

namespace zn::gl {

class LitShader {
 public:
  struct Key {
    bool unlit = false;
    bool textured = false;
    bool shadows = false;  // ignored when unlit
    int lamps = 0;         // lamps lighting the view; ignored when unlit
  };
  struct Locations {
    GLint viewProj, lightViewProj, shadowNormalOffset, shadowTexel, shadowStrength, shadowMap, tex;
    GLint camPos, sunDir, sunColor, ambient, ambientGround, emissive, fogColor, fogLinear, fogExp;
    GLint lampPos, lampColor, lampDir;
    GLint uvOffset, windowGlow;
  };
  struct Variant {
    GlProgram program;
    Locations loc{};
    int lampSlots = 0;
    uint64_t viewStamp = 0;  // which view's uniforms it holds (the caller's counter)
  };

  /// Compiles every variant (call once, context current); false with the log in `error`.
  bool Build(const std::string& header, std::string& error);
  /// The variant with the fewest lamp slots (0, 2, 4 or 8) that holds `key.lamps` (at most 8).
  Variant& Get(const Key& key);

 private:
  static constexpr std::array<int, 4> kSlots = {0, 2, 4, 8};
  static constexpr int kLitCount = 2 * 2 * static_cast<int>(kSlots.size());  // textured × shadows × slots
  std::array<Variant, kLitCount + 2> variants_;  // then unlit, untextured and textured
};

}  // namespace zn::gl
