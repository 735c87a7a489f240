// The platform layer: fallback from window to offscreen to headless, and window events
// turned into InputEvents (fed through SDL's own queue, so no window is needed).
#include <gtest/gtest.h>

// Has to come before SDL.h, which reads it to decide whether to pull in the compiler's intrinsics
// header.
#define SDL_DISABLE_IMMINTRIN_H 1
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"

namespace zn {
namespace {

TEST(PlatformOpen, HeadlessHasNoGlAndPumpsNothing) {
  Platform p;
  PlatformOptions o;
  o.headless = true;
  EXPECT_EQ(p.Open(o), Platform::Mode::Headless);
  EXPECT_EQ(p.glLoader(), nullptr);
  // Both calls have to be harmless with neither a window nor a GL context.
  p.PumpEvents();
  p.Present();
  EXPECT_FALSE(p.quitRequested());
}

TEST(PlatformOpen, WithoutADisplayFallsBackToOffscreenWithOneLineSayingWhy) {
  // Copied into a string because the pointer from getenv may not survive the unsetenv below.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Has to exist before Open, whose single log line is counted below.
  LogCapture log;
  Platform p;
  PlatformOptions o;
  o.width = 64;
  o.height = 48;
  Platform::Mode mode = p.Open(o);
  // Put back before the first ASSERT, which returns from the test when it fails and would leave
  // DISPLAY unset for later tests.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  ASSERT_EQ(mode, Platform::Mode::Offscreen);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("DISPLAY")) << log.Lines()[0];
  EXPECT_EQ(p.width(), 64);
  EXPECT_EQ(p.height(), 48);
  ASSERT_NE(p.glLoader(), nullptr);
  Scene scene;
  Renderer r(scene);
  std::string error;
  // A non-null loader alone proves little; starting the renderer on it shows that the offscreen
  // context works.
  EXPECT_EQ(r.InitGpu(p.glLoader(), p.gles(), error), Renderer::GpuResult::Ok) << error;
}

TEST(PlatformOpen, FallingBackFromOffscreenLeavesHeadlessWithoutGl) {
  Platform p;
  PlatformOptions o;
  o.offscreen = true;
  o.width = 40;
  o.height = 30;
  ASSERT_EQ(p.Open(o), Platform::Mode::Offscreen);
  EXPECT_EQ(p.FallBack(), Platform::Mode::Headless);
  EXPECT_EQ(p.mode(), Platform::Mode::Headless);
  EXPECT_EQ(p.glLoader(), nullptr);
  // The size asked for in Open outlives the loss of the GL context.
  EXPECT_EQ(p.width(), 40);
  EXPECT_EQ(p.FallBack(), Platform::Mode::Headless) << "nothing below headless";
  p.PumpEvents();
  p.Present();
}

TEST(PlatformOpen, RendererRefusesAMissingGlLookupWithoutCrashing) {
  Scene scene;
  Renderer r(scene);
  std::string error;
  // Answers null for every name, so the renderer has to stop at its first lookup and name that
  // function in the error.
  auto nothing = [](const char*) -> void* { return nullptr; };
  EXPECT_EQ(r.InitGpu(nothing, false, error), Renderer::GpuResult::Unsupported);
  EXPECT_NE(error.find("glGetString"), std::string::npos) << error;
  EXPECT_FALSE(r.hasGpu());
  r.Render(scene);  // still computes visibility
}

// Tests push raw SDL events, call PumpEvents, then read what the sink collected in got, in order
// of arrival.
class PlatformEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests push into SDL's queue themselves, so the event subsystem is started here, ahead of
    // the headless Open.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    PlatformOptions o;
    o.headless = true;
    platform.Open(o);
    platform.SetEventSink([this](const InputEvent& e) { got.push_back(e); });
  }
  void TearDown() override { SDL_Quit(); }
  // SDL copies the event into its queue, so a caller can change and reuse its own; 1 means it was
  // queued, 0 that a filter dropped it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  Platform platform;
  std::vector<InputEvent> got;
};

TEST_F(PlatformEvents, KeysMouseAndTouchAreConverted) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F12;
  e.key.repeat = 1;
  Push(e);
  e = {};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_w;
  Push(e);
  e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 50;
  Push(e);
  e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: dropped
  Push(e);
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Push(e);
  platform.PumpEvents();
  // Five events went in and four come out, as the mouse copy of the touch is dropped.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].type, InputEvent::Type::KeyDown);
  EXPECT_EQ(got[0].key, Key::F12);
  EXPECT_TRUE(got[0].repeat);
  EXPECT_EQ(got[1].type, InputEvent::Type::KeyUp);
  EXPECT_EQ(got[1].key, Key::W);
  EXPECT_EQ(got[2].type, InputEvent::Type::MouseButtonDown);
  // SDL numbers the right button 3, so the platform renumbers buttons.
  EXPECT_EQ(got[2].button, 1) << "right button";
  EXPECT_EQ(got[2].x, 100.0f);
  EXPECT_EQ(got[3].type, InputEvent::Type::TouchDown);
  EXPECT_EQ(got[3].touchId, 7);
  // SDL gives finger positions as fractions of the window, so they are scaled to pixels; mouse
  // positions are in pixels already and stay as they are.
  EXPECT_FLOAT_EQ(got[3].x, 0.5f * platform.width());
  EXPECT_FLOAT_EQ(got[3].y, 0.25f * platform.height());
}

TEST_F(PlatformEvents, FocusPausesAndQuitIsRemembered) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  // Pumped after each event so that the paused state in between can be seen; with both focus
  // events in one pump only the final state would show.
  platform.PumpEvents();
  EXPECT_TRUE(platform.paused());
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  platform.PumpEvents();
  EXPECT_FALSE(platform.paused());
  e = {};
  e.type = SDL_QUIT;
  Push(e);
  platform.PumpEvents();
  EXPECT_TRUE(platform.quitRequested());
  // The events also reach the sink, besides changing the platform's own flags, and got keeps them
  // across the three pumps.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].type, InputEvent::Type::FocusLost);
  EXPECT_EQ(got[1].type, InputEvent::Type::FocusGained);
  EXPECT_EQ(got[2].type, InputEvent::Type::Quit);
}

}  // namespace
}  // namespace zn
