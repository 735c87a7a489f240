#include "content/ProgressHud.h"

#include <string_view>

#include "content/UiBuild.h"
#include "core/PlayerManager.h"
#include "engine/core/Scene.h"
#include "engine/packages/Tweener.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace zn::content {
namespace {

using ui::ImageOn;
using ui::Rect;
using ui::Text;

// Where the message box rests when up (under the pause button and the vehicle's health bar),
// and where it hides above the screen's top edge.
constexpr Vec2 kMessageUp{0, 165}, kMessageDown{0, -160};
constexpr float kSlideSeconds = 0.35f;  // inside the 0.5 s the box is given to slide down

// A non-blocking panel group so these pieces never take touches from the controls.
void PassThrough(GameObject& o) {
  auto* g = o.AddComponent<PanelGroup>();
  g->blocksInput = false;
  g->interactable = false;
}

}  // namespace

void BuildProgressHud(Scene& scene, Transform& canvasT, Zarnet::PlayerManager& pm) {
  Transform* canvas = &canvasT;

  // Ammunition of the weapon in hand, under the money and kill counters, low enough that the
  // kill counter's tenth-kill pulse (1.4 times, about its middle) stays clear of it. It belongs
  // to the on-foot panel, so it hides while the player sits in a vehicle and returns on leaving.
  Transform* onFoot = canvas->Find("TPS_UI");
  RectTransform* ammoRect = Rect(scene, "Ammo", onFoot ? onFoot : canvas, {1, 0}, {360, 44}, {-30, 150});
  Label* ammo = Text(scene, &ammoRect->transform(), "", 32, Label::Align::Right);
  ammo->color = Vec4(1.0f, 0.95f, 0.8f, 1);
  pm.ammoText = ammo;

  // The message box: top centre, slides down into view ("Up") and back ("Down").
  RectTransform* box = Rect(scene, "MessageBox", canvas, {0.5f, 0}, {900, 100}, kMessageDown);
  box->pivot = {0.5f, 0.0f};
  ImageOn(box, Vec4(0.05f, 0.06f, 0.08f, 0.78f), nullptr, false);
  PassThrough(box->gameObject());
  Label* msg = Text(scene, &box->transform(), "", 40);
  box->gameObject().SetActive(false);
  pm.message = &box->gameObject();
  pm.messageText = msg;

  // The large centre text ("Wasted", "Mission success").
  RectTransform* big = Rect(scene, "MassiveText", canvas, {0.5f, 0.5f}, {1400, 300}, {0, -60});
  big->pivot = {0.5f, 0.5f};
  PassThrough(big->gameObject());
  Label* bigText = Text(scene, &big->transform(), "", 120);
  bigText->color = Vec4(0.95f, 0.2f, 0.15f, 1);
  big->gameObject().SetActive(false);
  pm.massiveText = &big->gameObject();
  pm.massiveLabel = bigText;

  // The mission reward under it.
  RectTransform* reward = Rect(scene, "RewardText", canvas, {0.5f, 0.5f}, {900, 120}, {0, 140});
  reward->pivot = {0.5f, 0.5f};
  PassThrough(reward->gameObject());
  Label* rewardText = Text(scene, &reward->transform(), "", 72);
  rewardText->color = Vec4(0.45f, 1.0f, 0.45f, 1);
  reward->gameObject().SetActive(false);
  pm.rewardText = &reward->gameObject();
  pm.rewardLabel = rewardText;

  // The black fade over everything (last child: drawn on top).
  RectTransform* blackRect = Rect(scene, "BlackPanel", canvas, {0, 0}, {0, 0}, {0, 0});
  blackRect->SetStretch();
  UiImage* blackImg = ImageOn(blackRect, Vec4(0, 0, 0, 0), nullptr, true);  // blocks touches while black
  blackRect->gameObject().SetActive(false);
  pm.blackPanel = blackImg;

  // "Up"/"Down" of the message box and "Up" of the big texts, played as tweens.
  Weak<RectTransform> boxRef = box, bigRef = big, rewardRef = reward;
  pm.hooks.uiState = [&scene, boxRef, bigRef, rewardRef](GameObject& panel, std::string_view state) {
    Tweener& tw = Tweener::Get(scene);
    auto* rt = panel.GetComponent<RectTransform>();
    if (!rt) return;
    if (rt == boxRef.get()) {
      if (state == "Up") tw.MoveAnchored(rt, kMessageDown, kMessageUp, kSlideSeconds, Tweener::Ease::Out);
      if (state == "Down") tw.MoveAnchored(rt, kMessageUp, kMessageDown, kSlideSeconds, Tweener::Ease::InOut);
    } else if ((rt == bigRef.get() || rt == rewardRef.get()) && state == "Up") {
      tw.Scale(rt, Vec3(1.6f), Vec3(1.0f), 0.25f);
    }
  };
}

}  // namespace zn::content
