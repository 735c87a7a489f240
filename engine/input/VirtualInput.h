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
  void BeginFrame(int64_t frame) { frame_ = frame; }
  /// The scene clock that says whether a read happens inside a physics step (see MotionScale).
  void SetClock(const Time* clock) { clock_ = clock; }
  /// What a frame's motion is multiplied by when read: 1 in frame code; in a physics step the
  /// step's share of the frame (fixed step ÷ scaled frame time), so that motion summed over
  /// the steps is the same at any frame rate, like a held stick's.
  float MotionScale() const;

  /// Sets a source's axis value, clamped to [-1, 1].
  void SetAxis(int id, Source source, float value);
  /// Sets a source's motion for the current frame only (look pads): it adds to the axis value
  /// (times MotionScale) until the next BeginFrame, then reads 0 again.
  void SetFrameMotion(int id, Source source, float value);
  /// Adds (+1) or removes (-1) one holder of a button for a source; several on-screen
  /// buttons may publish the same name.
  void Hold(int id, Source source);
  void Unhold(int id, Source source);
  /// Sets a source's hold directly (gamepad, script): held = one holder.
  void SetHeld(int id, Source source, bool held);
  /// Drops every value and hold of one source (its controls go back to rest).
  void ResetSource(Source source);

  /// Axis value in [-1, 1]; 0 for an unknown name.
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
    int64_t downFrame = -1;
    int64_t upFrame = -1;
  };
  bool Held(const Entry& e) const;
  void Changed(Entry& e, bool wasHeld);
  std::vector<Entry> entries_;
  int64_t frame_ = 0;
  const Time* clock_ = nullptr;
};

}  // namespace zn
