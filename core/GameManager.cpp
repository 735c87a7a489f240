/*
 * Holds the scene-wide driving inputs and mode flags, and pays out kill rewards at a measured
 * pace. ListScore queues a reward, OnFrame takes one out when its timer allows, and ShowScore
 * shows it and credits the money. GetInOut changes the modes behind a cool-down that OnFrame runs
 * down. The remaining methods switch HUD panels, move the player with the camera, and place
 * highlight frames.
 */
#include "core/GameManager.h"

#include "character/CameraHandler.h"
#include "core/PlayerManager.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "settings/Settings.h"

namespace Zarnet {

zn::SceneInstance<GameManager> GameManager::instance;
float GameManager::accelFwd = 0, GameManager::accelBack = 0, GameManager::steerAmount = 0;
bool GameManager::shift = false, GameManager::brake = false, GameManager::driving = false,
     GameManager::helicFlying = false, GameManager::tank = false;

// Statics outlive a scene, so without this a flag such as driving would carry over into the next
// one.
void GameManager::ResetStatics() {
  accelFwd = accelBack = steerAmount = 0;
  shift = brake = driving = helicFlying = tank = false;
}

void GameManager::OnCreate() {
  zn::RegisterManager(this);
  if (zn::GameObject* gg = scene().FindWithTag("GG")) player = gg;
  if (auto* prefs = scene().Service<zn::PrefsStore>()) maxZombie = prefs->GetInt("TrP", 20);
  if (auto* settings = gameObject().GetComponent<Settings>()) settings->Init();
  ResetStatics();
}

void GameManager::OnStart() {
  // The car-physics camera stays hidden until the player gets into a car.
}

void GameManager::OnRemove() {
  zn::UnregisterManager(this);
}

void GameManager::GetInOut(int value) {
  // Requests during the cool-down are dropped, not queued. Entering or leaving a car blocks
  // further changes of any mode for 3 s, the helicopter and tank for 1 s.
  if (drivingTimer != 0.0f) return;
  switch (value) {
    case 0: driving = true; drivingTimer = 3; break;
    case 1: driving = false; drivingTimer = 3; break;
    case 2: helicFlying = true; drivingTimer = 1; break;
    case 3: helicFlying = false; drivingTimer = 1; break;
    case 4: tank = true; drivingTimer = 1; break;
    case 5: tank = false; drivingTimer = 1; break;
    default: break;
  }
}

void GameManager::OnFrame() {
  float dt = time().deltaTime;
  drivingTimer = zn::MoveTowards(drivingTimer, 0.0f, dt);
  if (!scores.empty() && scoreTimer <= 0.0f) {
    int s = scores.front();
    scores.erase(scores.begin());
    // The timer already loses dt in this same frame. At 0.04 s a frame it goes 0.06, 0.02, -0.02,
    // so the next reward appears three frames later.
    scoreTimer = 0.1f;
    ShowScore(s);
  }
  if (scoreTimer > 0.0f) scoreTimer -= dt;
}

void GameManager::ListScore(int score) {
  scores.push_back(score);
  // The combo hears of the score at once, while label and money wait in the queue.
  if (comboNewValue) comboNewValue(score);
}

std::string GameManager::ScoreText(int score) { return " + " + std::to_string(score) + "$"; }

void GameManager::ShowScore(int score) {
  if (showScorePopup) showScorePopup(score, delay);
  if (auto* pm = scene().Service<PlayerManager>()) pm->TakeMoney(score, false);
}

void GameManager::OffGUI() {
  for (auto* w : {&TPS_UI, &Car_UI, &Tank_UI, &BorderMap, &HealthBar})
    if (*w) (*w)->SetActive(false);
}

void GameManager::ReInit() {
  // The car and tank panels that OffGUI hides are left hidden here.
  for (auto* w : {&TPS_UI, &BorderMap, &HealthBar})
    if (*w) (*w)->SetActive(true);
  if (releaseJoysticks) releaseJoysticks();
}

bool GameManager::TeleportPlayer(const std::string& point) {
  zn::GameObject* o = scene().Find(point);
  if (!o) return false;
  TeleportPlayer(o->transform());
  return true;
}

void GameManager::TeleportPlayer(zn::Transform& point) {
  zn::Vec3 p = point.position();
  zn::Quat r = point.rotation();
  if (player) player->transform().SetPositionAndRotation(p, r);
  if (CameraHandler* cam = playerCamera.get()) {
    cam->transform().SetPositionAndRotation(p, r);
    // The camera handler keeps its yaw in lookAngle, so it is set along with the rotation to make
    // both agree.
    cam->lookAngle = point.eulerAngles().y;
  }
}

void GameManager::CurrentIcon(bool tips, zn::Transform& tr) {
  zn::GameObject* target = (tips ? tipsTarget : itemsTarget).get();
  if (!target) return;
  zn::Transform* frame = &target->transform();
  frame->SetParent(&tr, false);
  if (auto* rt = frame->gameObject().GetComponent<zn::RectTransform>()) {
    // Anchors at the parent's corners with zero offset and size delta make the frame exactly as
    // large as its new parent.
    rt->anchorMin = zn::Vec2(0.0f);
    rt->anchorMax = zn::Vec2(1.0f);
    rt->anchoredPosition = zn::Vec2(0.0f);
    rt->sizeDelta = zn::Vec2(0.0f);
  }
  frame->SetLocalScale(zn::Vec3(1.0f));
}

void GameManager::StartHelpPanel() { StartRoutine(HelpPanelIE()); }

zn::Routine GameManager::HelpPanelIE() {
  co_await zn::WaitSeconds{2.0f};
  // Checked after the wait, since the panel may have been destroyed in those two seconds.
  if (helpPanel) helpPanel->SetActive(true);
}

}  // namespace Zarnet
