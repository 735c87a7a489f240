#include <gtest/gtest.h>

#include <string>

#include "content/UiTestScene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedInput.h"
#include "engine/packages/UiInputStack.h"
#include "engine/ui/RectTransform.h"

namespace zn {
namespace {

struct Result {
  Vec2 marker;
  uint64_t hash;
  float horizontalAt30;
};

// Runs the test screen on a 1920 x 1080 window (canvas pixels = window pixels) under a script.
Result RunScreen(const std::string& text, int frames) {
  std::string error;
  auto script = ScriptedInput::Parse(text, "script", error);
  EXPECT_TRUE(script.has_value()) << error;
  Scene scene("ui", 77);
  UiInputStack stack;
  stack.Attach(scene);
  stack.input().SetScript(&*script);
  InputEvent size;
  size.type = InputEvent::Type::WindowResized;
  size.x = 1920;
  size.y = 1080;
  stack.input().Queue(size);
  content::BuildUiTestScene(scene);
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  Result r{};
  for (int i = 0; i < frames; ++i) {
    loop.RunFrame();
    if (i == 30) r.horizontalAt30 = stack.input().controls().GetAxis("Horizontal");
  }
  GameObject* marker = scene.Find("Marker");
  EXPECT_NE(marker, nullptr);
  r.marker = marker ? marker->GetComponent<RectTransform>()->anchoredPosition : Vec2(0.0f);
  r.hash = scene.StateHash();
  return r;
}

TEST(UiTestScreen, ScriptedFingerOnTheMoveStickMovesTheMarkerTheSameWayEveryRun) {
  // The move stick's centre: 40 px in from the bottom-left corner plus half its 420 px zone.
  const std::string script =
      "10 drag 250 830 400 830 10\n"   // push right, held until frame 60
      "20 hold Zoom 5\n"
      "0 tap 1700 200\n";              // a tap on the look pad does nothing to the stick
  Result a = RunScreen(script, 40);
  EXPECT_NEAR(a.horizontalAt30, 0.0f, 1e-6f) << "the drag lifted at frame 21";
  EXPECT_GT(a.marker.x, 20.0f);
  EXPECT_NEAR(a.marker.y, 0.0f, 1e-3f);
  Result b = RunScreen(script, 40);
  EXPECT_EQ(a.marker, b.marker);
  EXPECT_EQ(a.hash, b.hash);
  // Without the drag the marker stays put.
  EXPECT_EQ(RunScreen("20 hold Zoom 5\n", 40).marker, Vec2(0.0f));
}

TEST(UiTestScreen, ScriptedAxisDrivesTheSameNamesAsTheStick) {
  Result r = RunScreen("0 axis Vertical 1 30\n", 40);
  EXPECT_NEAR(r.marker.x, 0.0f, 1e-3f);
  EXPECT_LT(r.marker.y, -200.0f) << "up on the stick is up on the screen";
}

}  // namespace
}  // namespace zn
