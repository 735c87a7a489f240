#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

namespace zn {
namespace {

TEST(ScriptedInput, MalformedLinesNameTheirLine) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0 press Fire\n\n5 jump\n", "t.txt:3: unknown command 'jump'"},
      {"x press Fire", "t.txt:1: bad time 'x'"},
      {"# fine\n2 axis Horizontal 1.5", "t.txt:2: axis value must be in [-1, 1]"},
      {"1 tap 10", "t.txt:1: too few arguments for 'tap'"},
      {"1 press Fire 3 4", "t.txt:1: unexpected '4'"},
      {"1 key banana", "t.txt:1: unknown key 'banana'"},
      {"1 hold Run", "t.txt:1: too few arguments for 'hold'"},
      {"1.5 press Fire", "t.txt:1: bad time '1.5'"},
      {"1 press Fire 0", "t.txt:1: duration must be at least one frame"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "t.txt", error).has_value()) << c.text;
    EXPECT_EQ(error, c.expected);
  }
  std::string error;
  EXPECT_TRUE(ScriptedInput::Parse("# only a comment\n\n0.5s press Fire 2  # trailing\n", "t.txt", error))
      << error;
}

// Records, per frame, what a game component reads from the named controls and the keys.
class Probe : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnFrame() override {
    InputSystem* in = scene().Service<InputSystem>();
    const VirtualInput& vi = in->controls();
    int64_t f = time().frameCount;
    if (vi.GetButtonDown("Fire")) log->push_back(std::to_string(f) + " fire-down");
    if (vi.GetButton("Fire")) log->push_back(std::to_string(f) + " fire");
    if (vi.GetButtonUp("Fire")) log->push_back(std::to_string(f) + " fire-up");
    if (float h = vi.GetAxis("Horizontal"); h != 0.0f) log->push_back(std::to_string(f) + " h=" + std::to_string(h));
    if (in->state().GetKeyDown(Key::W)) log->push_back(std::to_string(f) + " w");
    for (int i = 0; i < in->state().touchCount(); ++i)
      if (in->state().GetTouch(i).phase == TouchPhase::Began) log->push_back(std::to_string(f) + " touch");
  }
};

std::vector<std::string> RunScript(const std::string& script, int frames) {
  std::string error;
  auto s = ScriptedInput::Parse(script, "t", error);
  EXPECT_TRUE(s.has_value()) << error;
  Scene scene("input", 5);
  InputSystem input;
  input.Attach(scene);
  input.SetScript(&*s);
  std::vector<std::string> log;
  scene.CreateObject("probe")->AddComponent<Probe>()->log = &log;
  FrameLoop loop(1.0 / 60.0);
  loop.SetScene(&scene);
  for (int i = 0; i < frames; ++i) loop.RunFrame();
  input.Detach(scene);
  return log;
}

TEST(ScriptedInput, ReplaysOnTheExactFramesEveryTime) {
  const std::string script =
      "5 press Fire 2\n"
      "0.05s key w\n"            // frame 3
      "2 axis Horizontal -0.5 2\n"
      "9 tap 100 200\n";
  std::vector<std::string> expected = {
      "2 h=-0.500000", "3 h=-0.500000", "3 w", "5 fire-down", "5 fire", "6 fire", "7 fire-up", "9 touch",
  };
  std::vector<std::string> first = RunScript(script, 12);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(RunScript(script, 12), first);
}

TEST(ScriptedInput, AxisWithoutDurationHoldsUntilTheNextLine) {
  std::vector<std::string> log = RunScript("1 axis Horizontal 1\n3 axis Horizontal 0\n", 5);
  EXPECT_EQ(log, (std::vector<std::string>{"1 h=1.000000", "2 h=1.000000"}));
}

}  // namespace
}  // namespace zn
