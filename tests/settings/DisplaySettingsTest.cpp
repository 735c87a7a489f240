// Window or fullscreen and the window's size: kept in the store, put on the display when the
// program starts, applied at once from the settings window, and bad stored values refused.
#include "settings/DisplaySettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/Runtime.h"
#include "tests/settings/SettingsStage.h"

namespace Zarnet {
namespace {

// A program start as main does it: the platform opens at its default size, then takes the
// stored window mode and size.
std::unique_ptr<zn::Platform> StartPlatform(const std::string& file, bool keepSize = false) {
  // The store is local and closes on return, so the caller can open its own on the same file. With
  // keepSize set, the stored mode is still applied but the size stays at 1280x720.
  auto p = std::make_unique<zn::Platform>();
  zn::PlatformOptions o;
  o.headless = true;
  o.width = 1280;
  o.height = 720;
  p->Open(o);
  zn::PrefsStore store(file);
  ApplyStoredDisplay(store, *p, keepSize);
  return p;
}

// Gives the position in the offered list, which is what Settings::Resolution takes, or -1 for a
// size that is not offered.
int IndexOf(const Settings& s, zn::PixelSize size) {
  auto it = std::find(s.resolutions.begin(), s.resolutions.end(), size);
  return it == s.resolutions.end() ? -1 : static_cast<int>(it - s.resolutions.begin());
}

TEST(DisplaySettings, WindowModeAndSizeApplyAtOnceAndSurviveARestart) {
  zn::test::TempDir dir;
  const std::string file = dir.File("p.sqlite");
  {
    auto platform = StartPlatform(file);
    EXPECT_FALSE(platform->fullscreen());  // a fresh installation plays in a window
    EXPECT_EQ(platform->drawableSize(), (zn::PixelSize{1280, 720}));
    std::vector<zn::InputEvent> heard;
    // Set after the start, so events from opening the platform are not heard. The count of one
    // below also shows that building the stage and running a frame, which fill in the controls,
    // cause no resize.
    platform->SetEventSink([&](const zn::InputEvent& e) { heard.push_back(e); });
    SettingsStage st(file, {}, platform.get());
    st.loop.RunFrame();
    EXPECT_EQ(st.settings->windowMode.get()->value(), 0);
    const int at1600 = IndexOf(*st.settings, {1600, 900});
    ASSERT_GE(at1600, 0);
    // The control's value is an index into its options, so the text is looked up through it.
    EXPECT_EQ(st.settings->resolution.get()->options[static_cast<size_t>(st.settings->resolution.get()->value())],
              "1280x720");
    st.settings->Resolution(at1600);
    // No window: the picture itself takes the size, and the input module hears of it.
    EXPECT_EQ(platform->drawableSize(), (zn::PixelSize{1600, 900}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, zn::InputEvent::Type::WindowResized);
    EXPECT_EQ(heard[0].x, 1600.0f);
    EXPECT_EQ(heard[0].y, 900.0f);
    // 1 is fullscreen and 0 is a window, in the order of the mode control's options.
    st.settings->WindowMode(1);
    EXPECT_TRUE(platform->fullscreen());
    st.loop.RunFrame();
  }
  {
    // The first platform and stage ended with their block, so mode and size must come from the
    // file.
    auto again = StartPlatform(file);
    EXPECT_TRUE(again->fullscreen());
    // The chosen size is kept as the window size even while fullscreen is on.
    EXPECT_EQ(again->windowSize(), (zn::PixelSize{1600, 900}));
    EXPECT_EQ(again->drawableSize(), (zn::PixelSize{1600, 900}));
    SettingsStage st(file, {}, again.get());
    EXPECT_EQ(st.settings->windowMode.get()->value(), 1);
    zn::Dropdown* res = st.settings->resolution.get();
    EXPECT_EQ(res->options[static_cast<size_t>(res->value())], "1600x900");
  }

  // --size on the command line wins over the stored size for that run; the mode still applies.
  auto fixed = StartPlatform(file, true);
  // The file still holds 1600x900, so 1280x720 shows that the stored size was passed over.
  EXPECT_EQ(fixed->windowSize(), (zn::PixelSize{1280, 720}));
  EXPECT_TRUE(fixed->fullscreen());
}

TEST(DisplaySettings, BadStoredValuesFallBackToAWindowAtTheStartingSizeWithOneLine) {
  // Each row stores one bad value and names a piece of the log line it must cause. The last row is
  // a well-formed size that is refused only because it is not in the offered list.
  const struct {
    const char* what;
    std::function<void(zn::PrefsStore&)> store;
    const char* line;
  } table[] = {
      {"mode 7", [](zn::PrefsStore& p) { p.SetInt("Window", 7); }, "window mode"},
      {"mode as text", [](zn::PrefsStore& p) { p.SetString("Window", "1"); }, "window mode"},
      {"size not a size", [](zn::PrefsStore& p) { p.SetString("Res", "big\x1b[2J"); }, "not a size"},
      {"size zero", [](zn::PrefsStore& p) { p.SetString("Res", "0x720"); }, "not a size"},
      {"size with more", [](zn::PrefsStore& p) { p.SetString("Res", "1280x720x2"); }, "not a size"},
      {"size as number", [](zn::PrefsStore& p) { p.SetInt("Res", 1280); }, "not a size"},
      {"size not offered", [](zn::PrefsStore& p) { p.SetString("Res", "1700x1000"); }, "not offered"},
  };
  for (const auto& row : table) {
    // A new directory for each row, so that one bad value can't carry over into the next and add a
    // second line.
    zn::test::TempDir dir;
    const std::string file = dir.File("p.sqlite");
    {
      // The inner block closes the store before the start below opens the same file.
      zn::PrefsStore p(file);
      row.store(p);
    }
    // Begins after the bad value is written, so only lines from the start are counted.
    zn::LogCapture log;
    auto platform = StartPlatform(file);
    EXPECT_FALSE(platform->fullscreen()) << row.what;
    EXPECT_EQ(platform->windowSize(), (zn::PixelSize{1280, 720})) << row.what;
    // Stops the test if the count is wrong, because the checks below read the first line.
    ASSERT_EQ(log.Lines().size(), 1u) << row.what;
    EXPECT_NE(log.Lines()[0].find(row.line), std::string::npos) << log.Lines()[0];
    // Matters for the row whose text holds a raw escape character, which a terminal would act on
    // if it were logged unchanged.
    EXPECT_EQ(log.Lines()[0].find('\x1b'), std::string::npos) << "stored text is escaped";
  }
}

TEST(DisplaySettings, AModeChangedOutsideTheWindowIsShownAndKept) {
  zn::test::TempDir dir;
  const std::string file = dir.File("p.sqlite");
  auto platform = StartPlatform(file);
  SettingsStage st(file, {}, platform.get());
  st.loop.RunFrame();
  // Goes straight to the platform, past Settings. The control and the store follow in the next
  // frame, though the settings window is closed, so the mode is watched from outside that window.
  platform->SetFullscreen(true);  // F11
  st.loop.RunFrame();
  EXPECT_EQ(st.settings->windowMode.get()->value(), 1);
  EXPECT_EQ(st.prefs->GetInt("Window", -1), 1);
}

TEST(DisplaySettings, TheOffscreenPictureTakesTheChosenSizeFromTheNextFrame) {
  zn::test::TempDir dir;
  zn::RuntimeDef def;
  def.output = zn::RuntimeDef::Output::Offscreen;
  def.audio = zn::RuntimeDef::Audio::None;
  def.sounds = false;
  def.width = 320;
  def.height = 180;
  def.useStore = true;
  def.prefsPath = dir.File("p.sqlite");
  zn::Runtime rt(def, zn::SceneRegistry{});
  ASSERT_EQ(rt.status(), zn::Runtime::Status::Ok);
  // Without offscreen drawing there are no pixels to measure, so the test is skipped rather than
  // failed.
  if (rt.platform().mode() != zn::Platform::Mode::Offscreen) GTEST_SKIP() << "no offscreen GL here";
  rt.LoadScene("empty", [](zn::Scene&) {});
  auto* display = rt.scene().Service<zn::Display>();
  ASSERT_NE(display, nullptr);
  display->SetWindowSize({640, 480});
  // The picture starts at 320x180 and takes the new size in a frame, so one must run between the
  // change and the reading.
  rt.RunFrame();
  zn::Image shot;
  ASSERT_TRUE(rt.renderer()->ReadPixels(shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480);
}

}  // namespace
}  // namespace Zarnet
