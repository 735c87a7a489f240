#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/TraceWriter.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/InterpolatedTransform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace zn::app {
namespace {

// Moves its object 1 m along x per physics step.
struct Walker : Component {
  void OnPhysicsStep() override { transform().SetPosition(transform().position() + Vec3(1, 0, 0)); }
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  for (std::string f; std::getline(ss, f, ',');) out.push_back(f);
  return out;
}

// One line a frame with the frame, the time, the drawn player and camera, yaw, pitch, scene;
// the player is drawn between its steps (at 100 Hz, half a step per frame).
TEST(TraceWriter, OneLinePerFrameWithTheDrawnPoses) {
  const std::string path = (std::filesystem::temp_directory_path() / ("zarnet-trace-" + std::to_string(::getpid()) + ".csv")).string();
  {
    Scene scene("street", 1);
    GameObject* player = scene.CreateObject("player");
    player->SetTag("GG");
    player->AddComponent<Walker>();
    player->AddComponent<InterpolatedTransform>();
    GameObject* cam = scene.CreateObject("camera");
    cam->transform().SetPositionAndRotation(Vec3(0, 2, -3), Euler(10, 90, 0));
    cam->AddComponent<Camera>();
    TraceWriter trace;
    std::string error;
    ASSERT_TRUE(trace.Open(path, error)) << error;
    FrameLoop loop(0.01);
    loop.SetScene(&scene);
    for (int f = 0; f < 8; ++f) {
      loop.RunFrame();
      trace.Write(scene);
    }
  }
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(Split(line).size(), 11u) << line;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) rows.push_back(Split(line));
  ASSERT_EQ(rows.size(), 8u);
  for (size_t f = 0; f < rows.size(); ++f) {
    const auto& r = rows[f];
    ASSERT_EQ(r.size(), 11u);
    EXPECT_EQ(std::stoi(r[0]), static_cast<int>(f));
    EXPECT_NEAR(std::stod(r[1]), 0.01 * static_cast<double>(f + 1), 1e-4);
    // Steps at 0.02, 0.04, ...: game time t is drawn at x = t / 0.02 − 1 (one step behind),
    // once the first step has given it a past.
    if (f >= 1) {
      EXPECT_NEAR(std::stod(r[2]), 0.01 * static_cast<double>(f + 1) / 0.02 - 1.0, 1e-3) << "frame " << f;
    }
    EXPECT_NEAR(std::stod(r[5]), 0.0, 1e-4);
    EXPECT_NEAR(std::stod(r[6]), 2.0, 1e-4);
    EXPECT_NEAR(std::stod(r[7]), -3.0, 1e-4);
    EXPECT_NEAR(std::stod(r[8]), 90.0, 0.01);
    EXPECT_NEAR(std::stod(r[9]), 10.0, 0.01);
    EXPECT_EQ(r[10], "street");
  }
  std::filesystem::remove(path);
}

TEST(TraceWriter, AFileThatCannotBeMadeIsOneError) {
  TraceWriter trace;
  std::string error;
  EXPECT_FALSE(trace.Open("/nonexistent-dir/trace.csv", error));
  EXPECT_NE(error.find("/nonexistent-dir/trace.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace zn::app
