#include "engine/audio/SoundBank.h"

#include "engine/audio/AudioSystem.h"

namespace zn {

SoundBank SoundBank::Build() {
  SoundBank bank;
  SynthesizeEffects(bank);
  SynthesizeMusic(bank);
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
