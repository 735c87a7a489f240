#pragma once
#include <cstdint>

namespace zn {

/// Names one use of a pooled voice; stale once the voice ends or is taken for another sound.
struct VoiceHandle {
  int16_t index = -1;
  uint32_t generation = 0;
  bool valid() const { return index >= 0; }
};

}  // namespace zn
