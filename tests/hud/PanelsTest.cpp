// The combo counter and the vehicle health bar of the HUD.
#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "hud/ComboGUI.h"
#include "hud/Deactivating.h"
#include "hud/VehicleHPGUI.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// The display object holds the counter with its label as a child, while the bonus label is a
// separate object, so it can stay visible after the display switches off. Both objects are
// inactive before the first frame runs, so a test starts with nothing on screen and the first
// NewValue is called on a hidden display.
struct ComboStage : GameStage {
  ComboStage() {
    zn::GameObject* display = scene.CreateObject("Combo");
    combo = display->AddComponent<ComboGUI>();
    combo->comboValue = scene.CreateObject("Count", &display->transform())->AddComponent<zn::Label>();
    zn::GameObject* bonus = scene.CreateObject("Bonus");
    combo->bonusCombo = bonus->AddComponent<zn::Label>();
    bonus->SetActive(false);
    display->SetActive(false);
    Frames(1);
  }
  /// Runs game seconds at the stage's 50 frames a second.
  void Seconds(float s) { Frames(static_cast<int>(s * 50.0f + 0.5f)); }
  ComboGUI* combo = nullptr;
};

TEST(ComboGUI, ThreeKillsASecondApartPayThreeThousandTwoSecondsAfterTheLast) {
  ComboStage st;
  // Payment is checked as a difference, so the test does not depend on how much money the stage
  // starts with.
  const int before = st.pm->money;
  st.combo->NewValue();
  st.Seconds(1);
  st.combo->NewValue();
  EXPECT_TRUE(st.combo->gameObject().activeSelf());
  EXPECT_EQ(st.combo->comboValue.get()->text(), "x2");
  st.Seconds(1);
  st.combo->NewValue();
  EXPECT_EQ(st.combo->comboValue.get()->text(), "x3");
  // Seconds turns 1.9 into 95 frames and the next 0.2 into 10. The checks therefore sit at 1.9 s
  // and 2.1 s after the last kill, one on each side of the two-second limit.
  st.Seconds(1.9f);
  EXPECT_EQ(st.pm->money, before) << "not paid before two seconds have passed";
  st.Seconds(0.2f);
  EXPECT_EQ(st.pm->money, before + 3000);
  EXPECT_EQ(st.combo->bonusCombo.get()->text(), "BONUS COMBO : 3000 $");
  EXPECT_TRUE(st.combo->bonusCombo.get()->gameObject().activeSelf());
  EXPECT_FALSE(st.combo->gameObject().activeSelf());
  EXPECT_EQ(st.combo->counter, 0);
  // Three more seconds is longer than another full window, so a countdown left running would pay
  // again and show up here.
  st.Seconds(3);
  EXPECT_EQ(st.pm->money, before + 3000) << "paid once";
}

TEST(ComboGUI, ASlowSecondKillRestartsTheTimingAndAQuickThirdStartsTheCombo) {
  ComboStage st;
  st.combo->NewValue();
  // 125 frames pass, more than the two-second window, so the second kill counts as a first one:
  // the counter is 1 and the display stays off.
  st.Seconds(2.5f);
  st.combo->NewValue();
  EXPECT_EQ(st.combo->counter, 1);
  EXPECT_FALSE(st.combo->gameObject().activeSelf());
  st.Seconds(1);
  st.combo->NewValue();
  EXPECT_EQ(st.combo->counter, 2);
  EXPECT_TRUE(st.combo->gameObject().activeSelf());
}

TEST(VehicleHPGUI, ColourByHealthAndARedBarThatBreathes) {
  GameStage st;
  zn::GameObject* panel = st.scene.CreateObject("HealthPanel");
  zn::GameObject* back = st.scene.CreateObject("Back", &panel->transform());
  auto* fill = st.scene.CreateObject("Fill", &back->transform())->AddComponent<zn::UiImage>();
  auto* bar = st.scene.CreateObject("VehicleHP")->AddComponent<VehicleHPGUI>();
  bar->imageHP = fill;
  st.Frames(1);
  ASSERT_EQ(VehicleHPGUI::Instance(st.scene), bar);
  // The rows sit right at the limits: 0.33 is still red and 0.34 yellow, 0.7 is still yellow and
  // 0.71 green. The green row follows the red one on purpose, because it shows that leaving red
  // puts the panel's scale back to exactly 1.
  const struct {
    float hp;
    zn::Vec4 color;
    bool pulses;
  } table[] = {{0.34f, bar->yellow, false}, {0.33f, bar->red, true}, {0.71f, bar->green, false}, {0.7f, bar->yellow, false}};
  for (const auto& row : table) {
    bar->ChangeHP(row.hp);
    EXPECT_EQ(fill->color, row.color) << row.hp;
    EXPECT_FLOAT_EQ(fill->fillAmount, row.hp);
    st.Frames(30);
    const float scale = panel->transform().localScale().x;
    if (row.pulses) {
      EXPECT_GT(scale, 1.0f) << row.hp;
      EXPECT_LE(scale, 1.15f + 0.02f);
    } else {
      EXPECT_EQ(scale, 1.0f) << row.hp;
    }
  }
  // Breathing goes on while the game is paused, on real time.
  bar->ChangeHP(0.1f);
  st.scene.time().timeScale = 0.0f;
  // The start values lie outside the range of the pulse, so the first frame replaces both. After
  // 200 frames they hold the extremes, which must come close to 1 and 1.15.
  float lo = 9, hi = 0;
  for (int i = 0; i < 200; ++i) {
    st.Frames(1);
    lo = std::min(lo, panel->transform().localScale().x);
    hi = std::max(hi, panel->transform().localScale().x);
  }
  EXPECT_LT(lo, 1.02f);
  EXPECT_GT(hi, 1.13f);
}

TEST(Deactivating, SwitchesOffAfterItsLifetimeOfGameTimeAndWaitsWhilePaused) {
  GameStage st;
  zn::GameObject* label = st.scene.CreateObject("Bonus");
  label->AddComponent<Deactivating>()->lifetime = 1.0f;
  st.Frames(40);  // 0.8 s
  EXPECT_TRUE(label->activeSelf());
  st.scene.time().timeScale = 0.0f;
  st.Frames(100);
  EXPECT_TRUE(label->activeSelf()) << "paused: no game time passes";
  st.scene.time().timeScale = 1.0f;
  // 40 frames before the pause and 12 after it make 52, or 1.04 s of game time. The 100 paused
  // frames add nothing.
  st.Frames(12);
  EXPECT_FALSE(label->activeSelf());
  label->SetActive(true);  // on again: a full lifetime again
  // 45 frames is 0.9 s, under the lifetime. Had the time from before the switch-off been kept, the
  // label would be off again by now.
  st.Frames(45);
  EXPECT_TRUE(label->activeSelf());
}

}  // namespace
}  // namespace Zarnet
