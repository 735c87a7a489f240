#pragma once

namespace zn {

/// What the game may ask of the running program, read by the frame loop's owner between
/// frames: to quit. A scene service; without one, a quit request does nothing.
class Application {
 public:
  /// Asks the program to end after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  bool quitRequested_ = false;
};

}  // namespace zn
