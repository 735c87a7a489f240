/*
 * Drives the map's zoom and pan through its buttons and through simulated fingers. _currentZoom is
 * the target, which a button changes at once, while zoom() is the eased value that needs frames to
 * follow. The pointer test relies on the order of downs, ups and frames.
 */
#include "hud/PinchOfZoom.h"

#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace Zarnet {
namespace {

using P = zn::PointerEvent::Phase;

// The map is twice the view's size, which leaves room to pan. The zoom component sits on the view
// and moves the content.
struct MapView : zn::test::UiFixture {
  zn::RectTransform* view = Box("view", {0, 0}, {400, 400}, {0, 0});
  zn::RectTransform* content = nullptr;
  PinchOfZoom* zoom = nullptr;
  MapView() {
    content = Box("map", {0, 0}, {800, 800}, {0, 0}, &view->transform());
    zoom = view->gameObject().AddComponent<PinchOfZoom>();
    zoom->content = content;
    ui.Layout();
  }
};

TEST(PinchOfZoom, ZoomButtonsDoubleAndHalveWithinOneToFiveAndTheViewEasesThere) {
  MapView f;
  // Doubling from 1 gives 2, 4 and then 8, which is held at 5. Halving from 5 gives 2.5, 1.25 and
  // then 0.625, which is held at 1.
  const float expected[] = {2, 4, 5};
  for (float z : expected) {
    f.zoom->MapBigger(true);
    EXPECT_FLOAT_EQ(f.zoom->_currentZoom, z);
  }
  f.Frame(60);  // one second of easing, also on unscaled time
  EXPECT_NEAR(f.zoom->zoom(), 5.0f, 0.01f);
  for (float z : {2.5f, 1.25f, 1.0f}) {
    f.zoom->MapBigger(false);
    EXPECT_FLOAT_EQ(f.zoom->_currentZoom, z);
  }
  f.scene.time().timeScale = 0.0f;
  f.Frame(60);
  EXPECT_NEAR(f.zoom->zoom(), 1.0f, 0.01f) << "zooming works while the game is paused";
}

TEST(PinchOfZoom, NoPanFromAPinchUntilTheLastFingerIsLifted) {
  MapView f;
  f.zoom->MapBigger(true);
  f.Frame(60);
  f.Pointer(P::Down, {150, 200}, 1);
  f.Pointer(P::Down, {250, 200}, 2);
  f.Frame();
  // Taken after the pinch has had a frame, so what the pinch itself moved is not counted.
  const zn::Vec2 before = f.content->anchoredPosition;
  f.Pointer(P::Up, {250, 200}, 2);  // one finger lifted: the pinch ends
  EXPECT_FALSE(f.zoom->isPinching());
  f.Frame();
  f.Pointer(P::Move, {100, 150}, 1);
  EXPECT_EQ(f.content->anchoredPosition, before) << "still blocked by the pinch";
  f.Pointer(P::Up, {100, 150}, 1);
  f.Frame();
  f.Pointer(P::Down, {200, 200}, 3);
  f.Pointer(P::Move, {150, 150}, 3);
  EXPECT_NE(f.content->anchoredPosition, before) << "a fresh finger pans again";
  f.Pointer(P::Up, {150, 150}, 3);
}

}  // namespace
}  // namespace Zarnet
