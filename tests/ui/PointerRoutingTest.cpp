/*
 * Checks which widget receives a pointer and when a press becomes a click. Taps and single pointer
 * phases are sent through the fixture, and click counters show which button reacted. The tests
 * cover overlap, panel groups, releases elsewhere, several fingers, masks and disabled buttons.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PanelGroup.h"
#include "tests/ui/UiFixture.h"

namespace zn {
namespace {

using P = PointerEvent::Phase;
using test::UiFixture;

// The lower button covers 100 to 400 on both axes and the upper one 250 to 550, so they share 250
// to 400. The upper one is created later and lies on top. Thus (300, 300) hits both, (150, 150)
// only the lower and (500, 500) only the upper.
struct TwoButtons : UiFixture {
  RectTransform* lower = Box("lower", {0, 0}, {300, 300}, {100, 100});
  RectTransform* upper = Box("upper", {0, 0}, {300, 300}, {250, 250});
  int lowerClicks = 0, upperClicks = 0;
  TwoButtons() {
    lower->gameObject().AddComponent<Button>()->onClick.Subscribe([this] { ++lowerClicks; });
    upper->gameObject().AddComponent<Button>()->onClick.Subscribe([this] { ++upperClicks; });
  }
};

TEST(PointerRouting, TapOnOverlappingWidgetsReachesOnlyTheTopOne) {
  TwoButtons f;
  f.Tap({300, 300});  // inside both
  EXPECT_EQ(f.upperClicks, 1);
  EXPECT_EQ(f.lowerClicks, 0);
  f.Tap({150, 150});  // only the lower one
  EXPECT_EQ(f.lowerClicks, 1);
  EXPECT_FALSE(f.Pointer(P::Down, {1000, 900})) << "empty space is left to the game";
}

TEST(PointerRouting, PanelGroupsBlockOrPassPointers) {
  TwoButtons f;
  auto* group = f.upper->gameObject().AddComponent<PanelGroup>();
  group->interactable = false;
  f.Tap({300, 300});
  EXPECT_EQ(f.upperClicks + f.lowerClicks, 0) << "a non-interactable panel still blocks";
  group->blocksInput = false;
  f.Frame();
  f.Tap({300, 300});
  EXPECT_EQ(f.lowerClicks, 1) << "a panel that does not block lets the tap through";
  EXPECT_EQ(f.upperClicks, 0);
}

TEST(PointerRouting, ReleaseOutsideIsNoClickAndDragStaysWithItsWidget) {
  TwoButtons f;
  f.Pointer(P::Down, {300, 300});
  // Still true because the pressed button keeps the pointer. The release over the other button
  // then clicks neither, as a click needs press and release on the same one.
  EXPECT_TRUE(f.Pointer(P::Move, {120, 120}));  // over the lower button now
  f.Pointer(P::Up, {120, 120});
  EXPECT_EQ(f.upperClicks, 0);
  EXPECT_EQ(f.lowerClicks, 0);
  // Two fingers at once on different buttons.
  f.Pointer(P::Down, {150, 150}, 1);
  f.Pointer(P::Down, {500, 500}, 2);
  // The fingers are released in the opposite order to the presses; each pointer id remembers its
  // own button.
  f.Pointer(P::Up, {500, 500}, 2);
  f.Pointer(P::Up, {150, 150}, 1);
  EXPECT_EQ(f.upperClicks, 1);
  EXPECT_EQ(f.lowerClicks, 1);
}

TEST(PointerRouting, MaskClipsWhatLiesOutsideIt) {
  UiFixture f;
  RectTransform* viewport = f.Box("viewport", {0, 0}, {200, 200}, {0, 0});
  viewport->gameObject().AddComponent<Mask>();
  // The viewport's own image takes no pointers, so only the inner box can answer the taps.
  viewport->gameObject().GetComponent<UiImage>()->raycastTarget = false;
  RectTransform* inner = f.Box("inner", {0, 0}, {400, 400}, {0, 0}, &viewport->transform());
  int clicks = 0;
  inner->gameObject().AddComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
  f.Tap({100, 100});
  f.Tap({300, 300});  // on the inner rectangle, outside the mask
  EXPECT_EQ(clicks, 1);
  f.Frame();
  ASSERT_FALSE(f.ui.drawList().commands.empty());
  // The inner box is 400 wide, but its draw command is clipped to the mask's 200 by 200.
  EXPECT_EQ(f.ui.drawList().commands.back().clip, Vec4(0, 0, 200, 200));
}

TEST(PointerRouting, DisabledButtonLooksDisabledAndNamedOperationsRunOnClick) {
  UiFixture f;
  RectTransform* b = f.Box("b", {0, 0}, {100, 100});
  auto* button = b->gameObject().AddComponent<Button>();
  struct Target : Component {
    int calls = 0;
    std::string last;
    void OnCreate() override {
      RegisterOperation("MenuUp", [this](const Arg& a) {
        ++calls;
        last = a.AsString();
      });
    }
  };
  GameObject* menu = f.scene.CreateObject("menu");
  auto* target = menu->AddComponent<Target>();
  // The operation is looked up by the name registered in OnCreate, and the bound argument is
  // handed over on each click.
  button->BindOperation(menu, "MenuUp", Arg("map"));
  f.Tap({50, 50});
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(target->last, "map");
  button->interactable = false;
  f.Tap({50, 50});
  // The tint is compared only after a frame has run with the button disabled.
  f.Frame();
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(b->gameObject().GetComponent<UiImage>()->tint, button->disabledColor);
}

}  // namespace
}  // namespace zn
