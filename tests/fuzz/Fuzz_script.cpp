// Any bytes as an input script. A script that parses is replayed over its first frames (and
// a few beyond), into the named controls and the event list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zn;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto script = ScriptedInput::Parse(text, "fuzz", error);
  if (!script) {
    // What is reported about a bad script is printable text only.
    for (char c : error)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) __builtin_trap();
    return 0;
  }
  VirtualInput controls;
  std::vector<InputEvent> events;
  const int64_t last = script->lastFrame() < 300 ? script->lastFrame() + 2 : 300;
  for (int64_t f = 0; f <= last; ++f) {
    events.clear();
    script->EventsAt(f, events);
    script->ApplyNamed(f, controls);
  }
  events.clear();
  script->EventsAt(script->lastFrame(), events);
  return 0;
}
