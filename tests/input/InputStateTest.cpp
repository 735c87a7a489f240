/*
 * Feeds hand-made events to the input layers, first one at a time and then together in a running
 * scene. InputState turns events into held keys, edges, touches and stick values; InputBindings
 * reads those as named axes or publishes them to VirtualInput, which merges several sources under
 * one name. BeginFrame marks the frame boundary in both state classes, so edges and touch deltas
 * depend on where it is called. The last test runs InputSystem inside a frame loop to check motion
 * read from physics steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputState.h"
#include "engine/input/VirtualInput.h"

namespace zn {
namespace {

// Sets the type alone and leaves the other fields at their defaults. The mouse test relies on
// this: it sets no button and expects button 0.
InputEvent Ev(InputEvent::Type t) {
  InputEvent e;
  e.type = t;
  return e;
}
InputEvent KeyEv(InputEvent::Type t, int32_t key, bool repeat = false) {
  InputEvent e = Ev(t);
  e.key = key;
  e.repeat = repeat;
  return e;
}
InputEvent TouchEv(InputEvent::Type t, int64_t id, float x, float y) {
  InputEvent e = Ev(t);
  e.touchId = id;
  e.x = x;
  e.y = y;
  return e;
}

TEST(InputState, KeyEdgesLastOneFrameAndRepeatsAreNotPresses) {
  InputState s;
  s.BeginFrame();
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::W));
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::LeftShift));
  EXPECT_TRUE(s.GetKeyDown(Key::W));
  EXPECT_TRUE(s.GetKey(Key::LeftShift));
  s.BeginFrame();
  // The repeat arrives in a new frame, after the press edge has expired. The key stays held, but
  // no second press is reported.
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::W, true));
  EXPECT_FALSE(s.GetKeyDown(Key::W));
  EXPECT_TRUE(s.GetKey(Key::W));
  s.Apply(KeyEv(InputEvent::Type::KeyUp, Key::W));
  EXPECT_TRUE(s.GetKeyUp(Key::W));
  EXPECT_FALSE(s.GetKey(Key::W));
  // Keys held when the window loses focus never see their release: they are let go.
  s.BeginFrame();
  s.Apply(Ev(InputEvent::Type::FocusLost));
  EXPECT_FALSE(s.GetKey(Key::LeftShift));
  EXPECT_TRUE(s.GetKeyUp(Key::LeftShift));
}

TEST(InputState, TouchGoesThroughItsPhasesAndIsDroppedAfterEnding) {
  InputState s;
  s.BeginFrame();
  s.Apply(TouchEv(InputEvent::Type::TouchDown, 7, 100, 100));
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  s.BeginFrame();
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
  // The two moves fall in one frame and their deltas add up: (10, -5) twice gives (20, -10). The
  // next BeginFrame clears the sum.
  s.Apply(TouchEv(InputEvent::Type::TouchMove, 7, 110, 95));
  s.Apply(TouchEv(InputEvent::Type::TouchMove, 7, 120, 90));
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(s.GetTouch(0).delta, Vec2(20, -10));
  s.BeginFrame();
  EXPECT_EQ(s.GetTouch(0).delta, Vec2(0, 0));
  // An ended touch stays readable for the rest of its frame, so a component can still see the
  // Ended phase. The following BeginFrame removes it.
  s.Apply(TouchEv(InputEvent::Type::TouchUp, 7, 120, 90));
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  s.BeginFrame();
  EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, MouseActsAsOneTouchOnDesktop) {
  InputState s;
  s.mouseAsTouch = true;
  s.BeginFrame();
  InputEvent down = Ev(InputEvent::Type::MouseButtonDown);
  down.x = 50;
  down.y = 60;
  s.Apply(down);
  ASSERT_NE(s.FindTouch(kMouseTouchId), nullptr);
  EXPECT_EQ(s.FindTouch(kMouseTouchId)->position, Vec2(50, 60));
  EXPECT_TRUE(s.GetMouseButtonDown(0));
}

TEST(InputState, GamepadDeadZoneRescalesTheRest) {
  // The last case fixes the size of the dead zone: (0.575 - 0.15) / (1 - 0.15) = 0.5. Values
  // inside 0.15 read 0, and the rest is stretched so that full deflection still reaches 1 in both
  // directions.
  struct Case {
    float raw, expected;
  } cases[] = {{0.1f, 0.0f}, {-0.14f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {0.575f, 0.5f}};
  for (const Case& c : cases) {
    InputState s;
    InputEvent e = Ev(InputEvent::Type::GamepadAxis);
    e.axis = kPadLeftX;
    e.value = c.raw;
    s.Apply(e);
    EXPECT_NEAR(s.GetGamepadAxis(kPadLeftX), c.expected, 1e-5f) << c.raw;
  }
}

TEST(InputBindings, KeysAndSticksDriveTheEngineAxes) {
  InputState s;
  InputBindings b;
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::Up));
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::A));
  EXPECT_EQ(b.ReadAxis(s, "Vertical"), 1.0f);
  EXPECT_EQ(b.ReadAxis(s, "Horizontal"), -1.0f);
  s.Apply(KeyEv(InputEvent::Type::KeyDown, Key::D));  // both ways cancel
  EXPECT_EQ(b.ReadAxis(s, "Horizontal"), 0.0f);
  InputEvent stick = Ev(InputEvent::Type::GamepadAxis);
  stick.axis = kPadLeftY;
  stick.value = 1.0f;  // pushed towards the player: backwards
  s.Apply(stick);
  // Up is released before the read, so only the stick drives the axis. Its +1 comes out as -1.
  s.Apply(KeyEv(InputEvent::Type::KeyUp, Key::Up));
  EXPECT_EQ(b.ReadAxis(s, "Vertical"), -1.0f);
  InputEvent move = Ev(InputEvent::Type::MouseMove);
  // Mouse motion is scaled by 0.1, so 30 px reads 3. The vertical sign is flipped, so moving up by
  // 20 px reads +2.
  move.dx = 30;
  move.dy = -20;
  s.Apply(move);
  EXPECT_FLOAT_EQ(b.ReadAxis(s, "Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(b.ReadAxis(s, "Mouse Y"), 2.0f);
  EXPECT_EQ(b.ReadAxis(s, "Nothing"), 0.0f);
}

TEST(InputBindings, GamepadPublishesTheOnScreenNames) {
  InputState s;
  InputBindings b;
  VirtualInput vi;
  // The edge belongs to the frame begun here. The trigger at 0.9 is published as a press within
  // it, so both the held state and the down edge read true.
  vi.BeginFrame(3);
  InputEvent trig = Ev(InputEvent::Type::GamepadAxis);
  trig.axis = kPadTriggerRight;
  trig.value = 0.9f;
  s.Apply(trig);
  InputEvent look = Ev(InputEvent::Type::GamepadAxis);
  look.axis = kPadRightY;
  look.value = -1.0f;
  s.Apply(look);
  b.PublishGamepad(s, vi);
  EXPECT_TRUE(vi.GetButton("Fire"));
  EXPECT_TRUE(vi.GetButtonDown("Fire"));
  EXPECT_FLOAT_EQ(vi.GetAxis("CNMouseY"), 0.5f) << "the look stick turns at half rate, up is +";
}

TEST(VirtualInput, SourcesCombineAndEdgesBelongToOneFrame) {
  VirtualInput vi;
  int fire = vi.Id("Fire");
  int h = vi.Id("Horizontal");
  vi.BeginFrame(10);
  vi.Hold(fire, VirtualInput::kScreen);  // the fire stick
  // Holds are counted within one source, not kept as a flag. Each Hold needs its own Unhold, and
  // the up edge comes with the last of them.
  vi.Hold(fire, VirtualInput::kScreen);  // and the fire button
  EXPECT_TRUE(vi.GetButtonDown("Fire"));
  vi.BeginFrame(11);
  EXPECT_FALSE(vi.GetButtonDown("Fire"));
  vi.Unhold(fire, VirtualInput::kScreen);
  EXPECT_TRUE(vi.GetButton("Fire")) << "one of two holders still holds";
  vi.Unhold(fire, VirtualInput::kScreen);
  EXPECT_TRUE(vi.GetButtonUp("Fire"));
  EXPECT_FALSE(vi.GetButton("Fire"));

  vi.SetAxis(h, VirtualInput::kScreen, 0.3f);
  // The value with the largest magnitude wins and keeps its sign; a sum would have given -0.5. The
  // result is limited to [-1, 1], so the script's 7 reads as 1.
  vi.SetAxis(h, VirtualInput::kGamepad, -0.8f);
  EXPECT_FLOAT_EQ(vi.GetAxis("Horizontal"), -0.8f);
  vi.SetAxis(h, VirtualInput::kScript, 7.0f);
  EXPECT_FLOAT_EQ(vi.GetAxis("Horizontal"), 1.0f);
  // Resetting a source withdraws only its own values, so the screen's 0.3 shows again once the two
  // stronger ones are gone.
  vi.ResetSource(VirtualInput::kGamepad);
  vi.ResetSource(VirtualInput::kScript);
  EXPECT_FLOAT_EQ(vi.GetAxis("Horizontal"), 0.3f);
  EXPECT_EQ(vi.GetAxis("TankHor"), 0.0f) << "unknown names read 0";
  EXPECT_EQ(vi.Find("TankHor"), -1) << "reading does not create names";
}

// Reads the look axes once per physics step and adds them up, as the camera does.
class StepReader : public Component {
 public:
  float mouse = 0.0f, pad = 0.0f, stick = 0.0f;
  void OnPhysicsStep() override {
    InputSystem* in = scene().Service<InputSystem>();
    mouse += in->GetAxis("Mouse X");
    pad += in->controls().GetAxis("CNMouseX");
    stick += in->controls().GetAxis("Stick");
  }
};

// Stands in for a finger dragging on the look pad by publishing the same motion in each input
// phase. It keeps a reference to the controls, and id must be set before the first frame runs.
struct PadDrag : SceneSystem {
  PadDrag(VirtualInput& c, float perFrame) : controls(c), motion(perFrame) {}
  void PumpInput(Scene&) override { controls.SetFrameMotion(id, VirtualInput::kScreen, motion); }
  VirtualInput& controls;
  float motion;
  int id = -1;
};

// The same drag (mouse and look pad, 300 px and 0.6 pad units a second) for one second turns
// the same whatever the frame rate, and a held stick is read as it is.
TEST(LookMotion, SummedOverPhysicsStepsItIsTheSameAtAnyFrameRate) {
  struct Rate { double fps; };
  for (Rate r : {Rate{25}, Rate{30}, Rate{50}, Rate{60}, Rate{144}}) {
    Scene scene("look", 1);
    InputSystem input;
    input.Attach(scene);
    auto* reader = scene.CreateObject("Reader")->AddComponent<StepReader>();
    // The pad publishes in the input phase, after the input system, as touches are routed.
    PadDrag drag(input.controls(), static_cast<float>(0.6 / r.fps));
    scene.AddSystem(&drag);
    FrameLoop loop(1.0 / r.fps);
    loop.SetScene(&scene);
    VirtualInput& c = input.controls();
    const int padId = c.Id("CNMouseX"), stickId = c.Id("Stick");
    drag.id = padId;
    const float frame = static_cast<float>(1.0 / r.fps);
    // A held axis is set once and stays, unlike frame motion, which PadDrag has to publish anew
    // each frame.
    c.SetAxis(stickId, VirtualInput::kScreen, 0.5f);
    // As many frames as the rate make one second. At 25 fps a frame covers two physics steps, so
    // its 12 px must be shared between them and not read twice. At 144 fps many frames have no
    // step, and their motion must wait for the next one.
    for (int f = 0; f < static_cast<int>(r.fps); ++f) {
      InputEvent move;
      move.type = InputEvent::Type::MouseMove;
      move.dx = 300.0f * frame;
      input.Queue(move);
      loop.RunFrame();
    }
    // 50 steps a second: 300 px × 0.1 per px of mouse, 0.6 pad units, 0.5 × 50 for the stick.
    EXPECT_NEAR(reader->mouse, 30.0f, 1.5f) << r.fps << " fps";
    // The tolerances on the two motions are 5%, or two and a half steps' worth, for motion not yet
    // read at either end. The stick's 0.6 allows for one step more or less, since a step adds 0.5.
    EXPECT_NEAR(reader->pad, 0.6f, 0.03f) << r.fps << " fps";
    EXPECT_NEAR(reader->stick, 25.0f, 0.6f) << r.fps << " fps";
    EXPECT_FLOAT_EQ(c.GetAxis(padId), 0.6f * frame) << "read outside a step: this frame's motion";
    // The scene holds a plain pointer to drag, which is destroyed before the scene at the end of
    // the loop body, so it has to be taken out first.
    scene.RemoveSystem(&drag);
    input.Detach(scene);
  }
}

}  // namespace
}  // namespace zn
