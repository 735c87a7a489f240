#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zn {

struct Time;

/// Named axes and buttons that on-screen controls, the gamepad and scripted input publish
/// ("Horizontal", "Fire", "TankHor", ...) and the game reads like axes of a game pad. A name
/// exists once something publishes or looks it up with Id(); reading an unknown name gives 0.
/// Each source keeps its own value: an axis reads the source with the largest magnitude, a
/// button is held while any source holds it.
class VirtualInput {
 public:
  enum Source : uint8_t { kScreen = 0, kGamepad, kScript, kSourceCount };

  /// Index of a name, created on first use (the only call that may allocate).
  int Id(std::string_view name);
  /// Index of a name, or -1.
  int Find(std::string_view name) const;
  const std::string& Name(int id) const { return entries_[static_cast<size_t>(id)].name; }
  int count() const { return static_cast<int>(entries_.size()); }

  /// Marks the start of frame `frame`; edges seen by GetButtonDown/Up belong to one frame.
  /// Look motion of the frame before that no physics step read is carried over (dropped
  /// while the game is paused).
  void BeginFrame(int64_t frame);
  /// The scene clock that says whether a read happens inside a physics step and whether the
  /// game is paused.
  void SetClock(const Time* clock) { clock_ = clock; }
  /// A physics step has run: the motion carried so far and this frame's is spent.
  void EndStep();

  /// Sets a source's axis value, clamped to [-1, 1].
  void SetAxis(int id, Source source, float value);
  /// Sets a source's motion for the current frame only (look pads). Frame code reads it as
  /// added to the axis value until the next BeginFrame. A physics step reads every motion
  /// since the previous step (frames without a step carry theirs into the next one), so a
  /// flick is never lost and a drag sums to the same at any frame rate.
  void SetFrameMotion(int id, Source source, float value);
  /// Adds (+1) or removes (-1) one holder of a button for a source; several on-screen
  /// buttons may publish the same name.
  void Hold(int id, Source source);
  void Unhold(int id, Source source);
  /// Sets a source's hold directly (gamepad, script): held = one holder.
  void SetHeld(int id, Source source, bool held);
  /// Drops every value and hold of one source (its controls go back to rest).
  void ResetSource(Source source);

  /// Axis value: the held part in [-1, 1] plus any motion (unbounded, like a mouse's); 0 for
  /// an unknown name.
  float GetAxis(std::string_view name) const;
  float GetAxis(int id) const;
  /// Button held by some source.
  bool GetButton(std::string_view name) const;
  bool GetButton(int id) const;
  /// Button went down this frame (also when it was released again in the same frame).
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonDown(int id) const;
  /// Button went up this frame.
  bool GetButtonUp(std::string_view name) const;
  bool GetButtonUp(int id) const;

 private:
  struct Entry {
    std::string name;
    std::array<float, kSourceCount> axis{};
    std::array<int, kSourceCount> holders{};
    std::array<float, kSourceCount> motion{};
    std::array<int64_t, kSourceCount> motionFrame{-1, -1, -1};
    std::array<float, kSourceCount> carried{};  // motion of earlier frames no step has read
    int64_t downFrame = -1;
    int64_t upFrame = -1;
  };
  bool Held(const Entry& e) const;
  void Changed(Entry& e, bool wasHeld);
  std::vector<Entry> entries_;
  int64_t frame_ = 0;
  const Time* clock_ = nullptr;
  bool stepped_ = false;  // a physics step has read this frame's motion
};

}  // namespace zn
