/*
 * Plays clips through OpenAL on a fixed pool of sources, where a voice number is an index into
 * that pool. Both open functions fill an Impl with a device and let MakeContext add the context
 * and sources; a failure returns null and the Impl's destructor releases what was opened. Start
 * attaches a clip's cached buffer to a voice, and Set then steers its level, pitch, looping and
 * direction. Voice numbers are not range-checked, so callers must stay below voiceCount().
 */
#include "engine/audio/AlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace zn {

struct AlBackend::Impl {
  Kind kind = Kind::Device;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  int sampleRate = 48000;
  std::vector<ALuint> sources;
  std::vector<std::pair<uint64_t, ALuint>> buffers;  // clip id → buffer

  // The current context is shared by the whole process, so methods that touch sources or buffers
  // call this first in case another backend has taken over.
  void Bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }
  bool MakeContext(const ALCint* attrs, int voices) {
    context = alcCreateContext(device, attrs);
    if (!context) return false;
    alcMakeContextCurrent(context);
    // Distance fades are computed by the audio system; OpenAL only pans.
    alDistanceModel(AL_NONE);
    // Turns Doppler off, so a voice's pitch comes from Set alone.
    alDopplerFactor(0.0f);
    // A source's maximum gain is 1 by default, which would cut off louder settings; this raises it
    // to the driver's limit where that can be queried.
    ALfloat gainLimit = 16.0f;
    if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) gainLimit = alGetFloat(AL_GAIN_LIMIT_SOFT);
    sources.reserve(static_cast<size_t>(voices));
    // The driver may grant fewer sources than requested. The loop then stops and the backend runs
    // with those it got, which voiceCount() reports.
    for (int i = 0; i < voices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(s, AL_MAX_GAIN, gainLimit);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
      sources.push_back(s);
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    if (rate > 0) sampleRate = rate;
    return true;
  }
  // Uploads a clip once per id and shares the buffer between voices until the backend is
  // destroyed. OpenAL copies the samples, so the buffer does not depend on the clip's memory.
  // Failures return 0 and are not cached, so a later call tries again.
  ALuint BufferFor(const AudioClip& clip) {
    for (auto& [id, b] : buffers)
      if (id == clip.id()) return b;
    ALuint b = 0;
    alGenBuffers(1, &b);
    ALenum format = clip.format() == AudioClip::Format::Float32
                        ? (clip.channels() == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32)
                        : (clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
    alBufferData(b, format, clip.data(), static_cast<ALsizei>(clip.bytes()), clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      LogWarning("audio: cannot upload clip " + clip.name());
      return 0;
    }
    buffers.emplace_back(clip.id(), b);
    return b;
  }
  // The order matters: OpenAL will not delete a buffer still attached to a source, and a context
  // must stop being current before it is destroyed. The device closes last, even when no context
  // was created.
  ~Impl() {
    if (context) {
      Bind();
      for (ALuint s : sources) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
      }
      if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
      for (auto& [id, b] : buffers) alDeleteBuffers(1, &b);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

AlBackend::AlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
AlBackend::~AlBackend() = default;

namespace {
// The sound drivers print several lines of their own to stderr when there is no card; the
// audio system logs the one line that matters.
ALCdevice* OpenDefaultDeviceQuietly() {
  // Flushed before the switch so pending text still reaches the real stderr, and again after
  // opening so the driver's buffered text goes to /dev/null.
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY);
  // Redirects only if the original descriptor was saved and can be restored. The switch affects
  // the whole process, so other threads' messages are lost meanwhile.
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}
}  // namespace

std::unique_ptr<AlBackend> AlBackend::OpenDevice(int voices) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::Device;
  impl->device = OpenDefaultDeviceQuietly();
  if (!impl->device) return nullptr;
  // The source count is only a hint to the driver; MakeContext finds out how many it really gives.
  ALCint attrs[] = {ALC_MONO_SOURCES, voices, 0};
  if (!impl->MakeContext(attrs, voices)) return nullptr;
  return std::unique_ptr<AlBackend>(new AlBackend(std::move(impl)));
}

std::unique_ptr<AlBackend> AlBackend::OpenLoopback(int voices, int sampleRate) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::Loopback;
  impl->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Both entry points are needed before a device is opened, so nothing has to be undone here.
  if (!open || !impl->renderSamples) return nullptr;
  impl->device = open(nullptr);
  if (!impl->device) return nullptr;
  // Float output: no dither, and a limiter or HRTF would change levels the tests measure.
  ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                    ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                    ALC_FREQUENCY,            sampleRate,
                    ALC_HRTF_SOFT,            ALC_FALSE,
                    ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                    ALC_MONO_SOURCES,         voices,
                    0};
  if (!impl->MakeContext(attrs, voices)) return nullptr;
  // Replaces the rate MakeContext read from the device with the requested one.
  impl->sampleRate = sampleRate;
  return std::unique_ptr<AlBackend>(new AlBackend(std::move(impl)));
}

AlBackend::Kind AlBackend::kind() const { return impl_->kind; }
int AlBackend::sampleRate() const { return impl_->sampleRate; }
int AlBackend::voiceCount() const { return static_cast<int>(impl_->sources.size()); }

// Spares a later Start the upload. A failure is only logged, and Start will try again.
void AlBackend::Preload(const AudioClip& clip) {
  impl_->Bind();
  impl_->BufferFor(clip);
}

// Stops the voice first, since a playing or paused source refuses a new buffer; it therefore stays
// silent when the upload fails. Gain, pitch, looping and position remain as the last Set left
// them.
bool AlBackend::Start(int v, const AudioClip& clip) {
  impl_->Bind();
  ALuint s = impl_->sources[static_cast<size_t>(v)];
  alSourceStop(s);
  ALuint b = impl_->BufferFor(clip);
  if (!b) return false;
  alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
  alSourcePlay(s);
  return true;
}

void AlBackend::Stop(int v) {
  impl_->Bind();
  alSourceStop(impl_->sources[static_cast<size_t>(v)]);
}

void AlBackend::Pause(int v) {
  impl_->Bind();
  alSourcePause(impl_->sources[static_cast<size_t>(v)]);
}

void AlBackend::Resume(int v) {
  impl_->Bind();
  ALuint s = impl_->sources[static_cast<size_t>(v)];
  ALint state = 0;
  alGetSourcei(s, AL_SOURCE_STATE, &state);
  // Playing a source that is already running would restart it from the beginning, and a stopped
  // one would sound again, so only paused voices are resumed.
  if (state == AL_PAUSED) alSourcePlay(s);
}

// A paused voice does not count as finished, while one that was never started does. A looping
// voice never ends by itself.
bool AlBackend::Finished(int v) const {
  impl_->Bind();
  ALint state = 0;
  alGetSourcei(impl_->sources[static_cast<size_t>(v)], AL_SOURCE_STATE, &state);
  return state == AL_STOPPED || state == AL_INITIAL;
}

float AlBackend::Offset(int v) const {
  impl_->Bind();
  ALfloat t = 0.0f;
  alGetSourcef(impl_->sources[static_cast<size_t>(v)], AL_SEC_OFFSET, &t);
  return t;
}

// The direction d is relative to the listener, as the sources were made relative: (1, 0, 2), ahead
// and to the right, is passed on as (1, 0, −2). With the distance model off, its length does not
// change the loudness.
void AlBackend::Set(int v, float gain, float pitch, bool loop, Vec3 d) {
  impl_->Bind();
  ALuint s = impl_->sources[static_cast<size_t>(v)];
  alSourcef(s, AL_GAIN, gain);
  alSourcef(s, AL_PITCH, pitch);
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Game axes have +Z ahead; OpenAL looks down −Z.
  alSource3f(s, AL_POSITION, d.x, d.y, -d.z);
}

// Does nothing for a real device, leaving out untouched. The loopback format is stereo float, so
// out needs two floats per frame: 480 frames fill 960.
void AlBackend::Render(float* out, int frames) {
  if (impl_->kind != Kind::Loopback || frames <= 0) return;
  impl_->Bind();
  impl_->renderSamples(impl_->device, out, frames);
}

}  // namespace zn
