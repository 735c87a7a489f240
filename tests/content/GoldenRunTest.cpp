// The golden run: a small town with physics, animation and a scripted player for 360 frames
// must end in the checked-in state hash. A change that moves anything in the world changes
// it; such a change is deliberate: rerun with ZN_UPDATE_GOLDEN=1 (see the README) and give
// the reason in the commit message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/content/CityRun.h"

namespace zn {
namespace {

const char* const kGoldenFile = ZN_SOURCE_DIR "/tests/content/golden/town_run.hash";

// Walk, sprint, turn the view with a drag on the right half, walk on, stop.
const char* const kScript =
    "10 drag 180 547 180 420 6 150\n"
    "60 hold Run 60\n"
    "170 drag 900 400 1150 380 40 10\n"
    "230 drag 180 547 290 470 6 100\n";
constexpr int kFrames = 360;

std::string HashText(uint64_t h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

std::string RunHash(const std::function<void(Scene&)>& tune = {}) {
  test::CityRun run(kScript, {1280.0f, 720.0f}, tune);
  if (!run.player) {
    ADD_FAILURE() << "no player in the town";
    return {};
  }
  const Vec3 start = run.player->transform().position();
  run.Frames(kFrames);
  // The script really played: standing still the player stays within 0.2 m.
  EXPECT_GT(Distance(run.player->transform().position(), start), 5.0f);
  return HashText(run.scene().StateHash());
}

std::string Golden() {
  std::ifstream f(kGoldenFile);
  std::string line;
  while (std::getline(f, line))
    if (!line.empty() && line[0] != '#') return line;
  return {};
}

TEST(GoldenRun, TheTownEndsInTheCheckedInState) {
  const std::string hash = RunHash();
  const char* update = std::getenv("ZN_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream f(kGoldenFile);
    f << "# state hash of the golden town run (tests/content/GoldenRunTest.cpp)\n" << hash << "\n";
    ASSERT_TRUE(static_cast<bool>(f)) << kGoldenFile;
    std::printf("golden run: wrote %s to %s\n", hash.c_str(), kGoldenFile);
    return;
  }
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty()) << "no golden hash in " << kGoldenFile;
  EXPECT_EQ(hash, golden) << "the town run ended elsewhere; if that is meant, run with ZN_UPDATE_GOLDEN=1";
}

TEST(GoldenRun, OneTuningValueMovesTheHash) {
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty());
  // 4 % faster walking: the player ends elsewhere after the same script.
  const std::string tuned = RunHash([](Scene& s) {
    s.FindWithTag("GG")->GetComponent<Zarnet::StatesManager>()->stats.moveSpeed *= 1.04f;
  });
  EXPECT_NE(tuned, golden);
}

}  // namespace
}  // namespace zn
