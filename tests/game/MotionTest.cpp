// What is drawn moves smoothly at any display rate: bodies and the camera rig are drawn
// between their last two physics states, look input on a frame without a step is carried
// into the next one, and teleports snap.
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// Coefficient of variation (standard deviation over mean) of a list of positive values.
double Cov(const std::vector<double>& v) {
  double mean = 0;
  for (double x : v) mean += x;
  mean /= static_cast<double>(v.size());
  double var = 0;
  for (double x : v) var += (x - mean) * (x - mean);
  return std::sqrt(var / static_cast<double>(v.size())) / mean;
}

void RunAt(GameStage& st, double hz) {
  st.loop = zn::FrameLoop(1.0 / hz);
  st.loop.SetScene(&st.scene);
}

// Walking straight, 600 frames at each display rate: every frame moves the drawn player and
// the drawn camera, by steps that vary by at most 10 %. (Drawn straight from the simulated
// poses, a 60 Hz display showed no movement one frame in six.)
TEST(Motion, WalkingStraightMovesEveryFrameEvenlyAtAnyDisplayRate) {
  for (double hz : {30.0, 60.0, 90.0, 144.0}) {
    GameStage st;
    RunAt(st, hz);
    st.Frames(2);
    st.Axis("Vertical", 1.0f);
    st.Frames(static_cast<int>(2 * hz));  // up to speed, camera settled behind
    zn::Transform& body = st.player->transform();
    zn::Transform& camera = st.cam->mainCamera->transform();
    std::vector<double> player, view;
    zn::Vec3 lastP = body.drawnPosition(), lastC = camera.drawnPosition();
    for (int f = 0; f < 600; ++f) {
      st.Frames(1);
      zn::Vec3 p = body.drawnPosition(), c = camera.drawnPosition();
      player.push_back(zn::Distance(p, lastP));
      view.push_back(zn::Distance(c, lastC));
      lastP = p;
      lastC = c;
    }
    double minP = *std::min_element(player.begin(), player.end());
    double minC = *std::min_element(view.begin(), view.end());
    EXPECT_GT(minP, 0.0) << hz << " Hz: a frame where the drawn player stood still";
    EXPECT_GT(minC, 0.0) << hz << " Hz: a frame where the drawn camera stood still";
    // Expected step: walking speed over the frame time.
    const double expected = st.player->stats.moveSpeed / hz;
    double mean = 0;
    for (double d : player) mean += d;
    mean /= static_cast<double>(player.size());
    EXPECT_NEAR(mean, expected, expected * 0.05) << hz << " Hz";
    EXPECT_LE(Cov(player), 0.10) << hz << " Hz player";
    EXPECT_LE(Cov(view), 0.10) << hz << " Hz camera";
    std::printf("motion %.0f Hz: player CoV %.4f, camera CoV %.4f, mean step %.4f m\n", hz, Cov(player), Cov(view),
                mean);
    EXPECT_LE(zn::Distance(body.drawnPosition(), body.position()),
              st.player->stats.moveSpeed * st.scene.time().fixedDeltaTime * 1.01f)
        << "drawn at most a step behind the simulation";
  }
}

// A look flick lasting one frame turns the view the same wherever it falls in the 60 Hz
// cycle of five steps in six frames, by the look pad (touch) and by the mouse (desktop).
TEST(Motion, AOneFrameFlickTurnsTheSameOnEveryFrameOfTheCycle) {
  struct Flick : zn::SceneSystem {
    zn::InputSystem* input = nullptr;
    bool mouse = false;
    int64_t at = -1;
    void PumpInput(zn::Scene& s) override {
      if (s.time().frameCount != at) return;
      if (mouse) {
        zn::InputEvent move;
        move.type = zn::InputEvent::Type::MouseMove;
        move.dx = 100.0f;  // 10 axis units at 0.1 per pixel
        input->state().Apply(move);
      } else {
        zn::VirtualInput& c = input->controls();
        c.SetFrameMotion(c.Id("CNMouseX"), zn::VirtualInput::kScreen, 1.0f);
      }
    }
  };
  // Touch play turns with the look pad; desktop play with the mouse and with the look pad (and
  // fire stick), which it shows too. Steps fall five in six frames: the pattern repeats every
  // six frames, so the desktop pad is tried on one such cycle.
  struct Case {
    bool desktop, mouse;
    int frames;
  };
  for (Case c : {Case{false, false, 60}, Case{true, true, 60}, Case{true, false, 6}}) {
    const bool mouse = c.mouse;
    std::vector<float> turns;
    for (int k = 0; k < c.frames; ++k) {
      GameStage st;
      RunAt(st, 60.0);
      st.cam->mouse = st.ih->mouse = c.desktop;
      Flick flick;
      flick.input = &st.input;
      flick.mouse = mouse;
      st.scene.AddSystem(&flick);
      st.Frames(60);
      const float before = st.cam->lookAngle;
      flick.at = st.scene.time().frameCount + k;
      st.Frames(k + 60);  // the flick, then a second for the smoothing to settle
      turns.push_back(st.cam->lookAngle - before);
      st.scene.RemoveSystem(&flick);
    }
    // Pad: one unit × sensitivity 0.01 × 100 × 8 degrees; mouse: 10 units × 8 degrees. The
    // smoothing spreads the turn over a few steps but passes all of it.
    const float expected = mouse ? 80.0f : 8.0f;
    for (int k = 0; k < c.frames; ++k)
      EXPECT_NEAR(turns[static_cast<size_t>(k)], expected, expected * 0.02f)
          << (c.desktop ? "desktop, " : "touch, ") << (mouse ? "mouse" : "look pad") << " flick on frame " << k
          << " of the cycle";
  }
}

// A teleport of the body snaps: the next drawn frame shows it where it was put, not on the
// way there; likewise the rig put back by frame code. Game logic keeps reading the simulation.
TEST(Motion, TeleportsSnapAndGameLogicReadsTheSimulatedPose) {
  for (int phase = 0; phase < 6; ++phase) {  // with and without a step in the teleport's frame
    GameStage st;
    RunAt(st, 60.0);
    st.Frames(2);
    st.Axis("Vertical", 1.0f);
    st.Frames(60 + phase);
    zn::Transform& body = st.player->transform();
    const zn::Vec3 far = body.position() + zn::Vec3(40, 0, -30);
    body.SetPosition(far);
    st.Frames(1);
    EXPECT_LT(zn::Distance(body.drawnPosition(), body.position()), 0.2f)
        << "phase " << phase << ": drawn where it was put (give or take a step of walking)";
    EXPECT_LT(zn::Distance(body.position(), far), 0.2f) << "phase " << phase;
    // The rig reset by frame code (a respawn's ReInit) is drawn where it now is.
    st.cam->ReInit();
    st.scene.RenderPhase();
    zn::Transform& ct = st.cam->camTrans->transform();
    EXPECT_LT(zn::Distance(ct.drawnPosition(), ct.position()), 1e-4f) << "phase " << phase;
  }
  // While walking, the drawn body lags the simulated one by the part of a step not yet shown,
  // and the simulated pose is untouched by drawing.
  GameStage st;
  RunAt(st, 60.0);
  st.Frames(2);
  st.Axis("Vertical", 1.0f);
  st.Frames(61);
  zn::Transform& body = st.player->transform();
  const zn::Vec3 sim = body.position();
  const float fraction = st.scene.time().stepFraction;
  const float stepLength = st.player->stats.moveSpeed * st.scene.time().fixedDeltaTime;
  EXPECT_NEAR(zn::Distance(body.drawnPosition(), sim), (1.0f - fraction) * stepLength, 0.01f);
  st.scene.RenderPhase();
  EXPECT_EQ(body.position(), sim);
}

}  // namespace
}  // namespace Zarnet
