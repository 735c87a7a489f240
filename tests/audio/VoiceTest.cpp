/*
 * Follows voices through their life: taken when a sound starts, held while it plays or is paused,
 * and given back when it ends, is stopped or loses its source. Time is counted in frames of 1/60
 * s, and the tests run one frame past a clip's length before expecting its voice to be free. Voice
 * counts show what the pool holds, while the measured level shows what is heard. The last two
 * tests build their own scene and audio system, because they need a special order of attaching or
 * a machine without a sound device.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/audio/AudioFixture.h"

namespace zn::test {
namespace {

using AudioVoices = AudioFixture;

TEST_F(AudioVoices, OneShotPlaysOutAndFreesItsVoice) {
  AudioSource* s = MakeSource(Vec3(0, 0, 1), nullptr);
  s->PlayOneShot(Tone(0.1f), 1.0f);  // 6 frames of 1/60 s
  // Checked before any frame has run: the voice is taken in the call itself.
  EXPECT_EQ(audio.activeVoices(), 1);
  EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
  Frames(1);
  EXPECT_GT(Level(), 0.1);
  // Seven frames in all, one more than the tone's six.
  Frames(6);
  EXPECT_EQ(audio.activeVoices(), 0);
  Frames(1);
  EXPECT_TRUE(ExactSilence());
}

TEST_F(AudioVoices, OneShotsOverlapAndPlayDoesNotCutThem) {
  AudioSource* s = MakeSource(Vec3(0, 0, 1), Tone(1.0f, 240.0f));
  s->PlayOneShot(Tone(1.0f, 720.0f));
  s->PlayOneShot(Tone(1.0f, 960.0f));
  s->Play();
  s->Play();  // a second Play restarts the clip on its own voice
  // Two one-shots and one voice for the clip; a second Play that took a new voice would make four.
  EXPECT_EQ(audio.activeVoices(), 3);
  Frames(2);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_EQ(audio.activeVoices(), 0) << "Stop ends the one-shots too";
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioVoices, PauseSilencesAndHoldsThePlace) {
  AudioSource* s = MakeSource(Vec3(0, 0, 1), Tone(0.5f));
  s->loop = false;
  s->Play();
  Frames(12);  // 0.2 s
  float at = s->time();
  EXPECT_NEAR(at, 0.2f, 0.02f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  // One second, twice the clip's length: if the position kept running during the pause, the clip
  // would be over by now.
  Frames(60);
  EXPECT_TRUE(ExactSilence());
  EXPECT_EQ(audio.activeVoices(), 1) << "a paused clip keeps its voice";
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), at, 0.001f);
  // 12 + 19 = 31 frames of playing, against the 30 that 0.5 s takes.
  Frames(19);  // the remaining 0.3 s and one frame more
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(AudioVoices, LoopPlaysPastTheEndAndPitchChangesTheLength) {
  AudioSource* looped = MakeSource(Vec3(0, 0, 1), Tone(0.1f));
  looped->Play();
  AudioSource* fast = MakeSource(Vec3(0, 0, 1), Tone(0.2f));
  fast->loop = false;
  fast->pitch = 2.0f;  // 0.1 s of playing: 6 frames
  fast->Play();
  // Five of the six frames that 0.2 s lasts at pitch 2; without the pitch it would take twelve,
  // and the check after two more frames would fail.
  Frames(5);
  EXPECT_TRUE(fast->isPlaying());
  Frames(2);
  EXPECT_FALSE(fast->isPlaying());
  Frames(30);
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_GT(Level(), 0.1);
  looped->loop = false;  // takes effect while playing: it ends at the end of this pass
  // A pass takes six frames, so seven reach its end wherever in the pass the loop was switched
  // off.
  Frames(7);
  EXPECT_FALSE(looped->isPlaying());
}

TEST_F(AudioVoices, BusyPoolStealsOnlyLessImportantSounds) {
  ASSERT_EQ(audio.voiceCount(), VoicePool::kMaxVoices);
  ClipRef clip = Tone(1.0f);
  AudioSource* quiet = MakeSource(Vec3(0, 0, 1), clip);
  // Same priority as the normal sources, so only its volume marks it as the one to give up.
  quiet->volume = 0.1f;
  quiet->Play();
  std::vector<AudioSource*> normal;
  // Starts at 1 because the quiet source already holds a voice; the loop fills the pool exactly.
  for (int i = 1; i < VoicePool::kMaxVoices; ++i) {
    normal.push_back(MakeSource(Vec3(0, 0, 1), clip));
    normal.back()->Play();
  }
  Frames(1);
  EXPECT_EQ(audio.activeVoices(), VoicePool::kMaxVoices);

  AudioSource* minor = MakeSource(Vec3(0, 0, 1), clip);
  // A larger number means less important, so this one may not push out sources of default
  // priority.
  minor->priority = 200;
  minor->Play();
  EXPECT_FALSE(minor->isPlaying()) << "every voice is more important than it";

  AudioSource* major = MakeSource(Vec3(0, 0, 1), clip);
  major->priority = 0;
  major->Play();
  EXPECT_TRUE(major->isPlaying());
  EXPECT_FALSE(quiet->isPlaying()) << "the quietest of the least important gave way";
  // Room for the major sound costs one voice and no more.
  for (AudioSource* s : normal) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio.activeVoices(), VoicePool::kMaxVoices);
}

TEST_F(AudioVoices, DisablingOrRemovingASourceEndsItsSounds) {
  AudioSource* a = MakeSource(Vec3(0, 0, 1), Tone(1.0f));
  AudioSource* b = MakeSource(Vec3(0, 0, 1), Tone(1.0f));
  a->Play();
  a->PlayOneShot(Tone(1.0f));
  b->Play();
  b->PlayOneShot(Tone(1.0f));
  EXPECT_EQ(audio.activeVoices(), 4);
  a->gameObject().SetActive(false);
  // Deactivating ends both the clip and the one-shot at once, with no frame in between; the
  // removal below is given a frame first.
  EXPECT_EQ(audio.activeVoices(), 2);
  a->Play();
  EXPECT_EQ(audio.activeVoices(), 2) << "an inactive source does not play";
  scene.Remove(&b->gameObject());
  Frames(1);
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST_F(AudioVoices, PlayOnAwakeCopyAtAPointAndClipAtPoint) {
  // A positional one-shot the way the game spawns them: a copy of a template source that
  // plays when created, removed after the clip's length.
  ClipRef clip = Tone(0.25f);
  GameObject* o = scene.CreateObject("one shot");
  o->transform().SetPosition(Vec3(3, 0, 0));
  auto* s = o->AddComponent<AudioSource>();
  s->clip = clip;
  s->playOnAwake = true;
  s->spatialBlend = 1.0f;
  s->minDistance = 5.0f;
  // The source was added before its clip and playOnAwake were set. Switching the object off and on
  // makes it wake again with the fields filled in, which starts the clip.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  scene.Remove(o, clip->length());
  EXPECT_TRUE(audio.PlayClipAtPoint(Tone(0.25f), Vec3(-3, 0, 0)));
  EXPECT_EQ(audio.activeVoices(), 2);
  Frames(2);
  // One sound is on the left and the other on the right, so a level in both channels shows that
  // both are heard.
  EXPECT_GT(Rms(0), 0.05);
  EXPECT_GT(Rms(1), 0.05);
  // 16 frames in all, one past the 15 that 0.25 s takes; by then the delayed removal has happened
  // too.
  Frames(14);
  EXPECT_EQ(audio.activeVoices(), 0);
  EXPECT_EQ(scene.Find("one shot"), nullptr);
}

TEST_F(AudioVoices, SoundsRunOnRealTimeWhileTheGameIsPaused) {
  scene.time().timeScale = 0.0f;  // the pause menu stops game time, not the sound
  AudioSource* s = MakeSource(Vec3(0, 0, 1), nullptr);
  s->PlayOneShot(Tone(0.1f));
  Frames(2);
  EXPECT_GT(Level(), 0.1);
  // Seven frames of real time for a six-frame tone; on game time, which stands still, the voice
  // would never be freed.
  Frames(5);
  EXPECT_EQ(audio.activeVoices(), 0);
}

TEST(AudioAttach, ListenersAlreadyInTheSceneAreHeardThrough) {
  Scene scene("late attach", 1);
  GameObject* cam = scene.CreateObject("camera");
  cam->transform().SetPosition(Vec3(-10, 0, 0));
  // Added before an audio system exists, so Attach has to find the listener already in the scene.
  cam->AddComponent<AudioListener>();
  AudioSystem audio(AudioOutput::Loopback);
  audio.Attach(scene);
  EXPECT_EQ(audio.listener(), cam->GetComponent<AudioListener>());
  audio.Detach();
  // Detach also takes the service out of the scene, and the Play below has to cope with finding
  // none.
  EXPECT_EQ(scene.Service<AudioSystem>(), nullptr);
  auto* s = scene.CreateObject("s")->AddComponent<AudioSource>();
  s->clip = AudioClip::FromFloat("blip", 1, 48000, std::vector<float>(4800, 0.5f));
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "without an audio system nothing plays, and nothing breaks";
}

TEST(AudioDevice, MissingDeviceLogsOnceAndStillRunsSounds) {
  // Keep every OpenAL driver out so no device can open (read once per process by OpenAL).
  setenv("ALSOFT_DRIVERS", "none-at-all", 1);
  // Must exist before the audio system, or a message logged while the device is opened would be
  // missed.
  LogCapture log;
  Scene scene("no device", 1);
  AudioSystem audio(AudioOutput::Device);
  audio.Attach(scene);
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  // The driver setting has no effect if OpenAL was already loaded in this process, so a device may
  // still open; the test then skips instead of failing.
  if (!log.Contains("no sound device")) GTEST_SKIP() << "a sound device opened on this machine";
  EXPECT_EQ(log.Count("audio"), 1);
  EXPECT_TRUE(audio.hasOutput());
  auto* s = scene.CreateObject("s")->AddComponent<AudioSource>();
  s->PlayOneShot(AudioClip::FromFloat("blip", 1, 48000, std::vector<float>(4800, 0.5f)));
  // 4800 samples at 48000 Hz last 0.1 s, or six frames; the seventh shows that sounds still run
  // out and free their voices with no device to play them.
  for (int i = 0; i < 7; ++i) loop.RunFrame();
  EXPECT_EQ(audio.activeVoices(), 0);
}

}  // namespace
}  // namespace zn::test
