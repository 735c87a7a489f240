// The small panel behaviours around the pause menu: help card, self-closing offer panel,
// pulsing button, button list sizing and the tab highlight.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "hud/ButtonScale.h"
#include "hud/CurrentButton.h"
#include "hud/HeightFromWidth.h"
#include "hud/HelpPanel.h"
#include "hud/StopPanelDis.h"
#include "tests/game/GameFixture.h"

namespace Zarnet {
namespace {

using testing::GameStage;

// Buttons 100 wide become 60 high. Three of them give 180, and 6 more make the list 186.
TEST(HeightFromWidth, ThreeButtonsOfWidth100MakeAList186High) {
  GameStage st;
  zn::GameObject* list = st.scene.CreateObject("List");
  list->AddComponent<zn::RectTransform>()->sizeDelta = zn::Vec2(300.0f, 0.0f);
  std::vector<zn::RectTransform*> kids;
  for (int i = 0; i < 3; ++i) {
    auto* rt = st.scene.CreateObject("Btn", &list->transform())->AddComponent<zn::RectTransform>();
    // The starting height of 20 differs from the expected 60, so the component has to have set it.
    rt->sizeDelta = zn::Vec2(100.0f, 20.0f);
    kids.push_back(rt);
  }
  // Added when the buttons are already children of the list, so they are there to be measured.
  auto* h = list->AddComponent<HeightFromWidth>();
  st.Frames(3);
  EXPECT_FLOAT_EQ(h->height, 3 * 60.0f + 3 + 3);
  EXPECT_FLOAT_EQ(list->GetComponent<zn::RectTransform>()->sizeDelta.y, 186.0f);
  EXPECT_FLOAT_EQ(list->GetComponent<zn::RectTransform>()->sizeDelta.x, 300.0f) << "width kept";
  for (auto* k : kids) EXPECT_FLOAT_EQ(k->sizeDelta.y, 60.0f);
}

TEST(StopPanelDis, WithoutAnAdvertisementThePanelGoesAtOnceAndGivesTheGameItsTimeBack) {
  GameStage st;
  zn::GameObject* panel = st.scene.CreateObject("Offer");
  // Hidden before the component is added, so that its work begins when the panel is shown, with
  // the time already stopped.
  panel->SetActive(false);
  panel->AddComponent<StopPanelDis>();
  st.scene.time().timeScale = 0.0f;
  panel->SetActive(true);
  // Game time stands still during these frames. A wait counted in it would not end, so the panel
  // must close without one.
  st.Frames(2);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FLOAT_EQ(st.scene.time().timeScale, 1.0f);
}

TEST(HelpPanel, BreathesOnRealTimeAndATapClosesItsParentOnlyAfterHalfAGameSecond) {
  GameStage st;
  zn::GameObject* holder = st.scene.CreateObject("Help");
  zn::GameObject* card = st.scene.CreateObject("Card", &holder->transform());
  auto* help = card->AddComponent<HelpPanel>();
  // One frame is 0.02 s, far short of the half second the guard asks for.
  st.Frames(1);
  zn::PointerEvent tap{};
  help->OnPointerUp(tap, true);
  EXPECT_TRUE(holder->activeSelf()) << "a tap in the first half second does nothing";

  // Paused: the pulse still runs (0.5 per second, capped at 0.017 s a frame), the guard waits.
  st.scene.time().timeScale = 0.0f;
  // Both start outside the range of the pulse, so the first frame sets them.
  float lo = 10.0f, hi = 0.0f;
  for (int i = 0; i < 50 * 4; ++i) {  // 4 s at 50 frames a second
    st.Frames(1);
    const float s = card->transform().localScale().x;
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  // The scale swings between 1 and 1.15. It moves by 0.5 × 0.017 = 0.0085 a frame and can stop
  // slightly before or beyond a limit, hence the margins of 0.01.
  EXPECT_GT(hi, 1.14f);
  EXPECT_LT(hi, 1.16f);
  EXPECT_GT(lo, 0.99f);
  help->OnPointerUp(tap, true);
  EXPECT_TRUE(holder->activeSelf()) << "the guard counts game time, which stood still";

  st.scene.time().timeScale = 1.0f;
  // 30 frames are 0.6 s of game time, which takes the guard past its half second. The refusal that
  // follows is therefore due to the release being off the card and not to the guard.
  st.Frames(30);
  help->OnPointerUp(tap, false);
  EXPECT_TRUE(holder->activeSelf()) << "a release off the card is no tap";
  help->OnPointerUp(tap, true);
  EXPECT_FALSE(holder->activeSelf());
}

TEST(ButtonScale, WaitsAFrameThenPulsesAndTheSparkSweepsRestsAndStartsAgain) {
  GameStage st;
  zn::GameObject* btn = st.scene.CreateObject("Btn");
  auto* pulse = btn->AddComponent<ButtonScale>();
  zn::GameObject* spark = st.scene.CreateObject("Spark", &btn->transform());
  pulse->spark = spark;
  pulse->speedScale = 1.0f;
  pulse->speedSpark = 100.0f;
  // The first frame puts the spark at its left end, -50, and leaves the scale alone; the pulse
  // moves from the second frame on.
  st.Frames(1);
  EXPECT_FLOAT_EQ(spark->transform().localPosition().x, -50.0f);
  EXPECT_FLOAT_EQ(btn->transform().localScale().x, 1.0f) << "nothing moves before init";
  st.Frames(1);
  // 0.017 s capped step at 1 per second, from 1.
  EXPECT_NEAR(btn->transform().localScale().x, 1.017f, 1e-4f);
  // The spark crosses 100 px at 100 px/s × 0.017 s a frame: about 59 frames.
  int frames = 0;
  // The limit of 500 ends the loop if the spark does not move, and the count then fails the check
  // below.
  while (spark->transform().localPosition().x < 50.0f && frames < 500) {
    st.Frames(1);
    ++frames;
  }
  // 1.7 px a frame over 100 px gives 58.8 frames. The tolerance covers the step already made and
  // the one that passes the end.
  EXPECT_NEAR(frames, 59, 2);
  st.Frames(50 * 2 + 2);  // rests 2 s, then starts over
  // Two frames beyond the rest the spark is back near -50. Even two steps of 1.7 px leave it at
  // -46.6, still below the limit.
  EXPECT_LT(spark->transform().localPosition().x, -45.0f);
}

TEST(CurrentButton, MovesTheTabHighlightOntoItselfFillingItAtScaleOne) {
  GameStage st;
  zn::GameObject* frame = st.scene.CreateObject("TipsFrame");
  auto* rt = frame->AddComponent<zn::RectTransform>();
  // Size 40 and scale 2 are deliberately wrong for the tab, so the checks at the end show that
  // both were reset.
  rt->sizeDelta = zn::Vec2(40.0f, 40.0f);
  frame->transform().SetLocalScale(zn::Vec3(2.0f));
  st.gm->tipsTarget = frame;
  zn::GameObject* tab = st.scene.CreateObject("Tab");
  auto* cb = tab->AddComponent<CurrentButton>();
  // Nothing is linked as the item frame, so this call must pass without harm and leave the tips
  // frame where it is.
  cb->Current(false);
  EXPECT_NE(frame->transform().parent(), &tab->transform()) << "false moves the item frame, which is unset";
  // Sent by name, which also checks that the component answers to the message "Current" with a
  // flag as its argument.
  tab->SendMessage("Current", zn::Arg(true));
  EXPECT_EQ(frame->transform().parent(), &tab->transform());
  // Anchors at opposite corners of the parent with no extra size make the frame exactly as large
  // as the tab, whatever size the tab has.
  EXPECT_EQ(rt->anchorMin, zn::Vec2(0.0f));
  EXPECT_EQ(rt->anchorMax, zn::Vec2(1.0f));
  EXPECT_EQ(rt->sizeDelta, zn::Vec2(0.0f));
  EXPECT_FLOAT_EQ(frame->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace Zarnet
