/*
 * Bakes a fixed set of glyphs from a TrueType file into one texture with stb_truetype, then
 * answers lookups by code point. Load checks the file, packs three code ranges into a coverage
 * sheet that grows until they fit, and converts the results to pixel quads and texture
 * coordinates. Find uses a table for codes below 256 and a short list for the others.
 * NextCodepoint decodes UTF-8 into the codes that Find takes.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace zn {
namespace {
// Punctuation and symbols beyond Latin-1 that the game's texts use.
const int kExtra[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122};
}  // namespace

bool Font::Load(const std::string& path, float bakePixels) {
  // Cleared first, so after a failed reload Find returns nullptr instead of mixing old glyphs with
  // new metrics.
  loaded_ = false;
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    LogError("font: cannot read " + path);
    return false;
  }
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    LogError("font: not a TrueType font: " + path);
    return false;
  }
  bakePixels_ = Clamp(bakePixels, 8.0f, 96.0f);
  // This scale maps the ascent-to-descent span to bakePixels_; descent is negative, so ascent_ -
  // descent_ gives the baked height.
  float scale = stbtt_ScaleForPixelHeight(&info, bakePixels_);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale;
  descent_ = static_cast<float>(desc) * scale;
  lineGap_ = static_cast<float>(gap) * scale;

  // The ranges cover codes 32 to 126, 160 to 255 and the kExtra list.
  std::vector<stbtt_packedchar> ascii(95), latin(96), extra(std::size(kExtra));
  int extraCodes[std::size(kExtra)];
  std::copy(std::begin(kExtra), std::end(kExtra), extraCodes);
  stbtt_pack_range ranges[3] = {};
  ranges[0].font_size = bakePixels_;
  ranges[0].first_unicode_codepoint_in_range = 32;
  ranges[0].num_chars = 95;
  ranges[0].chardata_for_range = ascii.data();
  ranges[1].font_size = bakePixels_;
  ranges[1].first_unicode_codepoint_in_range = 160;
  ranges[1].num_chars = 96;
  ranges[1].chardata_for_range = latin.data();
  ranges[2].font_size = bakePixels_;
  ranges[2].array_of_unicode_codepoints = extraCodes;
  ranges[2].num_chars = static_cast<int>(std::size(kExtra));
  ranges[2].chardata_for_range = extra.data();

  int w = 512, h = 512;
  std::vector<unsigned char> alpha;
  bool packed = false;
  for (int attempt = 0; attempt < 4 && !packed; ++attempt) {
    alpha.assign(static_cast<size_t>(w * h), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, alpha.data(), w, h, 0, 1, nullptr)) break;
    packed = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 3) != 0;
    stbtt_PackEnd(&pc);
    // Width and height double in turn, so the attempts are 512x512, 1024x512, 1024x1024 and
    // 2048x1024.
    if (!packed) (attempt % 2 ? h : w) *= 2;
  }
  if (!packed) {
    LogError("font: glyphs do not fit the atlas: " + path);
    return false;
  }

  atlas_.width = w;
  atlas_.height = h;
  atlas_.rgba.assign(static_cast<size_t>(w * h * 4), 255);
  for (size_t i = 0; i < alpha.size(); ++i) atlas_.rgba[i * 4 + 3] = alpha[i];
  ++atlas_.version;

  auto toGlyph = [&](const stbtt_packedchar& p) {
    Glyph g;
    g.min = {p.xoff, p.yoff};
    g.max = {p.xoff2, p.yoff2};
    g.uvMin = {static_cast<float>(p.x0) / static_cast<float>(w), static_cast<float>(p.y0) / static_cast<float>(h)};
    g.uvMax = {static_cast<float>(p.x1) / static_cast<float>(w), static_cast<float>(p.y1) / static_cast<float>(h)};
    g.advance = p.xadvance;
    return g;
  };
  // Codes 0 to 31 and 127 to 159 keep has_ false, which sends Find past the table.
  latin_.assign(256, Glyph{});
  has_.assign(256, false);
  for (int i = 0; i < 95; ++i) {
    latin_[static_cast<size_t>(32 + i)] = toGlyph(ascii[static_cast<size_t>(i)]);
    has_[static_cast<size_t>(32 + i)] = true;
  }
  for (int i = 0; i < 96; ++i) {
    latin_[static_cast<size_t>(160 + i)] = toGlyph(latin[static_cast<size_t>(i)]);
    has_[static_cast<size_t>(160 + i)] = true;
  }
  extra_.clear();
  for (size_t i = 0; i < std::size(kExtra); ++i)
    extra_.emplace_back(static_cast<uint32_t>(kExtra[i]), toGlyph(extra[i]));
  loaded_ = true;
  return true;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
  if (!loaded_) return nullptr;
  if (cp < 256 && has_[cp]) return &latin_[cp];
  for (const auto& [code, g] : extra_)
    if (code == cp) return &g;
  // '?' lies in the ASCII range, so it is baked whenever loaded_ is set.
  return &latin_['?'];
}

uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // Requires i < s.size(); at least this byte is consumed, so a caller's loop advances even on
  // malformed text.
  unsigned char b = byte(i++);
  if (b < 0x80) return b;
  int extraBytes = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extraBytes < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte. For E2 82 AC that is 2, and the two following bytes
  // extend it to 0x82 and then 0x20AC.
  uint32_t cp = b & (0x3Fu >> extraBytes);
  for (int k = 0; k < extraBytes; ++k) {
    // The offending byte is left unread, so decoding resumes with it.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3Fu);
  }
  static const uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms such as C0 80, which would decode to 0, as well as surrogates and
  // values beyond Unicode.
  if (cp < kMin[extraBytes] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace zn
