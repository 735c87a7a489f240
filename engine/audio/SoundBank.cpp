/*
 * Runs each synthesis job on its own thread with a private bank, so the jobs need no lock on the
 * clip list. Once all threads are joined, the clips move into one bank. Lookups then scan that
 * list from the front.
 */
#include "engine/audio/SoundBank.h"

#include <functional>
#include <system_error>
#include <thread>

#include "engine/audio/AudioSystem.h"

namespace zn {

SoundBank SoundBank::Build() {
  std::vector<std::function<void(SoundBank&)>> jobs = {SynthesizeGuns, SynthesizeWorld, SynthesizeZombies,
                                                        SynthesizePeople, SynthesizeInterface};
  for (int t = 0; t < kTuneCount; ++t) jobs.push_back([t](SoundBank& b) { SynthesizeTune(b, t); });
  // Sized before the first thread starts: the threads write through references into it, so growing
  // it later would leave them dangling.
  std::vector<SoundBank> parts(jobs.size());
  std::vector<std::thread> threads;
  for (size_t j = 0; j < jobs.size(); ++j) {
    try {
      threads.emplace_back([&, j] { jobs[j](parts[j]); });
    } catch (const std::system_error&) {
      jobs[j](parts[j]);  // no thread to be had: do it here
    }
  }
  for (std::thread& t : threads) t.join();
  SoundBank bank;
  // Merging in job order keeps the clip order independent of thread timing. This bypasses Add's
  // replacement, so with a name repeated across jobs Get would return the earlier clip.
  for (SoundBank& part : parts)
    for (auto& [name, clip] : part.clips_) bank.clips_.emplace_back(std::move(name), std::move(clip));
  return bank;
}

void SoundBank::Add(std::string name, ClipRef clip) {
  for (auto& [n, c] : clips_)
    if (n == name) {
      c = std::move(clip);
      return;
    }
  clips_.emplace_back(std::move(name), std::move(clip));
}

ClipRef SoundBank::Get(std::string_view name) const {
  for (auto& [n, c] : clips_)
    if (n == name) return c;
  return nullptr;
}

std::vector<ClipRef> SoundBank::Variants(std::string_view prefix) const {
  std::vector<ClipRef> out;
  for (auto& [n, c] : clips_)
    if (n.starts_with(prefix)) out.push_back(c);
  return out;
}

void SoundBank::Preload(AudioSystem& audio) const {
  for (auto& [n, c] : clips_) audio.Preload(*c);
}

}  // namespace zn
