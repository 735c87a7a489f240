/*
 * Drives labels, sliders, toggles, dropdowns and scroll views on a fixture canvas and reads back
 * what they hold or draw. A test builds its widget from rectangles, sends pointer events straight
 * to the UI system and then looks at the widget's state. Frames are run where layout, caption or
 * draw output is wanted; the scroll tests call the layout by hand instead. The window has the
 * canvas's reference size, so rectangle sizes and pointer positions are in the same pixels.
 */
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/ui/UiFixture.h"

namespace zn {
namespace {

using P = PointerEvent::Phase;
using test::UiFixture;

TEST(Label, WrapsAtSpacesAlignsAndDecodesUtf8) {
  UiFixture f;
  RectTransform* rt = f.Rect("text", {0, 0}, {300, 400});
  auto* label = rt->gameObject().AddComponent<Label>();
  label->fontSize = 40;
  label->SetText("Mission success");
  f.Frame();
  ASSERT_TRUE(f.ui.font().loaded());
  EXPECT_EQ(label->lineCount(), 1);
  float oneLine = label->preferredSize().x;
  EXPECT_GT(oneLine, 150.0f);
  label->wrap = true;
  // At 70 % of the measured width the whole text no longer fits but its longer word does, so one
  // break is enough.
  rt->sizeDelta.x = oneLine * 0.7f;
  f.Frame();
  EXPECT_EQ(label->lineCount(), 2) << "breaks at the space, not inside a word";
  label->SetText("Mission\nsuccess");
  label->wrap = false;
  f.Frame();
  EXPECT_EQ(label->lineCount(), 2);
  // "€" is three bytes; a broken sequence becomes one replacement glyph, not three.
  size_t i = 0;
  EXPECT_EQ(Font::NextCodepoint("\xE2\x82\xAC", i), 0x20ACu);
  EXPECT_EQ(i, 3u);
  i = 0;
  EXPECT_EQ(Font::NextCodepoint("\xE2\x82", i), 0xFFFDu);
  label->SetText("+ 500 \xE2\x82\xAC");
  f.Frame();
  EXPECT_EQ(f.ui.drawList().indices.size(), 5u * 6u) << "five visible glyphs, spaces draw nothing";
  EXPECT_EQ(f.ui.drawList().commands.at(0).image, &f.ui.font().atlas());
}

TEST(Slider, DragPicksValuesAndMovesTheFill) {
  UiFixture f;
  RectTransform* rt = f.Box("slider", {0, 0}, {400, 40}, {100, 100});
  auto* slider = rt->gameObject().AddComponent<Slider>();
  RectTransform* fill = f.Box("fill", {0, 0}, {0, 0}, {0, 0}, &rt->transform());
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  float reported = -1;
  slider->onValueChanged.Subscribe([&](float v) { reported = v; });
  // The track runs from x 100 to 500, so 200 is a quarter of it and gives 0.25 × 10 = 2.5 before
  // rounding.
  f.Pointer(P::Down, {200, 120});
  EXPECT_EQ(slider->value(), 2.0f);  // halves go to even: 2.5 → 2
  f.Pointer(P::Move, {1000, 120});   // dragged far past the end
  EXPECT_EQ(slider->value(), 10.0f);
  EXPECT_EQ(reported, 10.0f);
  // The fill has no size of its own; its right anchor carries the slider's share of the range, 1
  // at the maximum.
  EXPECT_EQ(fill->anchorMax.x, 1.0f);
  f.Pointer(P::Up, {1000, 120});
}

TEST(Toggle, ClickFlipsAndShowsTheCheckmark) {
  UiFixture f;
  RectTransform* rt = f.Box("toggle", {0, 0}, {60, 60});
  auto* toggle = rt->gameObject().AddComponent<Toggle>();
  RectTransform* mark = f.Box("mark", {0.5f, 0.5f}, {40, 40}, {0, 0}, &rt->transform());
  toggle->checkmark = mark->gameObject().GetComponent<UiImage>();
  f.Frame();
  EXPECT_FALSE(mark->gameObject().GetComponent<UiImage>()->enabled());
  int changes = 0;
  toggle->onValueChanged.Subscribe([&](bool) { ++changes; });
  f.Tap({30, 30});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(mark->gameObject().GetComponent<UiImage>()->enabled());
  // The toggle is already on, so setting it on again must not report a change.
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, 1);
}

TEST(Dropdown, OpensAListAndSelectsAnOption) {
  UiFixture f;
  RectTransform* rt = f.Box("quality", {0, 0}, {300, 60}, {100, 100});
  auto* dd = rt->gameObject().AddComponent<Dropdown>();
  dd->options = {"Low", "Medium", "High"};
  RectTransform* cap = f.Rect("caption", {0, 0}, {300, 60}, {0, 0}, &rt->transform());
  dd->caption = cap->gameObject().AddComponent<Label>();
  int picked = -1;
  dd->onValueChanged.Subscribe([&](int v) { picked = v; });
  f.Frame();
  EXPECT_EQ(dd->caption->text(), "Low");
  f.Tap({200, 130});
  ASSERT_TRUE(dd->isShown());
  f.Frame();
  // Rows sit below the widget, 60 pixels each, in option order.
  f.Tap({200, 160 + 60 * 2 + 30});
  // The tap at y 310 is in the middle of the third row: the widget ends at 160 and two rows take
  // 120 pixels, so this one spans 280 to 340.
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(dd->caption->text(), "High");
  EXPECT_FALSE(dd->isShown());
  f.Frame();
  f.Tap({200, 130});
  f.Frame();
  f.Tap({1500, 900});  // elsewhere: closes without a change
  EXPECT_FALSE(dd->isShown());
  EXPECT_EQ(dd->value(), 2);
}

// The content is twice the view's size, which leaves 400 × 300 pixels to scroll. The base is built
// before the members, so view can already use the canvas. Layout runs here since the tests send
// pointer events without running a frame first.
struct ScrollFixture : UiFixture {
  RectTransform* view = Box("view", {0, 0}, {400, 300}, {0, 0});
  RectTransform* content = nullptr;
  ScrollView* scroll = nullptr;
  ScrollFixture() {
    content = Box("content", {0, 0}, {800, 600}, {0, 0}, &view->transform());
    scroll = view->gameObject().AddComponent<ScrollView>();
    scroll->content = content;
    ui.Layout();
  }
};

TEST(ScrollView, DragMovesContentButKeepsTheViewportCovered) {
  ScrollFixture f;
  f.Pointer(P::Down, {200, 150});
  f.Pointer(P::Move, {100, 100});
  EXPECT_EQ(f.content->anchoredPosition, Vec2(-100, -50));
  f.Pointer(P::Move, {-900, -900});
  // The lowest allowed position is view minus content: 400 − 800 = −400 and 300 − 600 = −300.
  EXPECT_EQ(f.content->anchoredPosition, Vec2(-400, -300));
  EXPECT_EQ(f.scroll->normalizedPosition(), Vec2(1, 1));
  f.Pointer(P::Up, {-900, -900});
}

TEST(ScrollView, WheelAndPinchZoomAboutTheirPointWithinLimits) {
  ScrollFixture f;
  f.scroll->zoomEnabled = true;
  f.ui.Layout();
  Vec2 mouse{200, 100};
  Vec2 under = f.content->ScreenToLocal(mouse);
  PointerEvent wheel;
  wheel.phase = P::Scroll;
  wheel.id = -1;
  wheel.position = mouse;
  wheel.scroll = 5;  // × 1.5
  f.ui.HandlePointer(wheel);
  f.ui.Layout();
  EXPECT_FLOAT_EQ(f.scroll->zoom(), 1.5f);
  Vec2 still = f.content->LocalToScreen(under);
  EXPECT_NEAR(still.x, mouse.x, 1e-3f);
  EXPECT_NEAR(still.y, mouse.y, 1e-3f);
  // Two fingers spreading to four times their distance: clamped at the maximum zoom.
  f.Pointer(P::Down, {150, 150}, 1);
  f.Pointer(P::Down, {250, 150}, 2);
  EXPECT_TRUE(f.scroll->isPinching());
  f.Pointer(P::Move, {50, 150}, 1);
  f.Pointer(P::Move, {350, 150}, 2);
  // The fingers start 100 pixels apart and are now 300 apart, so the zoom of 1.5 is multiplied by
  // 3.
  EXPECT_FLOAT_EQ(f.scroll->zoom(), 4.5f);
  f.Pointer(P::Move, {-250, 150}, 1);
  // 600 pixels apart asks for 1.5 × 6 = 9, which the limit holds at 5.
  EXPECT_FLOAT_EQ(f.scroll->zoom(), 5.0f);
  f.Pointer(P::Up, {-250, 150}, 1);
  EXPECT_FALSE(f.scroll->isPinching());
  f.Pointer(P::Up, {350, 150}, 2);
}

}  // namespace
}  // namespace zn
