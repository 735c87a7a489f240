#include "content/CityHud.h"

#include "content/UiBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "character/BloodScreen.h"
#include "character/CameraHandler.h"
#include "character/InputHandler.h"
#include "character/StatesManager.h"
#include "core/GameManager.h"
#include "core/PlayerManager.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/packages/Joystick.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/ResetButtons.h"
#include "engine/packages/TouchPad.h"
#include "engine/packages/Tweener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "weapons/Crosshair.h"

namespace zn::content {
namespace {

using namespace Zarnet;
using ui::ImageOn;
using ui::Rect;
using ui::Stick;
using ui::Text;

constexpr float kHealthArc = 0.25f;  // the health gauge's share of the ring
constexpr float kArmorArc = 0.125f;  // the armour gauge's
// The score popup's path, top-right: from left of the money counter onto it.
constexpr Vec2 kScoreFrom{-560, 30}, kScoreTo{-30, 30};

// Pictures the HUD draws, made once and kept for the scene's life.
class HudAssets : public Component {
 public:
  Image disc, ring, vignette, lens;
  HudAssets() {
    ui::MakeDisc(disc);
    ui::MakeDisc(ring, 0.72f);
    MakeVignette(vignette);
    MakeLens(lens);
  }

 private:
  // An n × n picture of colour `rgb` whose alpha (0–1) is alpha(dx, dy), with dx and dy
  // from −1 to 1 across it.
  template <class Alpha>
  static void MakeMask(Image& img, int n, uint8_t rgb, Alpha alpha) {
    img.width = img.height = n;
    img.rgba.assign(static_cast<size_t>(n * n * 4), rgb);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        img.rgba[static_cast<size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(Clamp01(alpha(dx, dy)) * 255.0f);
      }
  }
  // The scope's eyepiece: black outside a round view, with thin cross hairs inside.
  static void MakeLens(Image& img) {
    const int n = 256;
    MakeMask(img, n, 0, [n](float dx, float dy) {
      const float outside = (std::sqrt(dx * dx + dy * dy) - 0.96f) * n * 0.5f;
      const bool hair = (std::fabs(dx) < 1.5f / n || std::fabs(dy) < 1.5f / n) && dx * dx + dy * dy > 0.0016f;
      return std::max(outside, hair ? 0.85f : 0.0f);
    });
  }
  // Clear in the middle, thick at the edges: the blood flash.
  static void MakeVignette(Image& img) {
    MakeMask(img, 64, 255, [](float dx, float dy) {
      return Clamp01((std::sqrt(dx * dx + dy * dy) - 0.45f) / 0.75f) * (230.0f / 255.0f);
    });
  }
};

// Mirrors the stamina into its bar each frame (the player manager's UITick fills the rings),
// and shows SWAP and RELOAD only while there is something to swap to or a magazine to fill.
class HudGauges : public Component {
 public:
  Weak<StatesManager> player;
  Weak<PlayerManager> manager;
  Weak<UiImage> stamina;
  Weak<GameObject> swapBut, reloadBut;
  void OnLateFrame() override {
    StatesManager* p = player.get();
    PlayerManager* m = manager.get();
    if (m)
      if (UiImage* s = stamina.get()) s->fillAmount = m->sprintUI.maxValue > 0 ? Clamp01(m->sprintUI.value / m->sprintUI.maxValue) : 0;
    const bool firearm = p && p->curWeapon.weaponType != WeaponType::melee;
    bool other = false;
    if (m)
      for (const UIWeapon& w : m->weapons) other = other || (w.have && (!p || w.ID != p->curWeapon.id));
    if (GameObject* r = reloadBut.get(); r && r->activeSelf() != firearm) r->SetActive(firearm);
    if (GameObject* w = swapBut.get(); w && w->activeSelf() != other) w->SetActive(other);
  }
};
GameObject* ControlButton(Scene& s, Transform* parent, const char* name, const char* caption, Vec2 pos, const Image* disc) {
  return &ui::ControlButton(s, parent, name, caption, pos, disc, Vec4(0.12f, 0.14f, 0.18f, 0.55f))->gameObject();
}

}  // namespace

void BuildCityHud(Scene& scene, GameManager& gm, PlayerManager& pm, CameraHandler& cam) {
  auto* assets = scene.CreateObject("HudAssets")->AddComponent<HudAssets>();
  const Image* disc = &assets->disc;
  const Image* ring = &assets->ring;

  GameObject* canvasObj = scene.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  canvasObj->AddComponent<ResetButtons>();
  Transform* canvas = &canvasObj->transform();

  // The red flash when hurt, under everything else.
  RectTransform* bloodRect = Rect(scene, "BloodScreen", canvas, {0, 0}, {0, 0}, {0, 0});
  bloodRect->SetStretch();
  ImageOn(bloodRect, Vec4(0.75f, 0.0f, 0.0f, 1.0f), &assets->vignette, false);
  auto* bloodGroup = bloodRect->gameObject().AddComponent<PanelGroup>();
  bloodGroup->alpha = 0.0f;
  bloodGroup->blocksInput = false;
  bloodGroup->interactable = false;
  if (StatesManager* p = pm.player.get())
    if (auto* b = p->gameObject().GetComponent<BloodScreen>()) b->gridBlood = bloodGroup;

  // The scope's view, under the controls; the camera shows it once the scope is up.
  RectTransform* scopeRect = Rect(scene, "ScopeImage", canvas, {0, 0}, {0, 0}, {0, 0});
  scopeRect->SetStretch();
  RectTransform* lensRect = Rect(scene, "ScopeLens", &scopeRect->transform(), {0.5f, 0.5f}, {1080, 1080}, {0, 0});
  ImageOn(lensRect, Vec4(0, 0, 0, 1), &assets->lens, false);
  for (float side : {0.0f, 1.0f}) {
    // Black from the screen edge to the eyepiece on either side.
    RectTransform* bar = Rect(scene, side == 0 ? "ScopeLeft" : "ScopeRight", &scopeRect->transform(), {side, 0}, {0, 0}, {0, 0});
    bar->anchorMin = {side == 0 ? 0.0f : 0.5f, 0.0f};
    bar->anchorMax = {side == 0 ? 0.5f : 1.0f, 1.0f};
    bar->sizeDelta = {-540.0f, 0.0f};
    bar->pivot = {side, 0.5f};
    ImageOn(bar, Vec4(0, 0, 0, 1), nullptr, false);
  }
  scopeRect->gameObject().SetActive(false);

  // On-foot controls.
  RectTransform* tps = Rect(scene, "TPS_UI", canvas, {0, 0}, {0, 0}, {0, 0});
  tps->SetStretch();
  tps->gameObject().AddComponent<PanelGroup>();  // no graphic of its own: blocks nothing
  Transform* ui = &tps->transform();
  RectTransform* look = Rect(scene, "LookPad", ui, {1, 0}, {0, 0}, {0, 0});
  look->anchorMin = {0.5f, 0.0f};
  look->anchorMax = {1.0f, 1.0f};
  look->sizeDelta = {0, 0};
  ImageOn(look, Vec4(1, 1, 1, 0.0f));
  look->gameObject().AddComponent<TouchPad>();
  Joystick* move = Stick(scene, ui, "MoveStick", {0, 1}, {60, -50}, disc, "Horizontal", "Vertical", "");
  Joystick* fire = Stick(scene, ui, "FireStick", {1, 1}, {-60, -50}, disc, "CNMouseX", "CNMouseY", "Fire");
  fire->outputScale = 0.5f;  // aiming while firing: 200 degrees a second at full tilt
  GameObject* runBut = ControlButton(scene, ui, "Run", "RUN", {-500, -70}, disc);
  GameObject* crouchBut = ControlButton(scene, ui, "Crouch", "CROUCH", {-660, -70}, disc);
  ControlButton(scene, ui, "Zoom", "AIM", {-500, -240}, disc);
  GameObject* reloadBut = ControlButton(scene, ui, "Reload", "RELOAD", {-70, -500}, disc);
  GameObject* swapBut = ControlButton(scene, ui, "Change", "SWAP", {-240, -500}, disc);
  RectTransform* crossRect = Rect(scene, "Crosshair", ui, {0.5f, 0.5f}, {46, 46}, {0, 0});
  crossRect->pivot = {0.5f, 0.5f};
  ImageOn(crossRect, Vec4(1, 1, 1, 0.8f), ring, false);
  auto* crosshair = crossRect->gameObject().AddComponent<Crosshair>();
  crosshair->cross = crossRect;
  if (InputHandler* ih = pm.ih.get()) crosshair->targetSpread = ih->p_references->targetSpread;


  // Health (a quarter of the ring) and armour (an eighth), top-left: each on a track of its
  // own arc, drawn by the same fill at its full amount.
  RectTransform* healthRect = Rect(scene, "HealthBar", canvas, {0, 0}, {150, 150}, {30, 30});
  auto arc = [&](const char* name, Vec4 color, float amount, bool clockwise) {
    RectTransform* rt = Rect(scene, name, &healthRect->transform(), {0, 0}, {150, 150}, {0, 0});
    UiImage* img = ImageOn(rt, color, ring, false);
    img->type = UiImage::Type::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillClockwise = clockwise;
    img->fillAmount = amount;
    return img;
  };
  arc("HealthTrack", Vec4(0, 0, 0, 0.35f), kHealthArc, true);
  arc("ArmorTrack", Vec4(0, 0, 0, 0.35f), kArmorArc, false);
  UiImage* health = arc("Health", Vec4(0.9f, 0.2f, 0.2f, 0.95f), kHealthArc, true);
  UiImage* armor = arc("Armor", Vec4(0.3f, 0.6f, 1.0f, 0.95f), kArmorArc, false);

  // Stamina bar under the health ring; shown while sprinting or refilling.
  RectTransform* spRect = Rect(scene, "Stamina", canvas, {0, 0}, {260, 22}, {30, 196});
  ImageOn(spRect, Vec4(0, 0, 0, 0.45f), nullptr, false);
  auto* spGroup = spRect->gameObject().AddComponent<PanelGroup>();
  spGroup->blocksInput = false;
  RectTransform* spFill = Rect(scene, "Fill", &spRect->transform(), {0, 0}, {260, 22}, {0, 0});
  UiImage* stamina = ImageOn(spFill, Vec4(1.0f, 0.85f, 0.25f, 1), nullptr, false);
  stamina->type = UiImage::Type::Filled;
  stamina->fillMethod = FillMethod::Horizontal;
  spRect->gameObject().SetActive(false);

  // Money and kills, top-right, each with its sign: "1200 $" and "3 KILLS".
  RectTransform* moneyRect = Rect(scene, "Money", canvas, {1, 0}, {360, 60}, {-76, 30});
  Label* moneyText = Text(scene, &moneyRect->transform(), "0", 44, Label::Align::Right);
  moneyText->color = Vec4(0.45f, 1.0f, 0.45f, 1);
  RectTransform* dollarRect = Rect(scene, "MoneySign", canvas, {1, 0}, {40, 60}, {-30, 30});
  Text(scene, &dollarRect->transform(), "$", 44, Label::Align::Right)->color = moneyText->color;
  // The kill panel holds the counter and its sign; the tenth-kill pulse grows it from its right
  // edge (the screen margin), so the sign stays on the screen.
  RectTransform* killPanel = Rect(scene, "KillPanel", canvas, {1, 0}, {470, 44}, {-30, 92 + 22});
  killPanel->pivot = {1.0f, 0.5f};
  RectTransform* killRect = Rect(scene, "Kills", &killPanel->transform(), {1, 0}, {360, 44}, {-110, 0});
  Label* killText = Text(scene, &killRect->transform(), "0", 32, Label::Align::Right);
  RectTransform* killSign = Rect(scene, "KillsSign", &killPanel->transform(), {1, 0}, {104, 44}, {0, 0});
  Text(scene, &killSign->transform(), "KILLS", 26, Label::Align::Right);

  // Floating score labels slide along the money's row into the money counter, clear of the
  // kill and ammunition counters under it.
  Weak<RectTransform> canvasRect = canvasObj->GetComponent<RectTransform>();
  gm.showScorePopup = [&scene, canvasRect](int score, float seconds) {
    if (!canvasRect) return;
    RectTransform* label = Rect(scene, "FloatingScore", &canvasRect->transform(), {1, 0}, {360, 60}, kScoreFrom);
    Label* text = Text(scene, &label->transform(), GameManager::ScoreText(score), 40, Label::Align::Right);
    text->color = Vec4(1.0f, 0.9f, 0.3f, 1);
    Tweener& tw = Tweener::Get(scene);
    tw.MoveAnchored(label, kScoreFrom, kScoreTo, seconds);
    tw.Fade(text, 1.0f, 0.0f, seconds);
    scene.Remove(&label->gameObject(), seconds + 0.5f);
  };
  Weak<Joystick> moveRef = move, fireRef = fire;
  gm.releaseJoysticks = [moveRef, fireRef] {
    if (moveRef) moveRef->Release();
    if (fireRef) fireRef->Release();
  };

  gm.TPS_UI = &tps->gameObject();
  gm.HealthBar = &healthRect->gameObject();
  pm.moneyText = moneyText;
  pm.zombieText = killText;
  pm.zombiePanel = &killPanel->gameObject();
  pm.healthBar = health;  // a quarter of the ring is the whole health, an eighth the whole armour
  pm.armorBar = armor;
  pm.sprintUI.canvasSp = spGroup;
  cam.scopeImage = &scopeRect->gameObject();
  cam.crouchBut = crouchBut;
  cam.sprintBut = runBut;
  cam.crosshair = &crossRect->gameObject();

  auto* gauges = scene.CreateObject("HudGauges")->AddComponent<HudGauges>();
  gauges->player = pm.player;
  gauges->manager = &pm;
  gauges->stamina = stamina;
  gauges->swapBut = swapBut;
  gauges->reloadBut = reloadBut;
}

}  // namespace zn::content
