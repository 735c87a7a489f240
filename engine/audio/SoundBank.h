#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace zn {

class AudioSystem;

/// The game's sounds by name, all synthesised in code at start-up (gunshots, impacts,
/// footsteps, engines, skids, explosions, zombies, interface, phone, sirens, music).
/// Building is deterministic: the same samples on every run.
class SoundBank {
 public:
  /// An empty bank; Build() fills one with every sound of the game.
  SoundBank() = default;
  /// Synthesises every sound, spread over a few threads. At start-up, from the main thread.
  static SoundBank Build();

  /// Adds or replaces a clip under `name`.
  void Add(std::string name, ClipRef clip);
  /// The clip called `name`, or nullptr when there is none.
  ClipRef Get(std::string_view name) const;
  /// Clips whose names start with `prefix`, in the order they were added ("zombie_groan_"
  /// gives every groan variant).
  std::vector<ClipRef> Variants(std::string_view prefix) const;
  const std::vector<std::pair<std::string, ClipRef>>& all() const { return clips_; }
  /// Uploads every clip to the audio output so no first play pays for it.
  void Preload(AudioSystem& audio) const;

 private:
  std::vector<std::pair<std::string, ClipRef>> clips_;
};

// The synthesis jobs Build runs; each fills its own bank, so they may run in parallel.
/// Weapons: "gun_*", "minigun_*", "flame_loop", "punch_*".
void SynthesizeGuns(SoundBank& bank);
/// Impacts, footsteps, explosions, crashes, engines, tyres.
void SynthesizeWorld(SoundBank& bank);
/// "zombie_groan_*", "zombie_scream_*", "zombie_death", "zombie_burn".
void SynthesizeZombies(SoundBank& bank);
/// People: "voice_hurt_*", "voice_scream_*", "voice_death_*", "voice_burn".
void SynthesizePeople(SoundBank& bank);
/// Clicks, coin, message, phone ring, typing, siren, horn, police radio.
void SynthesizeInterface(SoundBank& bank);
inline constexpr int kTuneCount = 4;
/// Music track `which` of "music_1", "music_2", "music_3", "music_menu" [0, kTuneCount).
void SynthesizeTune(SoundBank& bank, int which);

}  // namespace zn
