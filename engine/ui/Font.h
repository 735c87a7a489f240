#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace zn {

/// A TrueType font baked once into a glyph atlas (ASCII, Latin-1 and common punctuation).
/// Labels scale the baked glyphs to their size.
class Font {
 public:
  struct Glyph {
    /// Quad corners relative to the pen on the baseline, baked pixels (+y down).
    Vec2 min{0.0f}, max{0.0f};
    Vec2 uvMin{0.0f}, uvMax{0.0f};
    /// Pen advance, baked pixels.
    float advance = 0.0f;
  };

  /// The game's default face.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  /// Reads a .ttf and bakes it at bakePixels [8, 96]; false (with a log line) on failure.
  bool Load(const std::string& path = kDefaultPath, float bakePixels = 40.0f);
  bool loaded() const { return loaded_; }
  /// Glyph of a code point; '?' for one the atlas lacks (nullptr only before Load).
  const Glyph* Find(uint32_t codepoint) const;
  float bakePixels() const { return bakePixels_; }
  /// Baseline-to-top and baseline-to-bottom (negative) in baked pixels, and the line gap.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  /// White glyphs with coverage in alpha.
  const Image& atlas() const { return atlas_; }

  /// Next code point of UTF-8 text from byte i (advanced); malformed bytes give U+FFFD.
  static uint32_t NextCodepoint(std::string_view text, size_t& i);

 private:
  std::vector<Glyph> latin_;  // code points 0-255
  std::vector<std::pair<uint32_t, Glyph>> extra_;
  std::vector<bool> has_;
  Image atlas_;
  float bakePixels_ = 40.0f;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  bool loaded_ = false;
};

}  // namespace zn
