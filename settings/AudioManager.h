#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"

namespace zn {
class AudioSource;
}

namespace Zarnet {

/// The city's sound front: one-shot effects and clicks, the police siren and radio, the
/// dialogue typing sound, positional one-shots in the world, and the music player that plays
/// the track list one after another and remembers the last track started ("Mus").
class AudioManager : public zn::Component {
 public:
  /// This scene's audio manager (see engine/core/SceneManager.h).
  static zn::SceneInstance<AudioManager> inst;

  /// Settings copied onto each positional one-shot (InstSource); its clip is replaced.
  zn::Weak<zn::AudioSource> source;
  zn::Weak<zn::AudioSource> action, music, menuMus, text, policeSiren;
  std::vector<zn::ClipRef> policeRadio;
  std::vector<zn::ClipRef> musicClips;
  zn::ClipRef menu;
  /// [0] interface click, [1] weapon-button click.
  std::vector<zn::ClipRef> clicks;
  int curMusic = 0;

  void OnCreate() override;
  void OnRemove() override;
  /// The track player: starts the next track when no music is playing.
  void OnFrame() override;

  /// Plays `clip` once on `action` at volume scale `volume` [0, 1+]; one-shots overlap.
  void ActionSound(const zn::ClipRef& clip, float volume);
  void Click();
  void WeaponClick();
  /// Plays police radio line `num` (ignored when out of range).
  void PoliceTalk(int num);
  /// Starts the siren loop if `on` and silent; stops it if not `on` and playing.
  void SirenSound(bool on);
  /// Starts or stops the typing sound.
  void TextAudio(bool play);
  /// Plays `clip` once at world `position` on a copy of `source`, removed after the clip ends.
  void InstSource(const zn::ClipRef& clip, zn::Vec3 position);
  /// Pauses the track player's music and fades in the menu music.
  void PlayMenuMusic();
  /// Pauses the menu music and fades the track player's music back in.
  void ExitMenu();

 private:
  /// Fade-in counted in frames: +0.02 a frame while the volume is ≤ 0.9, then 1.
  zn::Routine SmoothVolumeStart(zn::Weak<zn::AudioSource> src, zn::ClipRef clip);
};

}  // namespace Zarnet
