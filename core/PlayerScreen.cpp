// The player manager's kill counter, on-screen messages, large centre text and black fade.
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/Item.h"
#include "core/PlayerManager.h"
#include "hud/Minimap.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"

namespace Zarnet {

// Adds one kill, shows the new count on the label and, at 10, 20, 30 and so on, pulses the kill
// panel. The saved record is raised only when the count passes it: with 12 stored, the first 12
// kills leave it alone and the 13th writes 13.
void PlayerManager::ZombieUpdate() {
  ++zombie;
  if (zn::Label* l = zombieText.get()) l->SetText(std::to_string(zombie));
  // gameServices gates both the report and the write. A missing key reads as 0, so on a fresh save
  // the first kill already sets a record.
  if (gameServices)
    if (zn::PrefsStore* store = prefs(); store && store->GetInt("KillsSes", 0) < zombie) {
      if (hooks.reportKillsSes) hooks.reportKillsSes(zombie);
      store->SetInt("KillsSes", zombie);
    }
  if (zombie % 10 == 0) {
    // An earlier pulse is ended first, so two routines don't pull the panel's scale toward
    // different goals.
    StopRoutine(pulseCor_);
    pulseCor_ = StartRoutine(PanelPulseIE());
  }
}

// Two phases of 0.3 s: up toward 1.4, then back to 1.0. At 5 units per second the 0.4 change takes
// about 0.08 s, and the panel holds its goal for the rest of the phase. The step starts from the
// current scale, so a pulse cut short goes on from there without a jump.
zn::Routine PlayerManager::PanelPulseIE() {
  for (int phase = 0; phase < 2; ++phase) {
    const float goal = phase == 0 ? 1.4f : 1.0f;
    for (float t = 0; t < 0.3f;) {
      co_await zn::NextFrame{};
      const float dt = time().deltaTime;
      t += dt;
      if (zn::GameObject* panel = zombiePanel.get()) {
        zn::Transform& tr = panel->transform();
        tr.SetLocalScale(zn::Vec3(zn::MoveTowards(tr.localScale().x, goal, 5.0f * dt)));
      }
    }
  }
}

// `mes` marks a message as showing, and decides here whether the text starts at once, replaces the
// current one or is ignored.
void PlayerManager::TextMessage(float time, const std::string& text, bool stopCurrent) {
  if (!mes) {
    textCor = StartRoutine(MessageIE(time, text));
  } else if (stopCurrent) {
    StopMes(time, text);
  }
  // A message showing and no stop: this one is dropped.
}

// The text is taken by value because the routine outlives the caller's string. Waits use real
// time, so a message also ends while timeScale is 0. `mes` stays true through the 0.5 s closing
// animation and is cleared only once the box is hidden.
zn::Routine PlayerManager::MessageIE(float time, std::string text) {
  mes = true;
  if (zn::Label* l = messageText.get()) l->SetText(text);
  if (zn::GameObject* box = message.get()) box->SetActive(true);
  co_await zn::WaitRealSeconds{0.01f};
  PlayUi(clipMessage, 0.8f);
  PlayState(message, messageAnim, "Up", false);
  co_await zn::WaitRealSeconds{time};
  PlayState(message, messageAnim, "Down", false);
  co_await zn::WaitRealSeconds{0.5f};
  if (zn::GameObject* box = message.get()) box->SetActive(false);
  mes = false;
}

// Closes the message showing and, when `time` is not 0, opens `text` after it; RefuseIE passes 0
// just to close. The old MessageIE must be stopped first, or its remaining steps would hide the
// box under the new text.
void PlayerManager::StopMes(float time, const std::string& text) {
  if (!mes) return;
  StopRoutine(textCor);
  textCor = StartRoutine(StopMesIE(time, text));
  mes = false;
}

zn::Routine PlayerManager::StopMesIE(float time, std::string text) {
  PlayState(message, messageAnim, "Down", false);
  co_await zn::WaitRealSeconds{0.5f};
  if (time != 0.0f) {
    // The follow-up message is this routine's own continuation (handle stays valid).
    co_await MessageIE(time, std::move(text));
  } else if (zn::GameObject* box = message.get()) {
    box->SetActive(false);
  }
}

// Callers may call this again at any moment; the text changes at once and the hide timer starts
// over.
void PlayerManager::MassiveText(const std::string& text) {
  if (zn::Label* l = massiveLabel.get()) l->SetText(text);
  StopRoutine(massiveCor_);  // a new text gets its full 2.5 s
  massiveCor_ = StartRoutine(MassiveTextIE());
}

zn::Routine PlayerManager::MassiveTextIE() {
  if (zn::GameObject* o = massiveText.get()) o->SetActive(true);
  PlayState(massiveText, massiveAnim, "Up", true);
  co_await zn::WaitRealSeconds{2.5f};
  if (zn::GameObject* o = massiveText.get()) o->SetActive(false);
}

// Plays a state on the panel's animator and then tells hooks.uiState. The hook needs only the
// panel, so it is also called when there is no animator.
void PlayerManager::PlayState(zn::Weak<zn::GameObject>& panel, zn::Weak<zn::Animator>& anim, const char* state,
                              bool crossFade) {
  if (zn::Animator* an = anim.get()) {
    if (crossFade)
      an->CrossFade(state, 0.0f);
    else
      an->Play(state);
  }
  if (zn::GameObject* o = panel.get(); o && hooks.uiState) hooks.uiState(*o, state);
}

void PlayerManager::ShowBlack(float t) {
  blackTime = t;
  if (zn::UiImage* img = blackPanel.get()) img->color = zn::Vec4(black.r, black.g, black.b, std::clamp(t, 0.0f, 1.0f));
}

void PlayerManager::BlackPanel(bool up) {
  StopRoutine(bp);
  bp = StartRoutine(BlackPanelIE(up));
}

// A fade moves 2 per second, so it lasts about 0.5 s. `d` is one frame time taken at the start and
// used as the pause between steps. Fading up leaves the panel active and opaque; fading down
// switches it off.
zn::Routine PlayerManager::BlackPanelIE(bool up) {
  const float d = time().unscaledDeltaTime;
  ShowBlack(up ? 0.0f : 1.0f);
  if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(true);
  if (up) {
    while (blackTime < 1.0f) {
      ShowBlack(blackTime + 2.0f * time().unscaledDeltaTime);
      co_await RealTick(d);
    }
  } else {
    while (blackTime > 0.0f) {
      ShowBlack(blackTime - 2.0f * time().unscaledDeltaTime);
      if (blackTime <= 0.0f) {
        if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(false);
        break;
      }
      co_await RealTick(d);
    }
  }
}

// Fades to black: each step adds 2 × the unscaled frame time and waits `step` seconds.
zn::Routine PlayerManager::FadeIn(float step, bool realTime) {
  if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(true);
  ShowBlack(0.0f);
  while (blackTime < 1.0f) {
    // The 1e-3 floor keeps the fade moving when a frame time is 0, so it ends after at most about
    // 500 steps.
    ShowBlack(blackTime + 2.0f * std::max(time().unscaledDeltaTime, 1e-3f));
    if (realTime)
      co_await RealTick(step);
    else
      co_await GameTick(step);
  }
}

// The target is held weakly, since it may be destroyed during the fade.
void PlayerManager::BlackScreenTransform(zn::Transform& point) {
  StartRoutine(BlackScreenIE(zn::Weak<zn::GameObject>(&point.gameObject())));
}

zn::Routine PlayerManager::BlackScreenIE(zn::Weak<zn::GameObject> point) {
  const float d = time().unscaledDeltaTime;
  co_await FadeIn(d, true);
  // The move happens behind the black panel; if the target has gone by now, the screen just fades
  // back.
  if (GameManager* gm = scene().Service<GameManager>(); point && gm) gm->TeleportPlayer(point->transform());
  co_await zn::WaitRealSeconds{0.5f};
  // Brings blackTime back to exactly 1, as FadeIn can end slightly above it.
  ShowBlack(1.0f);
  while (blackTime > 0.0f) {
    ShowBlack(blackTime - 2.0f * std::max(time().unscaledDeltaTime, 1e-3f));
    if (blackTime <= 0.0f) break;
    co_await RealTick(d);
  }
  if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(false);
}

void PlayerManager::MinimapIcons() {
  // Minimap::inst is shared across scenes, so icons are cleared only when that map belongs to this
  // scene.
  if (Minimap* map = Minimap::inst; map && &map->scene() == &scene()) map->RemoveAll();
}

void PlayerManager::DestroingObjects(bool /*all*/) {
  if (hooks.recycleAll) hooks.recycleAll();
  // Items are gathered before any is told to go, so NeedDestroy does not run in the middle of the
  // scene search.
  std::vector<Item*> items;
  scene().FindObjectsOfType(items, true);
  for (Item* it : items) it->NeedDestroy();
}

}  // namespace Zarnet
