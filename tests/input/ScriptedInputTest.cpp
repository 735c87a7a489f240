/*
 * Parses input scripts, checks the exact error text of rejected ones, and replays accepted ones as
 * raw events or through a running scene. A parsed script answers for one frame number at a time
 * through EventsAt, which Events turns into text. RunScript gives the script to InputSystem and
 * lets Probe log what a component reads, so a line's time can be compared with the frame where its
 * effect is seen. Times count frames from 0, or seconds at 60 frames each when they end in s.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/AllocCounter.h"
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

TEST(ScriptedInput, TimesAndDurationsAreBoundedAndQuotedTextIsEscaped) {
  // Limits apply after seconds become frames: one hour is 3600 × 60 = 216000 frames, and 1666667 s
  // is frame 100000020, just past the last one allowed. The message still quotes the text as
  // written, not the converted number.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"0 drag 0 0 10 10 1e8s", "t.txt:1: duration '1e8s' is longer than one hour (216000 frames)"},
      {"0 tap 1 1\n0 look 1 1 216001", "t.txt:2: duration '216001' is longer than one hour (216000 frames)"},
      {"0 press Fire 3601s", "t.txt:1: duration '3601s' is longer than one hour (216000 frames)"},
      {"100000001 press Fire", "t.txt:1: time '100000001' is beyond frame 100000000"},
      {"1666667s key w", "t.txt:1: time '1666667s' is beyond frame 100000000"},
      // Control bytes, bytes above ASCII and the backslash itself come out as \xNN.
      {"0 \x1b[2Jjump", "t.txt:1: unknown command '\\x1b[2Jjump'"},
      {"0 key \xff\xfe", "t.txt:1: unknown key '\\xff\\xfe'"},
      {"0 press Fire 2 a\\b\a", "t.txt:1: unexpected 'a\\x5cb\\x07'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "t.txt", error).has_value()) << c.text;
    EXPECT_EQ(error, c.expected);
  }
  // The longest durations and the latest frame are fine.
  std::string error;
  // Both values sit exactly on their limits, which are inclusive. A drag's rest time is bounded
  // separately from its moving time, so each may be a full hour.
  EXPECT_TRUE(ScriptedInput::Parse("100000000 press Fire 216000\n0 drag 0 0 1 1 3600s 3600s\n", "t", error))
      << error;
}

// Every event of a frame, as text.
std::vector<std::string> Events(const ScriptedInput& s, int64_t frame) {
  // Events are asked for by frame number, so a test can look at frames in whatever order it likes
  // without playing the ones before.
  std::vector<InputEvent> out;
  s.EventsAt(frame, out);
  std::vector<std::string> text;
  for (const InputEvent& e : out) {
    const char* kind = e.type == InputEvent::Type::TouchDown   ? "down"
                       : e.type == InputEvent::Type::TouchMove ? "move"
                       : e.type == InputEvent::Type::TouchUp   ? "up"
                       : e.type == InputEvent::Type::MouseMove ? "mouse"
                       : e.type == InputEvent::Type::MouseButtonDown ? "button"
                       : e.type == InputEvent::Type::MouseButtonUp   ? "release"
                                                                     : "other";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %g,%g %g,%g", kind, e.x, e.y, e.dx, e.dy);
    text.push_back(buf);
  }
  return text;
}

TEST(ScriptedInput, DragsAndLooksMoveOnEveryFrameInLineOrder) {
  std::string error;
  // A drag over 3 frames from (0, 0) to (30, 60), resting 1 frame; a look of (5, -1) per frame
  // on frames 1-3; a click at (7, 8) on frame 2 after it.
  auto s = ScriptedInput::Parse("0 drag 0 0 30 60 3 1\n1 look 5 -1 3\n2 click 7 8\n", "t", error);
  ASSERT_TRUE(s) << error;
  using V = std::vector<std::string>;
  // The finger goes down on the drag's own frame, and the three moves follow on frames 1 to 3, a
  // third of the way each: (10, 20), (20, 40), (30, 60).
  EXPECT_EQ(Events(*s, 0), V({"down 0,0 0,0"}));
  EXPECT_EQ(Events(*s, 1), V({"move 10,20 0,0", "mouse 0,0 5,-1"}));
  // A click first moves the mouse to its place, then presses, and releases on the next frame.
  // Events of one frame follow the order of the script's lines, so the drag comes first and the
  // click last.
  EXPECT_EQ(Events(*s, 2), V({"move 20,40 0,0", "mouse 0,0 5,-1", "mouse 7,8 0,0", "button 7,8 0,0"}));
  EXPECT_EQ(Events(*s, 3), V({"move 30,60 0,0", "mouse 0,0 5,-1", "release 7,8 0,0"}));
  // Frame 4 is the rest: the finger stays down and sends nothing. The lift comes one frame later,
  // at 0 + 3 + 1 + 1 = 5, which is also the script's last frame.
  EXPECT_EQ(Events(*s, 4), V());
  EXPECT_EQ(Events(*s, 5), V({"up 30,60 0,0"}));
  EXPECT_EQ(s->lastFrame(), 5);
}

TEST(ScriptedInput, AnHourLongDragCostsNoMoreMemoryThanAOneFrameDrag) {
  // With counting switched off, both counts could be equal without proving anything, so the test
  // stops here.
  ASSERT_TRUE(AllocCounter::Enabled());
  std::string error;
  // Counts the allocations made during one parse. The parsed script is still alive when the count
  // is read, and freeing it plays no part.
  auto allocations = [&](const char* text) {
    const uint64_t before = AllocCounter::Count();
    auto s = ScriptedInput::Parse(text, "t", error);
    EXPECT_TRUE(s) << error;
    return AllocCounter::Count() - before;
  };
  // The two scripts differ only in their durations. If parsing stored an event per frame, the
  // first would need far more allocations.
  EXPECT_EQ(allocations("0 drag 0 0 600 0 216000\n0 look 1 0 216000\n"),
            allocations("0 drag 0 0 600 0 1\n0 look 1 0 1\n"));
  // And the hour-long drag is where it should be halfway.
  auto s = ScriptedInput::Parse("0 drag 0 0 600 0 216000\n", "t", error);
  ASSERT_TRUE(s);
  // Frame 108000 is half of 216000, so the finger is at half of 600.
  EXPECT_EQ(Events(*s, 108000), std::vector<std::string>({"move 300,0 0,0"}));
}

// Records, per frame, what a game component reads from the named controls and the keys.
class Probe : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  // The checks run in a fixed order, so entries of one frame follow this order and not that of the
  // script. Frames without input leave no entry. log must be set before the first frame.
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
  // The input system gets a pointer to the script. The script is declared before it and so
  // outlives it.
  input.SetScript(&*s);
  std::vector<std::string> log;
  scene.CreateObject("probe")->AddComponent<Probe>()->log = &log;
  // The loop runs at 60 frames a second, the rate used to convert script seconds, so 0.05 s falls
  // on frame 3.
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
  // A press of 2 frames at 5 is held on 5 and 6, and its up edge comes on 7. The axis reads -0.5
  // on frames 2 and 3 and then returns to 0.
  std::vector<std::string> expected = {
      "2 h=-0.500000", "3 h=-0.500000", "3 w", "5 fire-down", "5 fire", "6 fire", "7 fire-up", "9 touch",
  };
  std::vector<std::string> first = RunScript(script, 12);
  EXPECT_EQ(first, expected);
  // The second run builds a new scene and input system from the same text, so nothing carried over
  // can explain an equal log.
  EXPECT_EQ(RunScript(script, 12), first);
}

TEST(ScriptedInput, AxisWithoutDurationHoldsUntilTheNextLine) {
  // The five frames are 0 to 4. The axis reads 1 on frames 1 and 2, and from frame 3 it is 0,
  // which Probe does not log.
  std::vector<std::string> log = RunScript("1 axis Horizontal 1\n3 axis Horizontal 0\n", 5);
  EXPECT_EQ(log, (std::vector<std::string>{"1 h=1.000000", "2 h=1.000000"}));
}

}  // namespace
}  // namespace zn
