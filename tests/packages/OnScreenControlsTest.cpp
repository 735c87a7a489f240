/*
 * Drives the on-screen controls with queued touch, mouse and gamepad events and checks what game
 * code reads from the virtual axes and buttons. Queued events take effect when the next frame
 * runs, so tests queue, run a frame and then read; releasing from code is the exception and must
 * show at once. Positions are window pixels with y growing downwards, while axes count up as
 * positive.
 */
#include <gtest/gtest.h>

#include "engine/packages/Joystick.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/ResetButtons.h"
#include "engine/packages/TouchPad.h"
#include "tests/packages/ControlsFixture.h"

namespace zn {
namespace {

using T = InputEvent::Type;

// A stick 300 pixels wide with its knob in the middle: 125 + 25 = 150, half the area. The handlers
// capture this, so the fixture must not be copied or moved. The closing frame handles the queued
// window size and runs the new components once before a test sends touches.
struct StickFixture : test::ControlsFixture {
  RectTransform* area = Widget("MoveStick", {100, 700}, {300, 300});  // centre (250, 850)
  RectTransform* knob = Widget("Knob", {125, 125}, {50, 50}, &area->transform());
  Joystick* stick = area->gameObject().AddComponent<Joystick>();
  int presses = 0, moves = 0, releases = 0;
  StickFixture() {
    stick->knob = knob;
    stick->radius = 100;
    stick->onPress.Subscribe([this] { ++presses; });
    stick->onMove.Subscribe([this](Vec2) { ++moves; });
    stick->onRelease.Subscribe([this] { ++releases; });
    Frame();
  }
};

TEST(Joystick, FingerDragPublishesAxesAndKnobFollowsWithinRadius) {
  StickFixture f;
  f.Touch(T::TouchDown, {250, 850});
  f.Touch(T::TouchMove, {300, 850});
  f.Frame();
  // 50 pixels right of the centre over a radius of 100 gives 0.5.
  EXPECT_NEAR(f.controls().GetAxis("Horizontal"), 0.5f, 1e-5f);
  EXPECT_NEAR(f.controls().GetAxis("Vertical"), 0.0f, 1e-5f);
  f.Touch(T::TouchMove, {250, 500});  // far up: clamped to the radius, +1 is up
  f.Frame();
  EXPECT_NEAR(f.controls().GetAxis("Vertical"), 1.0f, 1e-5f);
  // The knob's screen position is read outside a frame, so the layout is brought up to date first.
  f.scene.Service<UiSystem>()->Layout();
  // The finger is 350 pixels up, but the knob stops at the radius: 850 - 100 = 750.
  EXPECT_NEAR(f.knob->screenPosition().y, 850 - 100 + 0.0f, 1e-3f);
  f.Touch(T::TouchUp, {250, 500});
  f.Frame();
  EXPECT_EQ(f.controls().GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(f.presses, 1);
  EXPECT_EQ(f.releases, 1);
  // A scaled stick publishes less than its knob shows.
  f.stick->outputScale = 0.5f;
  f.Touch(T::TouchDown, {250, 850});
  f.Touch(T::TouchMove, {250, 500});
  f.Frame();
  EXPECT_NEAR(f.controls().GetAxis("Vertical"), 0.5f, 1e-5f);
  // The scale applies to the published axis; the stick's own value stays at full deflection.
  EXPECT_NEAR(f.stick->value().y, 1.0f, 1e-5f);
}

TEST(Joystick, ReleasedFromCodeReadsZeroAtOnceAndRaisesNoEvent) {
  StickFixture f;
  // With a button name set, the stick also holds that button while it is pressed.
  f.stick->buttonName = "Fire";  // a fire stick
  f.Touch(T::TouchDown, {250, 850});
  f.Touch(T::TouchMove, {350, 850});
  f.Frame();
  ASSERT_NEAR(f.controls().GetAxis("Horizontal"), 1.0f, 1e-5f);
  ASSERT_TRUE(f.controls().GetButton("Fire"));
  int movesBefore = f.moves;
  f.stick->Release();
  // No frame runs between the release and these reads, so the axis, button and value must be
  // cleared by the call itself.
  EXPECT_EQ(f.controls().GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(f.controls().GetButton("Fire"));
  EXPECT_EQ(f.stick->value(), Vec2(0.0f));
  // The finger is still down and moving; it no longer drives the stick.
  f.Touch(T::TouchMove, {400, 850});
  f.Frame();
  f.Touch(T::TouchUp, {400, 850});
  f.Frame();
  EXPECT_EQ(f.controls().GetAxis("Horizontal"), 0.0f);
  // Not even the real finger lifting later raises the release event, because the stick had already
  // let go of that touch.
  EXPECT_EQ(f.releases, 0);
  EXPECT_EQ(f.moves, movesBefore);
}

// Two buttons publish the same name, so the name must stay held until both are up. Each finger has
// its own id, which is how a lift is matched to the button it pressed.
TEST(OnScreenButton, PressedThisFrameHeldAndTwoButtonsOneName) {
  test::ControlsFixture f;
  auto* fire = f.Widget("Fire", {1600, 700}, {150, 150})->gameObject().AddComponent<OnScreenButton>("Fire");
  auto* fire2 = f.Widget("Fire2", {1600, 300}, {150, 150})->gameObject().AddComponent<OnScreenButton>("Fire");
  auto* crouch = f.Widget("Crouch", {1400, 900}, {100, 100})->gameObject().AddComponent<OnScreenButton>("Crouch");
  (void)crouch;
  f.Frame();
  f.Touch(T::TouchDown, {1650, 750}, 1);
  f.Frame();
  // Down holds for the one frame of the press; the next frame reads held but no longer down.
  EXPECT_TRUE(f.controls().GetButtonDown("Fire"));
  f.Frame();
  EXPECT_FALSE(f.controls().GetButtonDown("Fire"));
  EXPECT_TRUE(f.controls().GetButton("Fire"));
  f.Touch(T::TouchDown, {1650, 350}, 2);
  f.Touch(T::TouchUp, {1650, 750}, 1);
  f.Frame();
  EXPECT_TRUE(f.controls().GetButton("Fire")) << "the second button still holds it";
  EXPECT_TRUE(fire2->isHeld());
  EXPECT_FALSE(fire->isHeld());
  // A tap that begins and ends within one frame still counts as pressed that frame.
  f.Touch(T::TouchDown, {1450, 950}, 3);
  f.Touch(T::TouchUp, {1450, 950}, 3);
  f.Frame();
  // The press must survive the release queued right behind it, or quick taps would be lost at low
  // frame rates.
  EXPECT_TRUE(f.controls().GetButtonDown("Crouch"));
  EXPECT_FALSE(f.controls().GetButton("Crouch"));
}

TEST(OnScreenControls, MouseIsOneTouchAndGamepadDrivesTheSameNames) {
  StickFixture f;
  f.Mouse(T::MouseButtonDown, {250, 850});
  f.Mouse(T::MouseMove, {150, 850}, {-100, 0});
  f.Frame();
  // The mouse drags 100 pixels left, a full radius, giving -1.
  EXPECT_NEAR(f.controls().GetAxis("Horizontal"), -1.0f, 1e-5f);
  f.Mouse(T::MouseButtonUp, {150, 850});
  f.Frame();
  EXPECT_EQ(f.controls().GetAxis("Horizontal"), 0.0f);
  // The stick has been let go and reads zero, so the value below can come from the gamepad alone.
  InputEvent pad;
  pad.type = T::GamepadAxis;
  pad.axis = kPadLeftX;
  pad.value = 1.0f;
  f.stack.input().Queue(pad);
  f.Frame();
  EXPECT_NEAR(f.controls().GetAxis("Horizontal"), 1.0f, 1e-5f);
}

TEST(TouchPad, PublishesThisFramesMotionOnly) {
  test::ControlsFixture f;
  auto* pad = f.Widget("Look", {960, 0}, {960, 1080})->gameObject().AddComponent<TouchPad>();
  pad->sensitivity = 0.01f;
  f.Frame();
  f.Touch(T::TouchDown, {1200, 500});
  // The touch gets a frame of its own before it moves, so the next frame holds just the movement.
  f.Frame();
  f.Touch(T::TouchMove, {1230, 480});
  f.Frame();
  // 30 pixels right times 0.01 is 0.3, and 20 pixels up gives +0.2 since up is positive.
  EXPECT_NEAR(f.controls().GetAxis("CNMouseX"), 0.3f, 1e-5f);
  EXPECT_NEAR(f.controls().GetAxis("CNMouseY"), 0.2f, 1e-5f);
  f.Frame();  // finger resting
  // A resting finger reads zero, unlike a stick, which keeps its deflection while held.
  EXPECT_EQ(f.controls().GetAxis("CNMouseX"), 0.0f);
}

TEST(ResetButtons, ReleasesEveryControlUnderIt) {
  StickFixture f;
  auto* run = f.Widget("Run", {1600, 700}, {150, 150})->gameObject().AddComponent<OnScreenButton>("Run");
  (void)run;
  // It sits on the canvas, the parent of both the stick and the button, so one call reaches the
  // two.
  f.canvas->AddComponent<ResetButtons>();
  f.Frame();
  f.Touch(T::TouchDown, {250, 850}, 1);
  f.Touch(T::TouchMove, {300, 850}, 1);
  f.Touch(T::TouchDown, {1650, 750}, 2);
  f.Frame();
  ASSERT_TRUE(f.controls().GetButton("Run"));
  ResetButtons::ResetBtns();
  EXPECT_FALSE(f.controls().GetButton("Run"));
  EXPECT_EQ(f.controls().GetAxis("Horizontal"), 0.0f);
  // Resetting is as silent as releasing a stick from code: the controls read zero at once and no
  // release event is raised.
  EXPECT_EQ(f.releases, 0);
}

}  // namespace
}  // namespace zn
