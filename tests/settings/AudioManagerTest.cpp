/*
 * Runs the audio manager in a scene with real sources and a preferences store, and checks it by
 * source state, stored values and the measured level of the mix. Build stores a track number,
 * creates the sources and hands them to the manager; Frames then moves the time on, with 60 frames
 * to the second. Build has to come before the first frame, because the manager is given its
 * sources and clips only after it is created. The last test needs no manager and draws clips and
 * pitches straight from an AudioHolder.
 */
#include "settings/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/prefs/PrefsStore.h"
#include "settings/AudioHolder.h"
#include "tests/audio/AudioFixture.h"
#include "tests/prefs/TempDir.h"

namespace Zarnet {
namespace {

using zn::test::AudioFixture;

class AudioManagerTest : public AudioFixture {
 protected:
  // The stored number is written before the manager exists, so the manager meets it as if left by
  // an earlier run. Zero tracks gives a manager without background music, which leaves the mix to
  // the one-shots.
  void Build(int storedMus, int tracks, float trackSeconds = 0.5f) {
    prefs = std::make_unique<zn::PrefsStore>(dir.File("prefs.sqlite"));
    prefs->SetInt("Mus", storedMus);
    scene.SetService<zn::PrefsStore>(prefs.get());
    zn::GameObject* o = scene.CreateObject("AudioManager");
    // Gives 240, 480 and 720 Hz for three tracks. A fourth would get 960 Hz, the pitch of the menu
    // music.
    for (int i = 0; i < tracks; ++i) {
      // Each track its own pitch, so the mix tells which one plays.
      clipsHz.push_back(240.0f * static_cast<float>(i + 1));
      tracksClips.push_back(Tone(trackSeconds, clipsHz.back()));
    }
    auto* musicObj = scene.CreateObject("music", &o->transform());
    auto* menuObj = scene.CreateObject("menu music", &o->transform());
    auto* actionObj = scene.CreateObject("action", &o->transform());
    music = musicObj->AddComponent<zn::AudioSource>();
    music->outputAudioMixerGroup = zn::AudioMixerGroup::Music;
    menuMusic = menuObj->AddComponent<zn::AudioSource>();
    menuMusic->clip = Tone(5.0f, 960.0f);
    menuMusic->loop = true;
    action = actionObj->AddComponent<zn::AudioSource>();
    am = o->AddComponent<AudioManager>();
    am->music = music;
    am->menuMus = menuMusic;
    am->action = action;
    am->musicClips = tracksClips;
  }
  // Compares the clip on the source with the tracks, and gives -1 when the source is not playing
  // or holds some other clip.
  int PlayingTrack() const {
    for (size_t i = 0; i < tracksClips.size(); ++i)
      if (music->isPlaying() && music->clip == tracksClips[i]) return static_cast<int>(i);
    return -1;
  }

  // Declared before the store, so the store is closed before the directory object is destroyed.
  zn::test::TempDir dir;
  std::unique_ptr<zn::PrefsStore> prefs;
  std::vector<zn::ClipRef> tracksClips;
  std::vector<float> clipsHz;
  AudioManager* am = nullptr;
  zn::AudioSource *music = nullptr, *menuMusic = nullptr, *action = nullptr;
};

TEST_F(AudioManagerTest, PlaysTheTrackAfterTheStoredOneWrappingAndRemembersIt) {
  Build(/*storedMus=*/2, /*tracks=*/3, /*trackSeconds=*/0.5f);
  Frames(1);
  EXPECT_EQ(PlayingTrack(), 0);  // after track 2 of 3 comes track 0
  EXPECT_EQ(prefs->GetInt("Mus", -1), 0);
  // With the first frame that makes 41 frames, about 0.68 s. The second track would end near 1.0
  // s, so exactly one change is expected.
  Frames(40);  // 0.67 s: the 0.5 s track has ended, the next one started
  EXPECT_EQ(PlayingTrack(), 1);
  EXPECT_EQ(prefs->GetInt("Mus", -1), 1);
  EXPECT_GT(Level(), 0.05);
}

TEST_F(AudioManagerTest, MenuMusicHoldsTheTrackAndFadesInOverFortySixFramesThenResumes) {
  // The test runs 51 frames, under a second, so a track of 10 s can't end by itself and be
  // mistaken for a replaced one.
  Build(0, 2, 10.0f);
  Frames(2);
  ASSERT_EQ(PlayingTrack(), 1);
  am->PlayMenuMusic();
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(menuMusic->isPlaying());
  // The fade starts from silence, and the first step comes with the next frame, not with the call.
  EXPECT_EQ(menuMusic->volume, 0.0f);
  std::vector<float> volumes;
  for (int i = 0; i < 48; ++i) {
    Frames(1);
    volumes.push_back(menuMusic->volume);
  }
  // +0.02 on each of 46 frames (the last one reaching 0.92), full volume on the 47th.
  EXPECT_NEAR(volumes[0], 0.02f, 1e-6f);
  EXPECT_NEAR(volumes[45], 0.92f, 1e-5f);
  EXPECT_EQ(volumes[46], 1.0f);
  EXPECT_EQ(volumes[47], 1.0f);
  // The paused track is not replaced while the menu music plays.
  EXPECT_EQ(music->clip, tracksClips[1]);
  // Read while the track is still paused. After one more frame the time may be only slightly
  // larger; a smaller one would mean that the track had started over.
  const float before = music->time();
  am->ExitMenu();
  EXPECT_TRUE(menuMusic->isPaused());
  Frames(1);
  EXPECT_EQ(PlayingTrack(), 1);  // the same track, from where it stopped
  EXPECT_GE(music->time(), before);
  EXPECT_LT(music->time(), before + 0.1f);
}

TEST_F(AudioManagerTest, OneShotsOverlapInsteadOfCuttingEachOther) {
  Build(0, 0);
  // With one clip in the list, Click has only one sound to choose.
  am->clicks = {Tone(1.0f, 480.0f, 0.2f)};
  am->ActionSound(Tone(1.0f, 480.0f, 0.2f), 1.0f);
  Frames(2);
  const double one = Level();
  // Two frames are 1/30 s, which is 16 whole periods of 480 Hz, so the click starts in phase with
  // the first tone and the levels add up. A click that cut off the first sound would leave the
  // level near that of one.
  am->Click();
  Frames(2);
  EXPECT_GT(Level(), 1.6 * one);  // two in-phase tones: about twice the level of one
}

TEST_F(AudioManagerTest, PositionalOneShotIsRemovedOnceItsClipHasPlayed) {
  Build(0, 0);
  am->InstSource(Tone(0.5f), zn::Vec3(0, 0, 5));
  Frames(2);
  ASSERT_NE(scene.Find("OneShotSound"), nullptr);
  EXPECT_GT(Level(), 0.01);
  Frames(40);  // 0.7 s
  // The object itself must be gone from the scene, not just silent.
  EXPECT_EQ(scene.Find("OneShotSound"), nullptr);
}

TEST_F(AudioManagerTest, HolderDrawsEveryVariantAndPitchesInsideItsRange) {
  zn::Random random(3);
  AudioHolder fixed;
  fixed.clips = {Tone(0.1f, 240.0f), Tone(0.1f, 480.0f), Tone(0.1f, 960.0f)};
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 300; ++i) {
    zn::ClipRef c = fixed.GetClip(random);
    for (size_t k = 0; k < 3; ++k) seen[k] += c == fixed.clips[k];
    EXPECT_EQ(fixed.GetPitch(random), 1.0f);
  }
  // The bound of 60 lies far below the expected 100, so it catches a clip that is favoured or left
  // out, not ordinary scatter. The fixed seed makes the counts repeatable.
  for (int n : seen) EXPECT_GT(n, 60);  // each of three about 100 times
  AudioHolder ranged{fixed.clips, 0.9f, 1.1f};
  // Both start outside the range on the wrong side, so the first draw replaces them.
  float lo = 2, hi = 0;
  for (int i = 0; i < 500; ++i) {
    float p = ranged.GetPitch(random);
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  EXPECT_GE(lo, 0.9f);
  EXPECT_LE(hi, 1.1f);
  // Staying inside the range is not enough: the draws must also come within 0.02 of both ends,
  // which a constant pitch of 1.0 would not.
  EXPECT_LT(lo, 0.92f);
  EXPECT_GT(hi, 1.08f);
  // A holder without clips gives null, so a caller has to expect it.
  EXPECT_EQ(AudioHolder{}.GetClip(random), nullptr);
}

}  // namespace
}  // namespace Zarnet
