#pragma once
#include <cstdint>
#include <string_view>

namespace zn {

/// The mixer group a source plays through. Each group's volume is the exposed mixer parameter
/// of the same name ("SFX", "UI", "Music").
enum class AudioMixerGroup : uint8_t { SFX, UI, Music };
inline constexpr int kAudioMixerGroupCount = 3;

/// The group's exposed parameter name: "SFX", "UI" or "Music".
constexpr std::string_view AudioMixerGroupName(AudioMixerGroup g) {
  return g == AudioMixerGroup::SFX ? "SFX" : g == AudioMixerGroup::UI ? "UI" : "Music";
}

}  // namespace zn
