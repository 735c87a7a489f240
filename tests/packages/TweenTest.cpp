/*
 * Checks that timed widget changes pass through the expected values at known frame counts. Each
 * test builds its own scene, starts a tween or an animator state, advances whole frames at 60 a
 * second, then reads the widget back. Some values are read midway too, so a jump straight to the
 * target would fail.
 */
#include <gtest/gtest.h>

#include "engine/packages/Tweener.h"
#include "engine/packages/UiAnimator.h"
#include "engine/ui/PanelGroup.h"
#include "tests/packages/ControlsFixture.h"

namespace zn {
namespace {

TEST(Tweener, MovesBetweenScreenPointsOnUnscaledTimeWhilePaused) {
  test::ControlsFixture f;
  RectTransform* label = f.Widget("Score", {0, 0}, {100, 40});
  f.Frame();
  f.scene.time().timeScale = 0.0f;  // paused: the tween still runs
  Tweener& tw = Tweener::Get(f.scene);
  int done = 0;
  tw.Move(label, {100, 100}, {700, 400}, 0.5f, Tweener::Ease::Linear, [&] { ++done; });
  f.Frame(15);  // a quarter second
  f.scene.Service<UiSystem>()->Layout();
  // Halfway through the 0.5 s: x is 100 + 600 * 0.5 = 400 and y is 100 + 300 * 0.5 = 250.
  EXPECT_NEAR(label->screenPosition().x, 400.0f, 1.0f);
  EXPECT_NEAR(label->screenPosition().y, 250.0f, 1.0f);
  f.Frame(15);
  f.scene.Service<UiSystem>()->Layout();
  EXPECT_NEAR(label->screenPosition().x, 700.0f, 1e-3f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tw.activeCount(), 0);
}

TEST(Tweener, CompleteJumpsToTheEndAndCancelStopsWithoutCallback) {
  test::ControlsFixture f;
  auto* image = f.Widget("Flash", {0, 0}, {10, 10})->gameObject().GetComponent<UiImage>();
  Tweener& tw = Tweener::Get(f.scene);
  int done = 0;
  Tweener::Id fade = tw.Fade(image, 1.0f, 0.0f, 2.0f, Tweener::Ease::Linear, [&] { ++done; });
  f.Frame(6);
  // Six frames are 0.1 s of the 2 s fade, so alpha 0 must come from the jump, and the callback has
  // to run inside this call.
  tw.Complete(fade);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_EQ(done, 1);
  Tweener::Id back = tw.Fade(image, 0.0f, 1.0f, 2.0f, Tweener::Ease::Linear, [&] { ++done; });
  f.Frame(30);
  tw.Cancel(back);
  float at = image->color.a;
  EXPECT_NEAR(at, 0.25f, 0.02f);
  // Outlasts the 1.5 s that were left: a tween still alive would reach alpha 1 and raise done to
  // 2.
  f.Frame(200);
  EXPECT_EQ(image->color.a, at);
  EXPECT_EQ(done, 1);
  // A tween of a removed widget ends quietly.
  tw.Fade(image, 1.0f, 0.0f, 1.0f);
  f.scene.Remove(&image->gameObject());
  f.Frame(2);
  EXPECT_EQ(tw.activeCount(), 0);
}

TEST(UiAnimator, UpSlidesInAndDownSlidesOutByName) {
  test::ControlsFixture f;
  RectTransform* box = f.Widget("MessageBox", {600, 800}, {700, 200});
  box->gameObject().AddComponent<PanelGroup>();
  auto* anim = box->gameObject().AddComponent<UiAnimator>();
  anim->AddPanelStates(200.0f, 0.5f);
  f.Frame();
  ASSERT_TRUE(box->gameObject().SendMessage("Play", Arg("Up")));
  // Play sets the starting pose itself, before any frame runs: 800 + 200 = 1000, fully
  // transparent.
  EXPECT_EQ(box->anchoredPosition, Vec2(600, 1000));
  EXPECT_EQ(box->gameObject().GetComponent<PanelGroup>()->alpha, 0.0f);
  // 0.5 s is 30 frames; one more lets the state finish.
  f.Frame(31);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(box->anchoredPosition, Vec2(600, 800));
  EXPECT_EQ(box->gameObject().GetComponent<PanelGroup>()->alpha, 1.0f);
  EXPECT_TRUE(anim->Play("Down"));
  f.Frame(31);
  EXPECT_EQ(box->anchoredPosition, Vec2(600, 1000));
  EXPECT_EQ(box->gameObject().GetComponent<PanelGroup>()->alpha, 0.0f);
  EXPECT_FALSE(anim->Play("Sideways"));
  EXPECT_TRUE(anim->Play("Ding"));
  f.Frame(15);
  EXPECT_GT(box->transform().localScale().x, 1.1f);
  f.Frame(16);
  EXPECT_FLOAT_EQ(box->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace zn
