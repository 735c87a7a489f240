#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/SceneSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Display.h"
#include "engine/render/Renderer.h"

namespace zn {

/// Which GL context to ask for: auto tries OpenGL 3.3 core, then OpenGL ES 3.0.
enum class GlFlavour : uint8_t { Auto, Core, Es };

struct PlatformOptions {
  std::string title = "Zarnet";
  int width = 1280;
  int height = 720;
  /// No window and no GL at all.
  bool headless = false;
  /// Skip the window: EGL surfaceless context rendering into a framebuffer object.
  bool offscreen = false;
  GlFlavour gl = GlFlavour::Auto;
  bool vsync = true;
  bool fullscreen = false;
};

/// Window + GL context + event pump. Open falls back window → offscreen → headless, logging
/// one line naming what is missing at each step. As a scene system it pumps window events in
/// the input phase; as the scene's Display it takes window mode and size requests.
class Platform : public SceneSystem, public Display {
 public:
  enum class Mode { Headless, Offscreen, Window };
  /// The key that switches between window and desktop fullscreen.
  static constexpr int32_t kFullscreenKey = Key::F11;

  Platform();
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  /// Opens the best of window, offscreen, headless that works. Call once.
  Mode Open(const PlatformOptions& options);
  /// The current mode's GL cannot run the renderer (the caller has logged why): closes it and
  /// opens the next mode down, window → offscreen → headless. Returns the new mode.
  Mode FallBack();
  Mode mode() const { return mode_; }
  /// GL lookup for Renderer::InitGpu; nullptr headless.
  GlProcLoader glLoader() const;
  /// True when the context is OpenGL ES rather than desktop core.
  bool gles() const { return gles_; }
  /// Drawable size in pixels (the offscreen size when there is no window).
  int width() const;
  int height() const;

  /// Where converted events go (the input module); Quit is also handled here.
  void SetEventSink(std::function<void(const InputEvent&)> sink) { sink_ = std::move(sink); }
  /// Reads every pending window event. Harmless headless/offscreen.
  void PumpEvents();
  void PumpInput(Scene&) override { PumpEvents(); }
  /// The window was closed (or SIGINT).
  bool quitRequested() const { return quit_; }
  /// True while the window has lost focus (the game should not advance).
  bool paused() const { return paused_; }
  /// Desktop fullscreen (F11 toggles it too); without a window only recorded, with one line.
  void SetFullscreen(bool on) override;
  bool fullscreen() const override { return fullscreen_; }
  /// With a window: its windowed size (re-centred; kept until fullscreen ends). Otherwise the
  /// offscreen picture (or headless layout) takes the size at once. Either way the input
  /// module hears of the new size.
  void SetWindowSize(PixelSize size) override;
  PixelSize windowSize() const override { return windowed_; }
  PixelSize drawableSize() const override { return {width(), height()}; }
  bool hasWindow() const override { return mode_ == Mode::Window; }
  /// The display's modes that fit on the desktop with the common sizes; the common sizes alone
  /// without a display.
  std::vector<PixelSize> WindowSizes() const override;
  void SetVsync(bool on);
  /// Mouse steering the view: hides and locks the cursor (relative motion) while the window has
  /// focus. Escape frees the cursor until the next click in the window. No-op without a window.
  void SetMouseLook(bool on);
  /// Shows the frame (window swap); no-op otherwise.
  void Present();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::function<void(const InputEvent&)> sink_;
  PlatformOptions options_;
  Mode mode_ = Mode::Headless;
  bool gles_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool fullscreen_ = false;
  PixelSize windowed_{1280, 720};
  bool mouseLook_ = false;       // requested by the game
  bool mouseLookFreed_ = false;  // Escape let the cursor go
  void ApplyMouseLook();
};

}  // namespace zn
