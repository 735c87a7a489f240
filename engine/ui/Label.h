#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace zn {

class Font;

/// A text label: UTF-8 text laid out in its rectangle with a size, colour, alignment and
/// optional word wrapping. Glyph placement is cached and only redone when the text, size,
/// alignment, wrapping or rectangle size change, so a steady label allocates nothing.
class Label : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  enum class VAlign { Top, Middle, Bottom };

  /// Glyph height in canvas pixels (the font's ascent-to-descent span). (0, 500]
  float fontSize = 36.0f;
  Align align = Align::Left;
  VAlign verticalAlign = VAlign::Middle;
  /// Break lines at spaces (or inside a word longer than the width) to fit the rectangle.
  bool wrap = false;
  /// Line height multiplier.
  float lineSpacing = 1.0f;

  /// Replaces the text; setting the same text again costs nothing.
  void SetText(std::string_view text);
  const std::string& text() const { return text_; }
  /// Width of the widest line and height of all lines at fontSize for the current rectangle
  /// (canvas pixels). Valid after the label was laid out (drawn) once.
  Vec2 preferredSize() const { return extent_; }
  /// Number of laid-out lines (after the last layout).
  int lineCount() const { return static_cast<int>(lines_.size()); }

  void Build(DrawList2D& list, const UiDrawContext& ctx) override;
  /// Lays out glyphs for a rectangle of `size` canvas pixels with `font` (done by Build).
  void Layout(const Font& font, Vec2 size);

 private:
  struct Quad {
    Vec2 min, max, uvMin, uvMax;
  };
  struct Line {
    size_t begin, end;  // byte range
    float width;
  };
  std::string text_;
  std::vector<Quad> quads_;
  std::vector<Line> lines_;
  Vec2 extent_{0.0f};
  // What the cached layout was made for.
  bool dirty_ = true;
  Vec2 laidSize_{-1.0f};
  float laidFont_ = -1, laidSpacing_ = -1;
  Align laidAlign_ = Align::Left;
  VAlign laidVAlign_ = VAlign::Top;
  bool laidWrap_ = false;
  const Font* laidWith_ = nullptr;
};

}  // namespace zn
