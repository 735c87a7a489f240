/*
 * Assembles interface objects in layers: Rect creates the object and its rectangle, ImageOn and
 * Text add what is drawn, and Stick and ControlButton combine these with an input component.
 * MakeDisc paints the round sprite such controls can use. Sprites are handed on by pointer, so the
 * caller keeps the image alive.
 */
#include "content/UiBuild.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/packages/Joystick.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace zn::content::ui {

void MakeDisc(Image& img, float hole, int n) {
  img.width = img.height = n;
  // Every pixel starts opaque white and only alpha is rewritten, leaving the hue to the tint
  // colour.
  img.rgba.assign(static_cast<size_t>(n * n * 4), 255);
  const float fn = static_cast<float>(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / fn * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / fn * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Multiplying by n / 2 turns the distance to the rim into pixels, so the edge fades over
      // about one pixel: with n = 96, d = 0.99 gives 0.48 and alpha 122. Beyond the rim it clamps
      // to 0; a hole fades the same way inward.
      float a = Clamp01((1.0f - d) * fn * 0.5f) * (hole > 0 ? Clamp01((d - hole) * fn * 0.5f) : 1.0f);
      img.rgba[static_cast<size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(a * 255.0f);
    }
}

RectTransform* Rect(Scene& s, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* o = s.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchor(anchor, size, pos);
  // Callers that want another pivot set it after this returns.
  rt->pivot = anchor;
  return rt;
}

UiImage* ImageOn(RectTransform* rt, Vec4 color, const Image* sprite, bool raycast) {
  auto* img = rt->gameObject().AddComponent<UiImage>();
  img->color = color;
  img->sprite = sprite;
  img->raycastTarget = raycast;
  return img;
}

Label* Text(Scene& s, Transform* parent, const std::string& text, float size, Label::Align align) {
  GameObject* o = s.CreateObject("Text", parent);
  o->AddComponent<RectTransform>()->SetStretch();
  auto* l = o->AddComponent<Label>();
  l->SetText(text);
  l->fontSize = size;
  l->align = align;
  // Lets a press on the caption reach the button beneath it.
  l->raycastTarget = false;
  return l;
}

Joystick* Stick(Scene& s, Transform* parent, const char* name, Vec2 anchor, Vec2 pos, const Image* disc,
                const char* h, const char* v, const char* button, const StickLook& look) {
  RectTransform* area = Rect(s, name, parent, anchor, {look.zone, look.zone}, pos);
  // Invisible but still a raycast target; base and knob are not, so touches land on the object
  // that carries the Joystick.
  ImageOn(area, Vec4(1, 1, 1, 0.0f));  // the touch zone
  RectTransform* base = Rect(s, "Base", &area->transform(), {0.5f, 0.5f}, {look.base, look.base}, {0, 0});
  ImageOn(base, look.baseColor, disc, false);
  RectTransform* knob = Rect(s, "Knob", &area->transform(), {0.5f, 0.5f}, {look.knob, look.knob}, {0, 0});
  ImageOn(knob, look.knobColor, disc, false);
  auto* j = area->gameObject().AddComponent<Joystick>(h, v);
  j->buttonName = button;
  j->knob = knob;
  j->base = base;
  j->radius = 110;
  return j;
}

RectTransform* ControlButton(Scene& s, Transform* parent, const char* name, const std::string& caption,
                             Vec2 pos, const Image* disc, Vec4 color, float size, float textSize) {
  RectTransform* rt = Rect(s, name, parent, {1, 1}, {size, size}, pos);
  ImageOn(rt, color, disc);
  // The object's name doubles as the control's name, so renaming one renames the other.
  rt->gameObject().AddComponent<OnScreenButton>(name);
  Text(s, &rt->transform(), caption, textSize);
  return rt;
}

}  // namespace zn::content::ui
