/*
 * Lays touch controls and a settings panel over a small 3-D world, and reads the controls back
 * each frame in a driver component. Sticks and buttons reach the driver by name: they are created
 * with words such as "Horizontal" or "Fire", and the driver asks the input system for the same
 * words, so a rename has to be made on both sides. The settings widgets act through their own
 * change callbacks instead. The builder fills in the driver last, once its targets exist; the
 * driver holds them as weak references and tests each before use.
 */
#include "demos/UiTestScene.h"

#include "content/UiBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Image.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/packages/CameraShake.h"
#include "engine/packages/Joystick.h"
#include "engine/packages/OnScreenButton.h"
#include "engine/packages/ResetButtons.h"
#include "engine/packages/TouchPad.h"
#include "engine/packages/UiAnimator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace zn::content {
namespace {

using ui::ImageOn;
using ui::Rect;
using ui::Text;

// Pictures the screen uses, made here and kept for the scene's life.
class UiTestAssets : public Component {
 public:
  // Passed by pointer to the sticks, buttons, marker and gauge, so it has to live in a component
  // and not in a local of the builder.
  Image disc;
  UiTestAssets() { ui::MakeDisc(disc); }
};

// Moves the marker and the box from the named controls and shows what every control reads.
class UiTestDriver : public Component {
 public:
  Weak<RectTransform> marker;
  Weak<UiImage> markerImage;
  Weak<UiImage> runGauge;
  Weak<Label> readout;
  Weak<GameObject> box;
  Weak<CameraShake> shake;
  Weak<UiAnimator> banner;
  Weak<Label> bannerText;
  Weak<AudioSource> uiSound;   // 2-D, "UI" group: a click for every button press
  Weak<AudioSource> boxSound;  // 3-D on the box, "SFX" group: shots and the reload
  ClipRef click, shot, reloadClip;
  float speed = 500.0f;  // canvas pixels per second at full stick
  float shotInterval = 0.2f;  // seconds between shots while the fire stick is held
  // Running totals for the readout; a shot counts even when there is no clip to play.
  int crouches = 0, reloads = 0, changes = 0, shots = 0;

  void Click() {
    if (AudioSource* a = uiSound.get(); a && click) a->PlayOneShot(click);
  }

  // Movement comes first so that the box follows the marker's new position, and the readout comes
  // last so that it shows the counts of this same frame.
  void OnFrame() override {
    InputSystem* in = scene().Service<InputSystem>();
    if (!in) return;
    const VirtualInput& vi = in->controls();
    float dt = time().unscaledDeltaTime;
    // The keys are read only when both virtual axes are exactly zero, so even a slight push on the
    // stick shuts them out. The two sources are never added together.
    Vec2 move(vi.GetAxis("Horizontal"), vi.GetAxis("Vertical"));
    // Desktop keys move it too.
    if (move == Vec2(0.0f)) move = Vec2(in->GetAxis("Horizontal"), in->GetAxis("Vertical"));
    bool run = vi.GetButton("Run") || in->GetButton("Run");
    if (RectTransform* m = marker.get()) {
      // Canvas y grows downwards, hence the minus on move.y. At speed 500, full stick up for a
      // 0.02 s frame changes y by -10 pixels, or by -20 while running.
      m->anchoredPosition += Vec2(move.x, -move.y) * speed * (run ? 2.0f : 1.0f) * dt;
      m->anchoredPosition = glm::clamp(m->anchoredPosition, Vec2(-700, -350), Vec2(700, 350));
      // The turn is a rate, not an angle: the axis value times 3600 degrees per second. An axis of
      // 0.1 over a 0.02 s frame turns the marker by 7.2 degrees.
      float turn = vi.GetAxis("CNMouseX") * 360.0f;
      m->transform().Rotate(Vec3(0, 0, -turn * dt * 10.0f));
      float s = vi.GetButton("Zoom") ? 1.5f : 1.0f;
      m->transform().SetLocalScale(Vec3(s, s, 1));
      // 100 canvas pixels make one world unit, and canvas up becomes world +Z, away from the
      // camera. The marker at (700, -350) puts the box at (7, 0.5, 3.5), so the clamp above also
      // bounds the box.
      if (GameObject* b = box.get()) b->transform().SetPosition(Vec3(m->anchoredPosition.x / 100.0f, 0.5f, -m->anchoredPosition.y / 100.0f));
    }
    if (UiImage* img = markerImage.get())
      img->color = vi.GetButton("Fire") ? Vec4(1.0f, 0.25f, 0.2f, 1.0f) : Vec4(1.0f, 0.85f, 0.2f, 1.0f);
    // A full gauge empties in about 3.3 s of running and refills in 2 s. It is display only: the
    // doubled speed above does not depend on it.
    if (UiImage* g = runGauge.get()) g->fillAmount = MoveTowards(g->fillAmount, run ? 0.0f : 1.0f, dt * (run ? 0.3f : 0.5f));
    for (const char* name : {"Run", "Zoom", "Crouch", "Reload", "Change"})
      if (vi.GetButtonDown(name)) Click();
    // Adding the interval, rather than setting the wait to it, carries the overshoot over and
    // keeps the average rate right. With 0.03 s frames the first shot leaves the wait at 0.17; six
    // frames later it is -0.01, the next shot goes off and the wait becomes 0.19. At most one shot
    // is fired per frame.
    if (vi.GetButton("Fire")) {
      fireWait_ -= dt;
      if (fireWait_ <= 0.0f) {
        fireWait_ += shotInterval;
        ++shots;
        if (AudioSource* a = boxSound.get(); a && shot) a->PlayOneShot(shot);
      }
    } else {
      fireWait_ = 0.0f;  // the first shot leaves as the stick is touched
    }
    if (vi.GetButtonDown("Crouch")) ++crouches;
    if (vi.GetButtonDown("Change")) ++changes;
    // Press and release are handled apart: the press counts, plays the sound, shakes the camera
    // and sends the banner up, and the release further down sends it back. The banner text is set
    // before the animation starts so that it never rises with the wrong words.
    if (vi.GetButtonDown("Reload")) {
      ++reloads;
      if (AudioSource* a = boxSound.get(); a && reloadClip) a->PlayOneShot(reloadClip);
      if (CameraShake* s = shake.get()) s->ShakeOnce(2.0f, 3.0f, 0.1f, 0.6f);
      if (Label* t = bannerText.get()) t->SetText("Reload");
      if (UiAnimator* a = banner.get()) a->Play("Up");
    }
    if (vi.GetButtonUp("Reload"))
      if (UiAnimator* a = banner.get()) a->Play("Down");
    if (Label* l = readout.get()) {
      AudioSystem* audio = scene().Service<AudioSystem>();
      char buf[240];
      // The arguments must stay in the order of the format string. The bool run is promoted to int
      // in a variadic call, which is what %d reads. Text longer than the buffer is cut off and
      // still terminated.
      std::snprintf(buf, sizeof buf,
                    "H %+.2f  V %+.2f  Look %+.2f %+.2f  Sounds %d\nFire %d  Shots %d  Run %d  Zoom %d  Crouch %d  Reload %d  Change %d",
                    static_cast<double>(move.x), static_cast<double>(move.y), static_cast<double>(vi.GetAxis("CNMouseX")),
                    static_cast<double>(vi.GetAxis("CNMouseY")), audio ? audio->activeVoices() : 0, vi.GetButton("Fire"),
                    shots, run, vi.GetButton("Zoom"), crouches, reloads, changes);
      l->SetText(buf);
    }
  }

 private:
  float fireWait_ = 0.0f;
};

// Slider position [0, 1] → mixer decibels: a straight line in amplitude, -80 dB (silent) at 0.
float SliderToDb(float v) { return v <= 1e-4f ? AudioMixer::kMinDb : std::max(AudioMixer::kMinDb, 20.0f * std::log10(v)); }

// Shared by both sticks, so a change here alters the two together.
const ui::StickLook kStickLook{420, 300, 130, Vec4(1, 1, 1, 0.25f), Vec4(1, 1, 1, 0.8f)};

Joystick* Stick(Scene& s, Transform* canvas, const char* name, Vec2 anchor, Vec2 pos, const Image* disc,
                const char* h, const char* v, const char* button) {
  return ui::Stick(s, canvas, name, anchor, pos, disc, h, v, button, kStickLook);
}

// The one name fills two of the helper's arguments. It has to be a word that UiTestDriver polls,
// such as "Reload", or the button would do nothing in this scene.
void ControlButton(Scene& s, Transform* canvas, const char* name, Vec2 pos, const Image* disc) {
  ui::ControlButton(s, canvas, name, name, pos, disc, Vec4(0.3f, 0.6f, 1.0f, 0.7f), 150, 30);
}

}  // namespace

void BuildUiTestScene(Scene& scene) {
  // Checked before the batch is opened, so this early return leaves no half-built scene and no
  // batch waiting for its EndBatch.
  if (!scene.Service<UiSystem>() || !scene.Service<InputSystem>()) {
    LogError("ui scene: the scene has no UI or input service; nothing to show");
    return;
  }
  scene.BeginBatch();
  // Made first because the disc's address is handed to the widgets below.
  auto* assets = scene.CreateObject("UiTestAssets")->AddComponent<UiTestAssets>();
  const Image* disc = &assets->disc;

  // A small world behind the controls: ground, a sun and the box the sticks move.
  GameObject* rig = scene.CreateObject("CameraRig");
  rig->transform().SetPosition(Vec3(0.0f, 9.0f, -11.0f));
  rig->transform().LookAt(Vec3(0.0f, 0.0f, 0.0f));
  // The camera is a child of the rig, so a shake can move it while the rig keeps the position and
  // aim.
  GameObject* cam = scene.CreateObject("Main Camera", &rig->transform());
  cam->AddComponent<Camera>()->fieldOfView = 55.0f;
  auto* shake = cam->AddComponent<CameraShake>();
  cam->AddComponent<AudioListener>();  // the ears ride with the camera, shake included
  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<Light>()->type = Light::Type::Directional;
  scene.CreateObject("Ground")->AddComponent<MeshRenderer>(meshgen::Plane(40.0f, 40.0f), MakeMaterial(Vec4(0.35f, 0.45f, 0.32f, 1)));
  GameObject* box = scene.CreateObject("Box");
  box->AddComponent<MeshRenderer>(meshgen::Box(Vec3(1.0f)), MakeMaterial(Vec4(0.9f, 0.6f, 0.2f, 1)));
  box->transform().SetPosition(Vec3(0, 0.5f, 0));
  // The box's gun: fully 3-D, so its shots pan as the marker takes it left or right. The
  // camera is about 14 m away; full level out to 20 m keeps the shots at a useful level.
  auto* boxSound = box->AddComponent<AudioSource>();
  boxSound->spatialBlend = 1.0f;
  // At the far corner of its range, (7, 0.5, 3.5), the box is about 18.2 m from the camera, still
  // inside this distance. Widening the marker's clamp or moving the rig could take it outside.
  boxSound->minDistance = 20.0f;
  boxSound->maxDistance = 200.0f;
  boxSound->outputAudioMixerGroup = AudioMixerGroup::SFX;
  auto* uiSound = scene.CreateObject("UiSound")->AddComponent<AudioSource>();
  uiSound->outputAudioMixerGroup = AudioMixerGroup::UI;
  const SoundBank* bank = scene.Service<SoundBank>();
  // Without a bank this gives an empty ClipRef. Each place that plays a clip tests it first, so a
  // missing bank needs no further handling.
  auto clip = [bank](const char* name) { return bank ? bank->Get(name) : ClipRef(); };
  if (!bank) LogInfo("ui scene: no sound bank, the screen is silent");

  GameObject* canvasObj = scene.CreateObject("Canvas");
  canvasObj->AddComponent<RectTransform>();
  canvasObj->AddComponent<Canvas>();
  Transform* canvas = &canvasObj->transform();

  // The look pad under everything else: the right half of the screen.
  RectTransform* look = Rect(scene, "LookPad", canvas, {1, 0}, {960, 1080}, {0, 0});
  // These anchors span the right half of the parent at full height, and the zero sizeDelta adds
  // nothing to that. The pad therefore follows the canvas size instead of staying at the 960 by
  // 1080 passed above.
  look->anchorMin = {0.5f, 0.0f};
  look->anchorMax = {1.0f, 1.0f};
  look->sizeDelta = {0, 0};
  ImageOn(look, Vec4(1, 1, 1, 0.04f));
  look->gameObject().AddComponent<TouchPad>();

  RectTransform* title = Rect(scene, "Title", canvas, {0.5f, 0}, {900, 70}, {0, 20});
  Text(scene, &title->transform(), "On-screen controls", 48);
  RectTransform* readoutRect = Rect(scene, "Readout", canvas, {0.5f, 0}, {1100, 100}, {0, 95});
  // The readout overlaps the look pad's half of the screen, so it must let touches through to the
  // pad.
  ImageOn(readoutRect, Vec4(0, 0, 0, 0.45f))->raycastTarget = false;
  Label* readout = Text(scene, &readoutRect->transform(), "", 28);

  // The marker and its run gauge.
  RectTransform* marker = Rect(scene, "Marker", canvas, {0.5f, 0.5f}, {90, 90}, {0, 0});
  // A centred pivot makes the marker turn and grow about its middle, and makes position (0, 0) the
  // middle of the canvas.
  marker->pivot = {0.5f, 0.5f};
  UiImage* markerImage = ImageOn(marker, Vec4(1, 0.85f, 0.2f, 1), disc);
  markerImage->raycastTarget = false;
  // A plain disc looks the same at any angle; this child turns with the marker and makes the
  // rotation visible.
  RectTransform* nose = Rect(scene, "Nose", &marker->transform(), {0.5f, 0.0f}, {16, 40}, {0, -30});
  nose->pivot = {0.5f, 0.0f};
  ImageOn(nose, Vec4(0.1f, 0.1f, 0.1f, 1))->raycastTarget = false;
  RectTransform* gaugeRect = Rect(scene, "RunGauge", canvas, {0, 0}, {120, 120}, {40, 40});
  UiImage* gauge = ImageOn(gaugeRect, Vec4(0.3f, 1.0f, 0.4f, 0.9f), disc);
  // The Filled type is what lets the driver show the run gauge by changing fillAmount alone.
  gauge->type = UiImage::Type::Filled;
  gauge->fillMethod = FillMethod::Radial360;
  gauge->fillOrigin = 2;
  gauge->raycastTarget = false;

  // Offsets are measured from the anchor corner: {0, 1} is bottom left and {1, 1} bottom right, so
  // a negative y moves a stick up from the edge.
  Stick(scene, canvas, "MoveStick", {0, 1}, {40, -40}, disc, "Horizontal", "Vertical", "");
  Stick(scene, canvas, "FireStick", {1, 1}, {-40, -40}, disc, "CNMouseX", "CNMouseY", "Fire");
  ControlButton(scene, canvas, "Run", {-480, -60}, disc);
  ControlButton(scene, canvas, "Zoom", {-480, -240}, disc);
  ControlButton(scene, canvas, "Crouch", {-640, -60}, disc);
  ControlButton(scene, canvas, "Reload", {-60, -480}, disc);
  ControlButton(scene, canvas, "Change", {-240, -480}, disc);

  // A sample settings panel.
  RectTransform* panel = Rect(scene, "Settings", canvas, {0, 0}, {420, 260}, {40, 200});
  ImageOn(panel, Vec4(0.1f, 0.12f, 0.16f, 0.8f));
  panel->gameObject().AddComponent<PanelGroup>();
  RectTransform* sliderRect = Rect(scene, "Sensitivity", &panel->transform(), {0, 0}, {360, 36}, {30, 30});
  ImageOn(sliderRect, Vec4(0.3f, 0.3f, 0.35f, 1));
  RectTransform* fill = Rect(scene, "Fill", &sliderRect->transform(), {0, 0}, {0, 0}, {0, 0});
  fill->anchorMin = {0, 0};
  fill->anchorMax = {0.5f, 1};
  ImageOn(fill, Vec4(0.3f, 0.7f, 1.0f, 1))->raycastTarget = false;
  auto* slider = sliderRect->gameObject().AddComponent<Slider>();
  slider->fillRect = fill;
  // The range is set before the value so that 0.05 falls inside it: (0.05 - 0.01) / 0.09 is about
  // 44 percent of the way along.
  slider->minValue = 0.01f;
  slider->maxValue = 0.1f;
  slider->SetValue(0.05f, false);
  TouchPad* pad = look->gameObject().GetComponent<TouchPad>();
  Weak<TouchPad> padRef = pad;
  // Subscribed after the starting value is set, so the pad keeps its own sensitivity until the
  // slider is moved. The weak reference turns the callback into a no-op once the pad is gone.
  slider->onValueChanged.Subscribe(pad, [padRef](float v) {
    if (padRef) padRef->sensitivity = v;
  });
  RectTransform* toggleRect = Rect(scene, "ShowLookPad", &panel->transform(), {0, 0}, {50, 50}, {30, 95});
  ImageOn(toggleRect, Vec4(0.3f, 0.3f, 0.35f, 1));
  RectTransform* check = Rect(scene, "Check", &toggleRect->transform(), {0.5f, 0.5f}, {30, 30}, {0, 0});
  ImageOn(check, Vec4(0.3f, 1.0f, 0.4f, 1))->raycastTarget = false;
  auto* toggle = toggleRect->gameObject().AddComponent<Toggle>();
  toggle->checkmark = check->gameObject().GetComponent<UiImage>();
  toggle->SetIsOn(true, false);
  Weak<UiImage> lookImage = look->gameObject().GetComponent<UiImage>();
  Weak<AudioSource> uiRef = uiSound;
  ClipRef click = clip("ui_click");
  toggle->onValueChanged.Subscribe(toggle, [lookImage, uiRef, click](bool on) {
    // Only the tint is hidden; the TouchPad component is not touched by this toggle.
    if (lookImage) lookImage->color.a = on ? 0.04f : 0.0f;
    if (uiRef && click) uiRef->PlayOneShot(click);
  });
  // Sound volume: the "SFX" and "UI" mixer groups together, in decibels.
  RectTransform* volumeRect = Rect(scene, "Volume", &panel->transform(), {0, 0}, {280, 36}, {110, 102});
  ImageOn(volumeRect, Vec4(0.3f, 0.3f, 0.35f, 1));
  RectTransform* volumeFill = Rect(scene, "Fill", &volumeRect->transform(), {0, 0}, {0, 0}, {0, 0});
  volumeFill->anchorMin = {0, 0};
  volumeFill->anchorMax = {1, 1};
  ImageOn(volumeFill, Vec4(1.0f, 0.7f, 0.3f, 1))->raycastTarget = false;
  auto* volume = volumeRect->gameObject().AddComponent<Slider>();
  volume->fillRect = volumeFill;
  // Full volume matches the fill's starting anchors and stands for 0 dB. The callback is not
  // subscribed yet, so the mixer keeps its levels until the first move.
  volume->SetValue(1.0f, false);
  // The scene is captured by reference and must outlive the slider, which it does as the slider
  // belongs to it. The audio system is looked up on each change, so a scene without one just
  // ignores the slider.
  volume->onValueChanged.Subscribe(volume, [&scene](float v) {
    if (AudioSystem* audio = scene.Service<AudioSystem>()) {
      // Half way along gives 20 * log10(0.5), about -6 dB; a tenth gives -20 dB. Both groups get
      // the same level, so shots and clicks keep their balance.
      audio->mixer().SetFloat("SFX", SliderToDb(v));
      audio->mixer().SetFloat("UI", SliderToDb(v));
    }
  });
  RectTransform* ddRect = Rect(scene, "Quality", &panel->transform(), {0, 0}, {360, 60}, {30, 170});
  ImageOn(ddRect, Vec4(0.25f, 0.25f, 0.3f, 1));
  auto* dd = ddRect->gameObject().AddComponent<Dropdown>();
  dd->options = {"Low", "Medium", "High"};
  dd->caption = Text(scene, &ddRect->transform(), "", 32);
  // Index 1 is "Medium", so the options have to be in place first, and so does the caption that
  // shows the choice.
  dd->SetValue(1, false);
  // The chosen index is ignored: picking a quality here only plays the click.
  dd->onValueChanged.Subscribe(dd, [uiRef, click](int) {
    if (uiRef && click) uiRef->PlayOneShot(click);
  });

  // A message banner that slides up on reload.
  RectTransform* bannerRect = Rect(scene, "Message", canvas, {0.5f, 1}, {500, 90}, {0, -260});
  ImageOn(bannerRect, Vec4(0, 0, 0, 0.6f))->raycastTarget = false;
  auto* group = bannerRect->gameObject().AddComponent<PanelGroup>();
  // The banner starts invisible and lets input pass, since it exists from the start and not just
  // during a reload.
  group->alpha = 0.0f;
  group->blocksInput = false;
  Label* bannerText = Text(scene, &bannerRect->transform(), "", 40);
  auto* banner = bannerRect->gameObject().AddComponent<UiAnimator>();
  // The driver plays the states "Up" and "Down" on this animator, so they must be set up before
  // the first reload.
  banner->AddPanelStates(120.0f, 0.35f);

  canvasObj->AddComponent<ResetButtons>();

  // Created after the widgets so that each pointer below is already valid when it is stored as a
  // weak reference.
  auto* driver = scene.CreateObject("UiTestDriver")->AddComponent<UiTestDriver>();
  driver->marker = marker;
  driver->markerImage = markerImage;
  driver->runGauge = gauge;
  driver->readout = readout;
  driver->box = box;
  driver->shake = shake;
  driver->banner = banner;
  driver->bannerText = bannerText;
  driver->uiSound = uiSound;
  driver->boxSound = boxSound;
  driver->click = click;
  // Looked up once here and kept, so firing needs no search by name.
  driver->shot = clip("gun_pistol");
  driver->reloadClip = clip("gun_reload");
  scene.EndBatch();
}

}  // namespace zn::content
