#pragma once
// Small builders for the screens made in code: rectangles, images, labels, on-screen sticks
// and buttons. Sizes and positions are canvas units (the canvas's reference resolution).
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/ui/Label.h"

namespace zn {
class Joystick;
class RectTransform;
class Scene;
class Transform;
class UiImage;
}  // namespace zn

namespace zn::content::ui {

/// A round sprite of n×n pixels with soft edges; `hole` (0..1 of the radius) makes a ring.
void MakeDisc(Image& img, float hole = 0.0f, int n = 96);

/// A rectangle anchored (and pivoted) at `anchor` of its parent, `pos` from there.
RectTransform* Rect(Scene& s, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos);

/// An image on the rectangle; `raycast` false lets pointers through.
UiImage* ImageOn(RectTransform* rt, Vec4 color, const Image* sprite = nullptr, bool raycast = true);

/// A label filling its parent.
Label* Text(Scene& s, Transform* parent, const std::string& text, float size,
            Label::Align align = Label::Align::Center);

/// Looks of an on-screen stick: touch zone, base and knob diameters, base and knob colours.
struct StickLook {
  float zone = 420, base = 280, knob = 120;
  Vec4 baseColor{1, 1, 1, 0.22f}, knobColor{1, 1, 1, 0.75f};
};

/// A stick publishing axes `h` and `v` (and holding `button` while touched, "" for none).
Joystick* Stick(Scene& s, Transform* parent, const char* name, Vec2 anchor, Vec2 pos, const Image* disc,
                const char* h, const char* v, const char* button, const StickLook& look = {});

/// A round button anchored top-right that holds the control `name` while pressed.
RectTransform* ControlButton(Scene& s, Transform* parent, const char* name, const std::string& caption,
                             Vec2 pos, const Image* disc, Vec4 color, float size = 140,
                             float textSize = 26);

}  // namespace zn::content::ui
