#include "engine/core/GameStats.h"

#include <gtest/gtest.h>

#include "engine/core/AllocCounter.h"

namespace zn {
namespace {

TEST(GameStats, CountersSetFiguresAndBoolsKeepFirstReportOrder) {
  GameStats s;
  s.Add("shots_fired");
  s.Add("shots_fired", 2);
  s.Set("money", 250);
  s.Set("money", 100);  // last one wins
  s.SetBool("money_digest_ok", true);
  s.Set("distance_driven_m", 12.5);
  EXPECT_EQ(s.Get("shots_fired"), 3.0);
  EXPECT_EQ(s.Get("unknown"), 0.0);
  EXPECT_FALSE(s.Has("unknown"));
  EXPECT_EQ(s.ToJson(),
            "{\"shots_fired\": 3, \"money\": 100, \"money_digest_ok\": true, \"distance_driven_m\": 12.5000}");
}

TEST(GameStats, SampledFigureGivesMedianAndMaxEvenAfterThinning) {
  GameStats s;
  // 0..9999: median 5000 (nearest rank), max 9999; ten times the sample room, so thinning runs.
  for (int i = 0; i < 10000; ++i) s.Sample("zombies_alive", i);
  std::string json = s.ToJson();
  EXPECT_NE(json.find("\"max\": 9999"), std::string::npos) << json;
  // Thinned to every 16th sample: the median lands within one stride of the true one.
  size_t at = json.find("\"p50\": ");
  ASSERT_NE(at, std::string::npos);
  double p50 = std::stod(json.substr(at + 7));
  EXPECT_NEAR(p50, 5000.0, 16.0) << json;
}

TEST(GameStats, ReportingAllocatesNothingOnceNamed) {
  ASSERT_TRUE(AllocCounter::Enabled());
  GameStats s;
  s.Add("kills");
  s.Sample("traffic_cars", 1);
  uint64_t before = AllocCounter::Count();
  for (int i = 0; i < 5000; ++i) {
    s.Add("kills");
    s.Sample("traffic_cars", i % 7);
  }
  EXPECT_EQ(AllocCounter::Count() - before, 0u);
}

}  // namespace
}  // namespace zn
