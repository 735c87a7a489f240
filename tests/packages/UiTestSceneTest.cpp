#include <gtest/gtest.h>

#include <string>

#include "demos/UiTestScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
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
  stack.QueueWindowSize(1920, 1080);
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

// What reached the loopback mix on each side while the screen ran.
struct Heard {
  double left = 0.0, right = 0.0;
};

// The sounds the screen plays: clicks and guns only, which is all it asks the bank for.
SoundBank& ScreenSounds() {
  static SoundBank bank = [] {
    SoundBank b;
    SynthesizeInterface(b);
    SynthesizeGuns(b);
    return b;
  }();
  return bank;
}

// Runs the screen with loopback audio and the given group volumes; sums the squared samples
// mixed from frame `from` on.
Heard ListenToScreen(const std::string& text, float uiDb, float sfxDb, int from, int frames) {
  std::string error;
  auto script = ScriptedInput::Parse(text, "script", error);
  EXPECT_TRUE(script.has_value()) << error;
  Scene scene("ui", 77);
  AudioSystem audio(AudioOutput::Loopback);
  audio.Attach(scene);
  audio.mixer().SetFloat("UI", uiDb);
  audio.mixer().SetFloat("SFX", sfxDb);
  scene.SetService<SoundBank>(&ScreenSounds());
  UiInputStack stack;
  stack.Attach(scene);
  stack.input().SetScript(&*script);
  stack.QueueWindowSize(1920, 1080);
  content::BuildUiTestScene(scene);
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  Heard h;
  for (int i = 0; i < frames; ++i) {
    loop.RunFrame();
    if (i < from) continue;
    const float* m = audio.lastMix();
    for (int k = 0; k < audio.lastMixFrames(); ++k) {
      h.left += double(m[2 * k]) * m[2 * k];
      h.right += double(m[2 * k + 1]) * m[2 * k + 1];
    }
  }
  return h;
}

TEST(UiTestScreen, ButtonsClickThroughUiAndTheFireStickShootsThroughSfx) {
  // Centres at 1920 x 1080: the Crouch button and the fire stick.
  const std::string crouch = "5 tap 1205 945 3\n";
  const std::string fire = "5 tap 1670 830 3\n";
  // The volume slider (x 150-430, y 302-338) dragged off its left end first: both groups at 0.
  const std::string volumeDown = "0 drag 290 320 100 320 2\n";
  const std::string crouchMuted = volumeDown + crouch, fireMuted = volumeDown + fire;
  struct Case {
    const char* what;
    const std::string& script;
    float uiDb, sfxDb;
    bool heard;
  };
  const Case cases[] = {
      {"click at 0 dB", crouch, 0.0f, 0.0f, true},
      {"click with UI silent", crouch, -80.0f, 0.0f, false},
      {"click with SFX silent", crouch, 0.0f, -80.0f, true},
      {"shot at 0 dB", fire, 0.0f, 0.0f, true},
      {"shot with SFX silent", fire, 0.0f, -80.0f, false},
      {"shot with UI silent", fire, -80.0f, 0.0f, true},
      {"click after the volume slider went to 0", crouchMuted, 0.0f, 0.0f, false},
      {"shot after the volume slider went to 0", fireMuted, 0.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Heard h = ListenToScreen(c.script, c.uiDb, c.sfxDb, 0, 40);
    if (c.heard) {
      EXPECT_GT(h.left + h.right, 1.0) << "clearly audible";
    } else {
      EXPECT_EQ(h.left + h.right, 0.0) << "-80 dB is silence";
    }
  }
  // Nothing touched, nothing heard.
  Heard quiet = ListenToScreen("", 0.0f, 0.0f, 0, 40);
  EXPECT_EQ(quiet.left + quiet.right, 0.0);
}

TEST(UiTestScreen, ShotsComeFromTheBoxWhereTheStickTookIt) {
  // Box in the middle: both ears alike. Stick held right until the box stops 7 m to the
  // right of the camera: the shot is louder on the right.
  Heard centre = ListenToScreen("110 tap 1670 830 3\n", 0.0f, 0.0f, 110, 140);
  Heard right = ListenToScreen("0 axis Horizontal 1 100\n110 tap 1670 830 3\n", 0.0f, 0.0f, 110, 140);
  ASSERT_GT(centre.left, 0.1);
  EXPECT_NEAR(centre.right / centre.left, 1.0, 0.05);
  EXPECT_GT(right.right, 2.0 * right.left);
}

}  // namespace
}  // namespace zn
