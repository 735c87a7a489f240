/*
 * Turns text into glyph quads and sends them to the draw list. SetText only marks the layout
 * stale; Build compares the cached inputs with the current ones, calls Layout if one differs, and
 * then maps the cached quads to the screen. Layout first measures and breaks lines, then places
 * glyphs relative to the rectangle's top-left corner. Moving, rotating or recolouring a label
 * therefore reuses the cache.
 */
#include "engine/ui/Label.h"

#include "engine/core/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiSystem.h"

namespace zn {

void Label::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  dirty_ = true;
}

void Label::Layout(const Font& font, Vec2 size) {
  dirty_ = false;
  laidSize_ = size;
  laidFont_ = fontSize;
  laidSpacing_ = lineSpacing;
  laidAlign_ = align;
  laidVAlign_ = verticalAlign;
  laidWrap_ = wrap;
  laidWith_ = &font;
  quads_.clear();
  lines_.clear();
  if (!font.loaded()) return;
  // With a 40 pixel bake, fontSize 20 gives a scale of 0.5.
  float scale = fontSize / (font.ascent() - font.descent());
  float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * scale * lineSpacing;

  // Break into lines.
  size_t lineBegin = 0, lastSpace = std::string::npos;
  float pen = 0.0f, widthAtSpace = 0.0f;
  size_t i = 0;
  while (i < text_.size()) {
    size_t at = i;
    uint32_t cp = Font::NextCodepoint(text_, i);
    if (cp == '\n') {
      lines_.push_back({lineBegin, at, pen});
      lineBegin = i;
      pen = 0.0f;
      lastSpace = std::string::npos;
      continue;
    }
    float adv = font.Find(cp)->advance * scale;
    if (cp == ' ') {
      lastSpace = at;
      // Measured before the space is added, so a line broken here is aligned without it.
      widthAtSpace = pen;
    }
    // Requiring at > lineBegin leaves at least one glyph on a line, however narrow the rectangle.
    // Spaces may hang over the edge without causing a break.
    if (wrap && size.x > 0 && pen + adv > size.x && at > lineBegin && cp != ' ') {
      // With 15 pixel advances and width 100, "aaaa bbbb" overflows at the second b. The first
      // line ends at the space with width 60, and the pen restarts at 15 for the b already passed.
      if (lastSpace != std::string::npos && lastSpace > lineBegin) {
        lines_.push_back({lineBegin, lastSpace, widthAtSpace});
        lineBegin = lastSpace + 1;
        // Re-measure the part of the word already passed.
        pen = 0.0f;
        for (size_t k = lineBegin; k < at;) pen += font.Find(Font::NextCodepoint(text_, k))->advance * scale;
      } else {
        lines_.push_back({lineBegin, at, pen});
        lineBegin = at;
        pen = 0.0f;
      }
      lastSpace = std::string::npos;
    }
    pen += adv;
  }
  // Runs for empty text too, and a trailing newline yields an empty last line.
  lines_.push_back({lineBegin, text_.size(), pen});

  float widest = 0.0f;
  for (const Line& l : lines_) widest = std::max(widest, l.width);
  extent_ = {widest, lineHeight * static_cast<float>(lines_.size())};

  // Place glyphs; the rectangle is local with its origin at the pivot.
  UiRect r{Vec2(0.0f), size};  // from the top-left corner; shifted to the pivot at draw time
  // Text taller than the rectangle spills out equally at both ends for Middle, and past the top
  // for Bottom.
  float top = verticalAlign == VAlign::Top      ? r.min.y
              : verticalAlign == VAlign::Middle ? r.min.y + (size.y - extent_.y) * 0.5f
                                                : r.max.y - extent_.y;
  for (size_t li = 0; li < lines_.size(); ++li) {
    const Line& l = lines_[li];
    float x = align == Align::Left ? 0.0f : align == Align::Center ? (size.x - l.width) * 0.5f : size.x - l.width;
    float baseline = top + static_cast<float>(li) * lineHeight + font.ascent() * scale;
    for (size_t k = l.begin; k < l.end;) {
      uint32_t cp = Font::NextCodepoint(text_, k);
      const Font::Glyph* g = font.Find(cp);
      if (cp != ' ' && g->max.x > g->min.x)
        quads_.push_back({Vec2(x, baseline) + g->min * scale, Vec2(x, baseline) + g->max * scale, g->uvMin, g->uvMax});
      x += g->advance * scale;
    }
  }
}

void Label::Build(DrawList2D& list, const UiDrawContext& ctx) {
  const Font& font = ctx.ui.font();
  Vec2 size = ctx.rect.size();
  if (dirty_ || size != laidSize_ || fontSize != laidFont_ || lineSpacing != laidSpacing_ ||
      align != laidAlign_ || verticalAlign != laidVAlign_ || wrap != laidWrap_ || &font != laidWith_)
    Layout(font, size);
  Vec4 c = FinalColor(ctx.alpha);
  if (c.a <= 0.0f || quads_.empty()) return;
  // Local coordinates start at the pivot, so this shifts the quads from the top-left corner.
  Vec2 origin = ctx.rect.localRect().min;
  for (const Quad& q : quads_) {
    // Each corner is transformed separately so that rotated labels work; the order must match uv.
    const Vec2 p[4] = {ctx.rect.LocalToScreen(origin + q.min), ctx.rect.LocalToScreen(origin + Vec2(q.max.x, q.min.y)),
                       ctx.rect.LocalToScreen(origin + q.max), ctx.rect.LocalToScreen(origin + Vec2(q.min.x, q.max.y))};
    const Vec2 uv[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
    list.AddQuadPoints(p, uv, c, &font.atlas(), ctx.clip);
  }
}

}  // namespace zn
