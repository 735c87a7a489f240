#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace zn {
class Light;
class LensFlare;
}  // namespace zn

namespace Zarnet {

/// The day and night cycle: a game day of 1440 game minutes lasts 1440 × secondsPerMinute
/// real seconds. The sun rises between hours 6 and 10 and sets from hour 16; the sky's
/// exposure, the sun's flare and the street lamps follow it. Between 10 and 16 and between
/// 0 and 6 nothing changes.
class DayNight : public zn::Component {
 public:
  float secondsPerMinute = 0.625f;  ///< real seconds per game minute (0 becomes 0.01)
  float startHour = 6.0f;           ///< game hour at the start of the scene [0, 24)
  /// The first is the sun; the others take its intensity while it is below 0.4.
  std::vector<zn::Weak<zn::Light>> lightSun;
  zn::Weak<zn::LensFlare> flare;
  /// Street lamps: on while the sun is below 0.4 (evening and night), off otherwise.
  std::vector<zn::Weak<zn::GameObject>> lamps;
  float smoothMin = 0;  ///< minute of the day, run time

  void OnStart() override;
  void OnFrame() override;
  /// Game hour now [0, 24).
  float hour() const { return smoothMin / 60.0f; }
  /// The sky's exposure (applied to the renderer when there is one).
  float exposure() const { return exposure_; }

 private:
  void Apply(float sun, float exposure, float flare);
  float exposure_ = 0.5f;
};

}  // namespace Zarnet
