/*
 * Brings up a GL context, through SDL with a window or through EGL without one, and turns SDL
 * events into InputEvents for the sink. Open tries window, then offscreen, then headless, and
 * FallBack steps down the same ladder later; a failed step is closed before the next begins. Impl
 * holds the raw SDL and EGL handles and the current drawable size, while Platform keeps the
 * requested state, such as the windowed size and mouse look. PumpEvents also acts on some events
 * itself, changing that state before the sink hears of them.
 */
#include "engine/platform/Platform.h"

#define SDL_DISABLE_IMMINTRIN_H 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace zn {
namespace {

// SDL and EGL each look up GL names for the contexts they created, so glLoader picks between these
// two by mode.
void* SdlLoader(const char* name) { return SDL_GL_GetProcAddress(name); }
void* EglLoader(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// Context attempts: 0 is OpenGL 3.3 core, 1 is OpenGL ES 3.0.
int FirstAttempt(GlFlavour f) { return f == GlFlavour::Es ? 1 : 0; }
// First and last bound an inclusive range: Auto gives 0 to 1, Core 0 to 0 and Es 1 to 1, so one
// loop serves every flavour.
int LastAttempt(GlFlavour f) { return f == GlFlavour::Core ? 0 : 1; }
const char* FlavourName(GlFlavour f) {
  switch (f) {
    case GlFlavour::Core: return "OpenGL 3.3 core";
    case GlFlavour::Es: return "OpenGL ES 3.0";
    case GlFlavour::Auto: break;
  }
  return "OpenGL 3.3 / GLES 3.0";
}

}  // namespace

// The open methods report failure by naming what was missing and may leave handles half made. The
// matching close method releases whatever is set, so callers run it after a failure.
struct Platform::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // True from a successful SDL_Init until CloseWindow, so the subsystems are quit once and only if
  // they were started.
  bool sdlVideo = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext eglContext = EGL_NO_CONTEXT;
  int width = 1280, height = 720;
  std::vector<SDL_GameController*> pads;
  // Set by the first Present and cleared with the window, because a new window starts hidden
  // again.
  bool shown = false;

  // Returns an empty string on success, else what is missing.
  std::string OpenWindow(const PlatformOptions& o, bool& gles) {
    // One of the two variables is enough. The check runs before SDL starts, so nothing has to be
    // undone when both are unset.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return "a display (DISPLAY is not set)";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
      return std::string("SDL video (") + SDL_GetError() + ")";
    sdlVideo = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start with a driver that shows nothing. Counting that as a failure lets Open go on
    // to EGL instead of drawing to a window nobody sees.
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
      return std::string("a real video driver (SDL chose '") + driver + "')";
    // Hidden until the first picture, so the stored mode and size are taken unseen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Stops at the first context that is created. gles is set before each try, so on success it
    // describes the context that exists.
    for (int attempt = FirstAttempt(o.gl); attempt <= LastAttempt(o.gl) && !context; ++attempt) {
      gles = attempt == 1;
      // SDL reads these attributes while creating the window and the context, so they have to be
      // set before both.
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
      SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
      // A window left from a failed first attempt is kept, and only the context is tried again.
      if (!window) {
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (!window) return std::string("an SDL window (") + SDL_GetError() + ")";
      }
      context = SDL_GL_CreateContext(window);
    }
    if (!context) return std::string("an ") + FlavourName(o.gl) + " context (" + SDL_GetError() + ")";
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // With high DPI allowed the drawable can be larger than the window size asked for, so it is
    // read back instead of copied from the options.
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {};
  }

  // Works on any partly opened state and may run again, since every handle is tested and then
  // reset. The context goes before its window, and the SDL subsystems go last because the other
  // handles depend on them.
  void CloseWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    for (auto* p : pads) SDL_GameControllerClose(p);
    pads.clear();
    context = nullptr;
    window = nullptr;
    shown = false;
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    sdlVideo = false;
  }

  std::string OpenOffscreen(const PlatformOptions& o, bool& gles) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return "EGL_EXT_platform_base (eglGetPlatformDisplayEXT)";
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
      // Reset so that CloseOffscreen returns at once and makes no calls on a display that did not
      // initialise.
      display = EGL_NO_DISPLAY;
      return "an EGL surfaceless display";
    }
    for (int attempt = FirstAttempt(o.gl); attempt <= LastAttempt(o.gl) && eglContext == EGL_NO_CONTEXT; ++attempt) {
      gles = attempt == 1;
      // eglCreateContext makes a context for the API bound at that moment, so the binding has to
      // match gles on every attempt.
      eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
      const EGLint cfgAttr[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                EGL_BLUE_SIZE, 8, EGL_NONE};
      EGLConfig config = nullptr;
      EGLint count = 0;
      // No EGL surface is ever created here, so the lack of a matching config does not end the
      // attempt.
      if (!eglChooseConfig(display, cfgAttr, &config, 1, &count) || count == 0) config = nullptr;  // no-config context
      const EGLint coreAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
      const EGLint esAttr[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
      eglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? esAttr : coreAttr);
    }
    if (eglContext == EGL_NO_CONTEXT) return std::string("an EGL ") + FlavourName(o.gl) + " context";
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) return "EGL surfaceless make-current";
    // There is no surface to measure, so the size comes from the options, raised to at least 1.
    width = std::max(o.width, 1);
    height = std::max(o.height, 1);
    return {};
  }

  void CloseOffscreen() {
    // display doubles as the open flag: a second call, or a call when only a window was used, does
    // nothing.
    if (display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (eglContext != EGL_NO_CONTEXT) eglDestroyContext(display, eglContext);
    eglContext = EGL_NO_CONTEXT;
    // No eglTerminate: unloading the driver at exit only confuses leak checkers, and the
    // display is shared by any later context in this process.
    display = EGL_NO_DISPLAY;
  }
};

Platform::Platform() : impl_(std::make_unique<Impl>()) {}

Platform::~Platform() {
  impl_->CloseWindow();
  impl_->CloseOffscreen();
}

Platform::Mode Platform::Open(const PlatformOptions& o) {
  // Kept for FallBack, which may open the offscreen context long after Open has returned.
  options_ = o;
  windowed_ = {std::max(o.width, 1), std::max(o.height, 1)};
  if (o.headless) {  // no drawable: the size asked for is the screen the UI lays out on
    impl_->width = std::max(o.width, 1);
    impl_->height = std::max(o.height, 1);
    return mode_ = Mode::Headless;
  }
  fullscreen_ = o.fullscreen;
  if (!o.offscreen) {
    std::string missing = impl_->OpenWindow(o, gles_);
    if (missing.empty()) return mode_ = Mode::Window;
    impl_->CloseWindow();
    LogWarning("no window: missing " + missing + "; rendering offscreen");
  }
  std::string missing = impl_->OpenOffscreen(o, gles_);
  if (missing.empty()) return mode_ = Mode::Offscreen;
  impl_->CloseOffscreen();
  LogWarning("no offscreen rendering: missing " + missing + "; running headless");
  return mode_ = Mode::Headless;
}

// Window tries offscreen and ends headless if that fails too; Offscreen ends headless; Headless
// stays put. The old context is destroyed first, so GL objects made in it are gone and GL
// functions have to be looked up again through glLoader.
Platform::Mode Platform::FallBack() {
  switch (mode_) {
    case Mode::Window: {
      impl_->CloseWindow();
      std::string missing = impl_->OpenOffscreen(options_, gles_);
      if (missing.empty()) return mode_ = Mode::Offscreen;
      impl_->CloseOffscreen();
      LogWarning("no offscreen rendering: missing " + missing + "; running headless");
      return mode_ = Mode::Headless;
    }
    case Mode::Offscreen: impl_->CloseOffscreen(); break;
    case Mode::Headless: break;
  }
  // options_ also carries a size set through SetWindowSize while offscreen, so the headless layout
  // keeps it.
  impl_->width = std::max(options_.width, 1);
  impl_->height = std::max(options_.height, 1);
  return mode_ = Mode::Headless;
}

GlProcLoader Platform::glLoader() const {
  switch (mode_) {
    case Mode::Window: return &SdlLoader;
    case Mode::Offscreen: return &EglLoader;
    case Mode::Headless: break;
  }
  return nullptr;
}

int Platform::width() const { return impl_->width; }
int Platform::height() const { return impl_->height; }

void Platform::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  // Recorded before the window test, so the request is kept without a window too.
  fullscreen_ = on;
  if (!impl_->window) {
    LogInfo(std::string("fullscreen ") + (on ? "on" : "off") + " recorded: there is no window");
    return;
  }
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    LogWarning(std::string("fullscreen ") + (on ? "on" : "off") + " failed: " + SDL_GetError());
  if (!on) {  // back to the size chosen for the window, which may have changed meanwhile
    SDL_SetWindowSize(impl_->window, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Read at once instead of waiting for the size event, so width() and height() do not lag behind
  // the switch.
  SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
}

void Platform::SetWindowSize(PixelSize size) {
  // The same range ParsePixelSize accepts: 0 becomes 1 and 20000 becomes 16384.
  size.width = std::clamp(size.width, 1, 16384);
  size.height = std::clamp(size.height, 1, 16384);
  // Stored in every mode, since SetFullscreen(false) reads it back. Choosing 1600x900 while
  // fullscreen changes nothing on screen until then.
  windowed_ = size;
  if (impl_->window) {
    if (fullscreen_) return;  // applied when fullscreen ends
    SDL_SetWindowSize(impl_->window, size.width, size.height);
    SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
    return;  // the window's own size event tells the input module
  }
  if (size.width == impl_->width && size.height == impl_->height) return;
  // No window: the offscreen target (and a later fallback) takes the size itself.
  options_.width = impl_->width = size.width;
  options_.height = impl_->height = size.height;
  // SDL sends no size event without a window, so one is built by hand in the form PumpEvents uses,
  // with the drawable size in x and y. The sink runs inside this call.
  if (sink_) {
    InputEvent e;
    e.type = InputEvent::Type::WindowResized;
    e.x = static_cast<float>(size.width);
    e.y = static_cast<float>(size.height);
    sink_(e);
  }
}

std::vector<PixelSize> Platform::WindowSizes() const {
  std::vector<PixelSize> modes;
  PixelSize desktop;
  if (impl_->window) {
    // SDL gives a negative index on error; display 0 is used then.
    const int display = std::max(SDL_GetWindowDisplayIndex(impl_->window), 0);
    SDL_DisplayMode m;
    // If the query fails, desktop stays 0x0 and WindowSizeChoices sets no upper limit.
    if (SDL_GetDesktopDisplayMode(display, &m) == 0) desktop = {m.w, m.h};
    // A negative count on error skips the loop. SDL lists one size several times when refresh
    // rates differ, and WindowSizeChoices drops the repeats.
    const int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i)
      if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h});
    // Offers the desktop's own size even when neither list has it, for example 3440x1440.
    if (desktop.width > 0) modes.push_back(desktop);
  }
  return WindowSizeChoices(modes, desktop);
}

void Platform::SetVsync(bool on) {
  // The swap interval belongs to SDL's window context; offscreen rendering never swaps.
  if (impl_->context) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Platform::Present() {
  if (!impl_->window) return;
  SDL_GL_SwapWindow(impl_->window);
  // Showing comes after the swap, so the window appears with a picture already in it.
  if (!impl_->shown) {
    SDL_ShowWindow(impl_->window);
    impl_->shown = true;
  }
}

void Platform::PumpEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;  // headless and offscreen have no event queue
  SDL_Event e;
  // Drains the queue in SDL's order. A case either fills out or clears send to hold the event
  // back, and the sink is called at the bottom, after any state change made here.
  while (SDL_PollEvent(&e)) {
    InputEvent out;
    bool send = true;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        out.type = InputEvent::Type::Quit;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        // The SDL keycode goes through unmapped, so the comparisons below rely on Key using the
        // same numbers.
        out.key = e.key.keysym.sym;
        out.repeat = e.key.repeat != 0;
        // Repeats are ignored, so holding the key toggles once. The key event still goes to the
        // sink.
        if (e.type == SDL_KEYDOWN && !out.repeat && out.key == kFullscreenKey) SetFullscreen(!fullscreen_);
        if (e.type == SDL_KEYDOWN && !out.repeat && out.key == Key::Escape && mouseLook_) {
          mouseLookFreed_ = true;
          ApplyMouseLook();
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) { send = false; break; }  // touches come as touches
        out.type = InputEvent::Type::MouseMove;
        out.x = static_cast<float>(e.motion.x);
        out.y = static_cast<float>(e.motion.y);
        out.dx = static_cast<float>(e.motion.xrel);
        out.dy = static_cast<float>(e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL can also report a touch as a mouse click; dropping that copy keeps one tap from
        // counting twice.
        if (e.button.which == SDL_TOUCH_MOUSEID) { send = false; break; }
        if (e.type == SDL_MOUSEBUTTONDOWN && mouseLookFreed_) {  // the click takes the cursor back
          mouseLookFreed_ = false;
          ApplyMouseLook();
          // The press only recaptures the cursor, so it is held back and does not also act in the
          // game.
          send = false;
          break;
        }
        out.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseButtonDown : InputEvent::Type::MouseButtonUp;
        // Left is 0, right is 1, and the middle and all other buttons share 2.
        out.button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        out.x = static_cast<float>(e.button.x);
        out.y = static_cast<float>(e.button.y);
        break;
      case SDL_MOUSEWHEEL:
        out.type = InputEvent::Type::MouseWheel;
        out.dy = static_cast<float>(e.wheel.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        out.type = e.type == SDL_FINGERDOWN   ? InputEvent::Type::TouchDown
                   : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                            : InputEvent::Type::TouchMove;
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units like the mouse's: 0.5 across a 1280 wide window is 640. The drawable size serves
        // only when there is no window.
        int ww = impl_->width, wh = impl_->height;
        if (impl_->window) SDL_GetWindowSize(impl_->window, &ww, &wh);
        out.touchId = static_cast<int64_t>(e.tfinger.fingerId);
        out.x = e.tfinger.x * static_cast<float>(ww);
        out.y = e.tfinger.y * static_cast<float>(wh);
        out.dx = e.tfinger.dx * static_cast<float>(ww);
        out.dy = e.tfinger.dy * static_cast<float>(wh);
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        out.type = InputEvent::Type::GamepadAxis;
        out.axis = e.caxis.axis;
        // The raw range is -32768 to 32767, so the lowest value divides to just under -1 and the
        // clamp brings it back.
        out.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Type::GamepadButtonDown
                                                      : InputEvent::Type::GamepadButtonUp;
        out.button = e.cbutton.button;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // SDL reports axes and buttons only for opened controllers, so this call is what starts
        // their input. The handle is kept for CloseWindow to close.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) impl_->pads.push_back(pad);
        out.type = InputEvent::Type::GamepadAdded;
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        out.type = InputEvent::Type::GamepadRemoved;
        break;
      case SDL_TEXTINPUT:
        out.type = InputEvent::Type::TextInput;
        // Copies at most one byte less than the field holds, leaving its last byte untouched.
        std::memcpy(out.text, e.text.text, strnlen(e.text.text, sizeof out.text - 1));
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL sends this for resizes by the user and by the program, so it covers
            // SetWindowSize too. The sink gets drawable pixels, not the window size carried in the
            // event.
            if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
            out.type = InputEvent::Type::WindowResized;
            out.x = static_cast<float>(impl_->width);
            out.y = static_cast<float>(impl_->height);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            paused_ = true;
            out.type = InputEvent::Type::FocusLost;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            paused_ = false;
            // Works from the stored flags, so a cursor freed with Escape stays free after
            // switching away and back.
            ApplyMouseLook();
            out.type = InputEvent::Type::FocusGained;
            break;
          default: send = false;
        }
        break;
      default: send = false;
    }
    if (send && sink_) sink_(out);
  }
}

void Platform::SetMouseLook(bool on) {
  if (on == mouseLook_) return;
  mouseLook_ = on;
  // Without this, turning mouse look on again later would wait for a click before taking the
  // cursor.
  if (!on) mouseLookFreed_ = false;
  ApplyMouseLook();
}

// Derives the cursor state from the two flags: locked only while mouse look is on and not freed.
// Call it after changing either one. In other modes the flags are kept but SDL is left alone.
void Platform::ApplyMouseLook() {
  if (mode_ != Mode::Window) return;
  SDL_SetRelativeMouseMode(mouseLook_ && !mouseLookFreed_ ? SDL_TRUE : SDL_FALSE);
}

}  // namespace zn
