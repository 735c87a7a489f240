#pragma once
// Timed routines on C++20 coroutines. A routine belongs to a component; it runs its first
// stretch at once when started and then continues where it waits:
//   co_await WaitSeconds{2};        game seconds (stops advancing under time scale 0)
//   co_await WaitRealSeconds{0.5f}; unscaled seconds
//   co_await NextFrame{};           the next frame's routine phase
//   co_await NextPhysicsStep{};     after the next physics step
//   co_await WaitUntil{[&]{...}};   checked once a frame
//   co_await OtherRoutine();        runs the other to its end first
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Tracked.h"

namespace zn {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, NextPhysicsStep, Condition, Child };

/// Identifies a started routine; 0 means none.
struct RoutineHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    WaitKind waitKind = WaitKind::None;
    double waitUntil = 0.0;
    std::function<bool()> condition;
    uint32_t child = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the coroutine over to a scheduler.
  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  /// Awaiting a routine runs it (owned by the same component) and resumes when it ends.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return !child.Valid(); }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// Waits this many game (scaled) seconds.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Waits this many unscaled seconds (runs while the game is paused).
struct WaitRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().waitKind = WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().waitKind = WaitKind::NextPhysicsStep; }
  void await_resume() const noexcept {}
};
/// Waits until the condition holds; checked once a frame in the routine phase.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) {
    h.promise().waitKind = WaitKind::Condition;
    h.promise().condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

/// Runs every routine of a scene. Main thread only.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts a routine owned by `owner`: runs it to its first wait now.
  RoutineHandle Start(Component* owner, Routine routine);
  /// Stops a routine (and the one it awaits); unknown or finished handles are ignored.
  void Stop(RoutineHandle handle);
  /// Stops every routine owned by the component.
  void StopAll(const Component* owner);
  /// True while the routine has not finished or been stopped.
  bool IsRunning(RoutineHandle handle) const;

  /// Resumes routines whose wait is over. Called by the scene in the frame's routine phase.
  void RunFramePhase(double gameTime, double realTime);
  /// Resumes routines waiting for a physics step. Called after each step.
  void RunPhysicsPhase();
  /// Current clocks, for awaiters computing their deadlines.
  double GameTime() const { return gameTime_; }
  double RealTime() const { return realTime_; }
  void SetClocks(double gameTime, double realTime) {
    gameTime_ = gameTime;
    realTime_ = realTime;
  }
  size_t Count() const;

 private:
  struct Entry {
    uint32_t id;
    Routine::Handle handle;
    Component* owner;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
  };
  void Resume(size_t index);
  Entry* FindEntry(uint32_t id);
  const Entry* FindEntry(uint32_t id) const;
  void Compact();
  std::vector<Entry> entries_;
  uint32_t nextId_ = 1;
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace zn
