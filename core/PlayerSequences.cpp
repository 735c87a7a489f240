// The player manager's timed sequences: death and respawn, mission refusal and success, the
// cut-scene and its skip. Steps that need a system a scene may lack go through `hooks`.
#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "population/CreateAI.h"
#include "settings/AudioManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameStats.h"
#include "engine/packages/ResetButtons.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"

namespace Zarnet {

namespace {
// One fade step's length; never 0, so a fade always ends.
float StepOf(const zn::Time& t) { return std::max(t.unscaledDeltaTime, 1e-3f); }
}  // namespace

// Does nothing in a scene without a CreateAI service.
void PlayerManager::SetSpawning(bool on) {
  if (CreateAI* spawner = scene().Service<CreateAI>()) spawner->createZombie = on;
}

// A second death restarts the sequence instead of running two resets side by side.
void PlayerManager::Death(bool inCar) {
  StopRoutine(deathIE);
  deathIE = StartRoutine(DeathIE(inCar));  // the death itself was counted where it happened
}

// Shows the text for 2 s, fades to black, resets player, camera, input and weapons behind the
// black, then fades back. Its waits and its FadeIn run on game time, unlike those of RefuseIE and
// SuccessIE.
zn::Routine PlayerManager::DeathIE(bool inCar) {
  const float d = StepOf(time());
  GameManager* gm = scene().Service<GameManager>();
  if (gm) gm->OffGUI();
  SetSpawning(false);
  MassiveText(inCar ? "Wasted" : "Eated");
  co_await zn::WaitSeconds{2.0f};
  co_await FadeIn(d, false);

  // Looked up after the waits, since the player is held weakly and may have gone in the meantime.
  StatesManager* p = player.get();
  // The player leaves the car while curState still says `car`; Init comes after this test.
  if (p && p->curState == CharState::car && hooks.fastOut) hooks.fastOut();
  if (hooks.resetVehicleEntry) hooks.resetVehicleEntry();
  if (p) p->Init();
  if (gm) gm->ReInit();
  if (gm && gm->playerCamera) gm->playerCamera->ReInit();
  if (InputHandler* in = ih.get()) in->ReInit();
  if (hooks.reInitWeapons) hooks.reInitWeapons();
  MinimapIcons();
  DestroingObjects(true);
  // A negative amount is a charge: SuccessIE pays its reward through the same call. It comes
  // before Save.
  TakeMoney(-150, true);
  if ((p = player.get())) p->TakeHeal(999);
  Save(false);
  Init(false, false);
  SetSpawning(true);
  if (hooks.showAds) {
    zn::ResetButtons::ResetBtns();
    hooks.showAds();
  }
  if (zn::GameStats* gs = scene().Service<zn::GameStats>()) gs->Add("respawns");
  co_await zn::WaitSeconds{0.01f};
  // The fade back runs as its own routine in `bp`, so this one ends here and stopping deathIE
  // later does not cut that fade.
  BlackPanel(false);
}

// The death sequence is stopped before the refusal starts, since both would reset the player and
// drive the same black panel.
void PlayerManager::StopDeath() {
  if (zn::GameObject* panel = repeatPanel.get()) panel->SetActive(false);
  if (AudioManager* am = AudioManager::inst) am->Click();
  StopRoutine(deathIE);
  RefuseMission();
}

// Only closes the panel and lets game time run again; the mission itself is not restarted here.
void PlayerManager::RepeatMis() {
  if (AudioManager* am = AudioManager::inst) am->Click();
  if (zn::GameObject* panel = repeatPanel.get()) panel->SetActive(false);
  scene().time().timeScale = 1.0f;
}

void PlayerManager::RefuseMission() {
  StopRoutine(refuseCor_);
  refuseCor_ = StartRoutine(RefuseIE());
}

// Makes much the same reset as DeathIE, but in real time, so it also works with timeScale at 0. It
// takes no money, gives no heal and does not save.
zn::Routine PlayerManager::RefuseIE() {
  const float d = StepOf(time());
  co_await FadeIn(d, true);

  StatesManager* p = player.get();
  GameManager* gm = scene().Service<GameManager>();
  if (p && p->curState == CharState::car && hooks.fastOut) hooks.fastOut();
  // Time 0 closes a message on screen with no follow-up; with none showing the call returns at
  // once.
  StopMes(0.0f, {});
  if (zn::GameObject* o = massiveText.get()) o->SetActive(false);
  MinimapIcons();
  DestroingObjects(true);
  if (hooks.resetVehicleEntry) hooks.resetVehicleEntry();
  if (p) p->Init();
  if (gm) gm->ReInit();
  if (gm && gm->playerCamera) gm->playerCamera->ReInit();
  if (InputHandler* in = ih.get()) in->ReInit();
  if (hooks.reInitWeapons) hooks.reInitWeapons();
  Init(false, true);
  MinimapIcons();
  // With ads, timeScale is left as it is; without them, game time is resumed here.
  if (hooks.showAds) {
    zn::ResetButtons::ResetBtns();
    hooks.showAds();
  } else {
    scene().time().timeScale = 1.0f;
  }
  co_await zn::WaitRealSeconds{0.01f};
  ShowBlack(1.0f);
  // The fade is done inside this routine rather than through BlackPanel, so stopping refuseCor_
  // stops it as well.
  while (blackTime > 0.0f) {
    ShowBlack(blackTime - 2.0f * StepOf(time()));
    if (blackTime <= 0.0f) break;
    co_await RealTick(d);
  }
  if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(false);
}

// `point` may be null, and then the player is not moved.
void PlayerManager::MissionSuccess(int reward, int /*id*/, zn::Transform* point, zn::Transform* /*carPoint*/,
                                   bool outCar) {
  StartRoutine(SuccessIE(reward, point ? zn::Weak<zn::GameObject>(&point->gameObject()) : nullptr, outCar));
}

// Shows the success text, then the reward, and makes the changes to the world once the screen is
// black. All waits are in real time.
zn::Routine PlayerManager::SuccessIE(int reward, zn::Weak<zn::GameObject> point, bool outCar) {
  const float d = StepOf(time());
  // The label is set directly rather than through MassiveText, whose routine would hide it after
  // 2.5 s; here it stays up for about 4.5 s, until the fade is done.
  if (zn::Label* l = massiveLabel.get()) l->SetText("Mission\nsuccess");
  if (zn::GameObject* o = massiveText.get()) o->SetActive(true);
  PlayState(massiveText, massiveAnim, "Up", true);
  PlayUi(clipWin, 1.0f);
  co_await zn::WaitRealSeconds{2.0f};

  // Without ads game time resumes now; with them panelAD opens and timeScale is set to 1 only
  // before the last fade.
  const bool ads = static_cast<bool>(hooks.showAds);
  if (!ads)
    scene().time().timeScale = 1.0f;
  else if (zn::GameObject* o = panelAD.get())
    o->SetActive(true);
  co_await zn::WaitRealSeconds{0.01f};

  // doubleMoney is read after the 2 s wait, so it still counts when set during it. It is cleared
  // at once and doubles one reward only: 500 shows "+ 1000 $" and pays 1000.
  if (doubleMoney) {
    reward *= 2;
    doubleMoney = false;
  }
  if (zn::Label* l = rewardLabel.get()) l->SetText("+ " + std::to_string(reward) + " $");
  if (zn::GameObject* o = rewardText.get()) o->SetActive(true);
  PlayState(rewardText, rewardAnim, "Up", false);
  co_await zn::WaitRealSeconds{2.0f};
  co_await FadeIn(d, true);

  if (zn::GameObject* o = massiveText.get()) o->SetActive(false);
  if (zn::GameObject* o = rewardText.get()) o->SetActive(false);
  if (outCar && hooks.fastOut) hooks.fastOut();
  if (GameManager* gm = scene().Service<GameManager>(); point && gm) gm->TeleportPlayer(point->transform());
  DestroingObjects(false);
  SetSpawning(true);
  TakeMoney(reward, true);
  MinimapIcons();
  // Cars and respawn points are paired by index and the shorter list sets the limit: three cars
  // and two points give two cars. An empty point skips only its own car.
  for (size_t i = 0; i < ourCar.size() && i < respOurCar.size(); ++i)
    if (respOurCar[i]) {
      zn::Transform& at = respOurCar[i]->transform();
      scene().Instantiate(ourCar[i], at.position(), at.rotation());
    }
  co_await zn::WaitRealSeconds{0.1f};
  Save(true);
  co_await zn::WaitRealSeconds{0.5f};

  scene().time().timeScale = 1.0f;
  ShowBlack(1.0f);
  while (blackTime > 0.0f) {
    // Steps by the frame time taken at the start, not twice the current one, so this fade lasts
    // about 1 s. StepOf keeps `d` above 0, so the loop ends.
    ShowBlack(blackTime - d);
    if (blackTime <= 0.0f) break;
    co_await RealTick(d);
  }
  if (zn::UiImage* img = blackPanel.get()) img->gameObject().SetActive(false);
}

// The cut-scene camera and interface hand back to play.
void PlayerManager::CinemaEnd() {
  if (hooks.cinemaCarToPlayer) hooks.cinemaCarToPlayer();
  SetSpawning(true);
  if (zn::Animator* an = cinema.get()) an->gameObject().SetActive(false);
  if (zn::GameObject* ui = groupUI.get()) ui->SetActive(true);
  if (GameManager* gm = scene().Service<GameManager>(); gm && gm->playerCamera && gm->playerCamera->mainCamera)
    gm->playerCamera->mainCamera->gameObject().SetActive(true);
  // The car is put on the first respawn point, and stays where it is when there is none.
  if (zn::GameObject* car = aiv.get(); car && !respOurCar.empty() && respOurCar[0])
    car->transform().SetPositionAndRotation(respOurCar[0]->transform().position(),
                                            respOurCar[0]->transform().rotation());
  if (zn::GameObject* b = baseTr.get()) b->SetActive(true);
  BlackPanel(false);
}

// Plays for 7 s of game time and then hands back to play, unless a skip has taken over the
// hand-back.
zn::Routine PlayerManager::PlayCinema() {
  SetSpawning(false);
  if (GameManager* gm = scene().Service<GameManager>(); gm && gm->playerCamera && gm->playerCamera->mainCamera)
    gm->playerCamera->mainCamera->gameObject().SetActive(false);
  if (zn::GameObject* ui = groupUI.get()) ui->SetActive(false);
  if (zn::Animator* an = cinema.get()) {
    an->gameObject().SetActive(true);
    an->CrossFade("Start", 0.0f);
  }
  co_await zn::WaitSeconds{5.5f};
  if (zn::Animator* an = cinema.get()) an->CrossFade("Black", 0.0f);
  co_await zn::WaitSeconds{1.5f};
  // `stop` means StopCinemaIE calls CinemaEnd itself. For a skip at 3 s it does so at 4.5 s, and
  // this routine, waking at 7 s, only clears the flag.
  if (!stop) CinemaEnd();
  stop = false;
}

void PlayerManager::StopCinema() {
  // Further presses are ignored while a skip is pending, so CinemaEnd is not queued twice.
  if (stop) return;
  stop = true;
  StartRoutine(StopCinemaIE());
}

zn::Routine PlayerManager::StopCinemaIE() {
  if (zn::Animator* an = cinema.get()) an->CrossFade("Black", 0.0f);
  co_await zn::WaitSeconds{1.5f};
  CinemaEnd();
}

}  // namespace Zarnet
