// The traffic status overlay's three lines.
#include <regex>

#include "engine/ui/Label.h"
#include "tests/traffic/TrafficFixture.h"
#include "traffic/AIContoller.h"

namespace Zarnet::testing {
namespace {

// An overlay wired to three labels on top of the road stage. Every label is assigned inside the
// batch, so the wiring is complete before EndBatch.
struct OverlayStage : TrafficStage {
  AIContoller* overlay = nullptr;
  std::array<zn::Label*, 3> lines{};
  OverlayStage() {
    scene.BeginBatch();
    overlay = scene.CreateObject("overlay")->AddComponent<AIContoller>();
    for (size_t k = 0; k < 3; ++k) {
      lines[k] = scene.CreateObject("line")->AddComponent<zn::Label>();
      overlay->lines[k] = lines[k];
    }
    scene.EndBatch();
  }
};

TEST(StatusOverlay, CountsLimitsAndFrameRate) {
  OverlayStage st;
  EXPECT_EQ(AIContoller::manager.get(), st.overlay);
  st.overlay->currentVehicles = 3;
  st.overlay->maxVehicles = 12;
  st.overlay->currentHumans = 0;
  st.RunUntil(2.0);
  EXPECT_EQ(st.lines[0]->text(), "Max Vehicles: 3/12");
  // The test never sets the human maximum, so the 8 is the component's own default, and a count of
  // zero is still printed.
  EXPECT_EQ(st.lines[1]->text(), "Max Humans: 0/8");
  // regex_match must cover the whole text, so exactly one decimal digit is accepted.
  EXPECT_TRUE(std::regex_match(st.lines[2]->text(), std::regex("FPS: [0-9]+\\.[0-9]"))) << st.lines[2]->text();
  // The run is 50 frames a second; the count restarts every tenth of a second.
  EXPECT_GT(st.overlay->fps, 40.0f);
  EXPECT_LT(st.overlay->fps, 60.0f);
}

TEST(StatusOverlay, HiddenWithoutShowStatus) {
  OverlayStage st;
  st.overlay->showStatus = false;
  st.Frames(5);
  for (zn::Label* l : st.lines) EXPECT_FALSE(l->gameObject().activeSelf());
  // A hidden overlay also stops counting frames: five have run and the count is still zero.
  EXPECT_EQ(st.overlay->frameCount, 0);
  // Setting the flag again at run time brings the labels back within two frames, without a new
  // scene.
  st.overlay->showStatus = true;
  st.Frames(2);
  for (zn::Label* l : st.lines) EXPECT_TRUE(l->gameObject().activeSelf());
}

}  // namespace
}  // namespace Zarnet::testing
