/*
 * Sets the renderer's look, then places a fixed street scene in which little moves: one spinning
 * block, the bobbing figures and the smoke. Without a renderer service the look is skipped and the
 * objects are still built. Meshes and materials are made once and shared through handles where
 * many objects use them, and differences in colour are set on the single renderer. Positions come
 * from small index formulas, so every run lays out the same street.
 */
#include "demos/RenderTestScene.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace zn::content {
namespace {

class Spin : public Component {
 public:
  float degreesPerSecond = 45.0f;
  // Turns about the world's vertical axis, so a tilted object would still spin upright.
  void OnFrame() override { transform().Rotate(Vec3(0, degreesPerSecond * time().deltaTime, 0), Space::World); }
};

class Bob : public Component {
 public:
  float baseY = 1.0f;
  float phase = 0.0f;
  // The height is worked out from the absolute time instead of being added up, so it can't drift.
  // With baseY = 0.85 it swings between 0.70 and 1.00, about once every 2.1 seconds; x and z are
  // kept.
  void OnFrame() override {
    Vec3 p = transform().position();
    p.y = baseY + 0.15f * std::sin(static_cast<float>(time().time) * 3.0f + phase);
    transform().SetPosition(p);
  }
};

// The handles are taken by value and moved on, so a caller that passes a shared one keeps its own
// copy. Angles are in degrees.
GameObject* Place(Scene& scene, const std::string& name, MeshHandle mesh, MaterialHandle mat, Vec3 pos,
                  Vec3 euler = Vec3(0.0f)) {
  GameObject* o = scene.CreateObject(name);
  o->transform().SetPositionAndRotation(pos, Euler(euler));
  o->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

}  // namespace

void BuildRenderTestScene(Scene& scene) {
  if (Renderer* r = scene.Service<Renderer>()) {
    RenderSettings& s = r->settings();
    s.ambientColor = Vec3(0.38f, 0.42f, 0.50f);
    s.fog = RenderSettings::Fog::Linear;
    s.fogColor = Vec3(0.68f, 0.76f, 0.86f);
    // The same colour as the fog, so that distant ground melts into the horizon without a visible
    // edge.
    s.skyHorizonColor = s.fogColor;
    s.fogStart = 25.0f;
    // Fog is complete at 140, well before the ground ends (at least 185 from the camera) and
    // before the far clip at 400, so neither edge shows.
    s.fogEnd = 140.0f;
    s.skyExposure = 1.0f;
    s.lensFlareBrightness = 0.6f;
  }
  scene.BeginBatch();

  GameObject* cam = scene.CreateObject("Main Camera");
  cam->transform().SetPosition(Vec3(-7.0f, 6.5f, -15.0f));
  cam->transform().LookAt(Vec3(1.0f, 1.0f, 6.0f));
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 55.0f;
  camera->farClip = 400.0f;

  GameObject* sun = scene.CreateObject("Sun");
  sun->transform().SetRotation(Euler(42.0f, -35.0f, 0.0f));
  auto* light = sun->AddComponent<Light>();
  light->type = Light::Type::Directional;
  light->color = Vec3(1.0f, 0.94f, 0.84f);
  light->intensity = 1.05f;
  light->shadows = true;
  light->shadowStrength = 0.75f;
  sun->AddComponent<LensFlare>();

  auto ground = MakeMaterial(Vec4(0.42f, 0.52f, 0.36f, 1.0f));
  Place(scene, "Ground", meshgen::Plane(400.0f, 400.0f), ground, Vec3(0.0f));
  auto road = MakeMaterial(Vec4(0.22f, 0.22f, 0.24f, 1.0f));
  // A slab 0.04 thick and centred at 0.02: it rests on the ground and its top lies just above,
  // which keeps the two surfaces from flickering through each other.
  GameObject* roadObj = Place(scene, "Road", meshgen::Box(Vec3(8.0f, 0.04f, 400.0f)), road, Vec3(6.0f, 0.02f, 0.0f));
  roadObj->GetComponent<MeshRenderer>()->castShadows = false;

  // Buildings and crates: one box mesh, a few shared materials, some own colours.
  auto box = meshgen::Box(Vec3(1.0f));
  const Vec4 palette[] = {{0.85f, 0.32f, 0.25f, 1}, {0.95f, 0.78f, 0.30f, 1}, {0.30f, 0.55f, 0.85f, 1},
                          {0.80f, 0.80f, 0.78f, 1}, {0.55f, 0.40f, 0.65f, 1}};
  MaterialHandle mats[5];
  for (int i = 0; i < 5; ++i) mats[i] = MakeMaterial(palette[i]);
  for (int i = 0; i < 12; ++i) {
    float z = 4.0f + static_cast<float>(i) * 12.0f;
    // Mixes the heights without using random numbers: the sequence is 4, 8, 12, 6, 10 and repeats
    // every five buildings.
    float h = 4.0f + static_cast<float>((i * 7) % 5) * 2.0f;
    GameObject* b = Place(scene, "Building" + std::to_string(i), box, mats[i % 5], Vec3(-4.5f, h * 0.5f, z));
    b->transform().SetLocalScale(Vec3(5.0f, h, 8.0f));
    // The right row is 1.2 times as high, so its centre is at 0.6 of h to keep the base on the
    // ground. The shift of 5 along z and of 2 in the palette keeps facing buildings from matching.
    GameObject* c = Place(scene, "BuildingR" + std::to_string(i), box, mats[(i + 2) % 5], Vec3(16.5f, h * 0.6f, z + 5.0f));
    c->transform().SetLocalScale(Vec3(5.0f, h * 1.2f, 7.0f));
  }
  for (int i = 0; i < 6; ++i) {
    // Three columns by two rows: i % 3 gives the column and the whole-number division i / 3 the
    // row. Crate 4 is at x = 0.8, z = -0.6, turned by 68 degrees.
    GameObject* crate = Place(scene, "Crate" + std::to_string(i), box, mats[3], Vec3(-0.5f + (i % 3) * 1.3f, 0.5f, -2.0f + (i / 3) * 1.4f),
                              Vec3(0.0f, static_cast<float>(i) * 17.0f, 0.0f));
    // Set on this renderer and not on the material, because buildings share mats[3] and must keep
    // their colour.
    crate->GetComponent<MeshRenderer>()->SetColor(Vec4(0.65f, 0.48f, 0.30f, 1.0f));
  }
  GameObject* spinner = Place(scene, "Spinner", meshgen::RoundedBox(Vec3(1.6f), 0.3f, 2), mats[2], Vec3(1.8f, 2.2f, 2.0f));
  spinner->AddComponent<Spin>();

  // A small car: rounded body, cabin, four wheels.
  GameObject* car = Place(scene, "Car", meshgen::RoundedBox(Vec3(1.9f, 0.7f, 4.2f), 0.2f, 2), mats[0], Vec3(7.5f, 0.75f, 3.0f),
                          Vec3(0.0f, 8.0f, 0.0f));
  GameObject* cabin = scene.CreateObject("Cabin", &car->transform());
  cabin->transform().SetLocalPosition(Vec3(0.0f, 0.6f, -0.3f));
  cabin->AddComponent<MeshRenderer>(meshgen::RoundedBox(Vec3(1.6f, 0.6f, 2.0f), 0.15f, 2), MakeMaterial(Vec4(0.2f, 0.25f, 0.3f, 1)));
  auto wheel = meshgen::Cylinder(0.38f, 0.3f, 14);
  auto tyre = MakeMaterial(Vec4(0.08f, 0.08f, 0.08f, 1));
  for (int i = 0; i < 4; ++i) {
    GameObject* w = scene.CreateObject("Wheel" + std::to_string(i), &car->transform());
    // Odd wheels go to +x and even ones to -x; the first two are at the front.
    w->transform().SetLocalPosition(Vec3(i % 2 ? 0.95f : -0.95f, -0.35f, i < 2 ? 1.3f : -1.3f));
    // The cylinder stands upright by default, as the lamp posts do; a quarter turn about z lays
    // its axle across the car.
    w->transform().SetLocalRotation(Euler(0.0f, 0.0f, 90.0f));
    w->AddComponent<MeshRenderer>(wheel, tyre);
  }

  // Capsule figures with heads and blob shadows.
  auto body = meshgen::Capsule(0.3f, 1.7f, 12, 3);
  auto head = meshgen::Sphere(0.2f, 10, 6);
  auto skin = MakeMaterial(Vec4(0.93f, 0.75f, 0.62f, 1));
  const Vec4 shirts[] = {{0.2f, 0.6f, 0.3f, 1}, {0.8f, 0.2f, 0.3f, 1}, {0.25f, 0.35f, 0.75f, 1}, {0.9f, 0.6f, 0.1f, 1}};
  // White, because each figure brings its own shirt colour and all eight share this material.
  auto shirt = MakeMaterial(Vec4(1.0f));
  for (int i = 0; i < 8; ++i) {
    // Two rows of four, with every odd figure set back by 0.4. Figure 5 stands at x = 2.6, z =
    // -2.1. The y of 0.85 is half the body's height.
    Vec3 p(2.5f + (i % 4) * 1.1f - 1.0f, 0.85f, -5.0f + (i / 4) * 2.5f + (i % 2) * 0.4f);
    GameObject* fig = Place(scene, "Figure" + std::to_string(i), body, shirt, p);
    fig->GetComponent<MeshRenderer>()->SetColor(shirts[i % 4]);
    auto* bob = fig->AddComponent<Bob>();
    bob->baseY = 0.85f;
    // One radian apart, so the figures don't bob in step.
    bob->phase = static_cast<float>(i);
    GameObject* h = scene.CreateObject("Head", &fig->transform());
    h->transform().SetLocalPosition(Vec3(0.0f, 1.05f, 0.0f));
    h->AddComponent<MeshRenderer>(head, skin);
    // Not a child of the figure: as one it would rise and fall with the bobbing instead of staying
    // on the ground.
    GameObject* blob = scene.CreateObject("BlobShadow" + std::to_string(i));
    blob->transform().SetPosition(Vec3(p.x, 0.0f, p.z));
    auto* s = blob->AddComponent<SpriteRenderer>();
    s->mode = SpriteRenderer::Mode::Ground;
    s->color = Vec4(0.0f, 0.0f, 0.0f, 0.35f);
    s->size = Vec2(0.9f);
  }

  // Lamp posts with warm lamps and glow sprites.
  auto pole = meshgen::Cylinder(0.08f, 4.0f, 8);
  auto metal = MakeMaterial(Vec4(0.25f, 0.27f, 0.3f, 1));
  auto bulb = MakeMaterial(Vec4(1.0f, 0.9f, 0.6f, 1));
  bulb->unlit = true;
  for (int i = 0; i < 4; ++i) {
    // Lamps stand 14 apart and each light reaches 7, so neighbouring pools of light just meet.
    Vec3 base(1.5f, 0.0f, 6.0f + i * 14.0f);
    Place(scene, "Pole" + std::to_string(i), pole, metal, base + Vec3(0, 2.0f, 0));
    // The bulb's centre is 0.1 above the top of the pole and its radius is 0.22, so the two
    // overlap with no gap.
    GameObject* lamp = Place(scene, "Lamp" + std::to_string(i), meshgen::Sphere(0.22f, 8, 5), bulb, base + Vec3(0, 4.1f, 0));
    lamp->GetComponent<MeshRenderer>()->castShadows = false;
    auto* l = lamp->AddComponent<Light>();
    l->type = Light::Type::Point;
    l->color = Vec3(1.0f, 0.8f, 0.5f);
    l->intensity = 1.2f;
    l->range = 7.0f;
    auto* glow = lamp->AddComponent<SpriteRenderer>();
    glow->color = Vec4(1.0f, 0.85f, 0.5f, 0.6f);
    glow->size = Vec2(1.4f);
    glow->additive = true;
  }

  // A smoke plume from behind the crates.
  GameObject* smoke = scene.CreateObject("Smoke");
  smoke->transform().SetPosition(Vec3(0.5f, 0.2f, 5.0f));
  auto* ps = smoke->AddComponent<ParticleSystem>();
  // At 24 particles a second living 3 seconds, about 72 are alive at once, which fits under this
  // limit.
  ps->maxParticles = 80;
  ps->emissionRate = 24.0f;
  ps->startLifetime = 3.0f;
  ps->startSpeed = 1.4f;
  ps->startSize = 0.5f;
  ps->endSizeScale = 3.0f;
  ps->coneAngle = 15.0f;
  ps->startColor = Vec4(0.45f, 0.45f, 0.48f, 0.8f);
  // Alpha ends at zero, so a particle fades out before it is removed instead of vanishing
  // suddenly.
  ps->endColor = Vec4(0.8f, 0.8f, 0.82f, 0.0f);
  ps->gravity = Vec3(0.3f, 0.2f, 0.0f);
  // The burst must come before Simulate, which then ages it. The 1.5 seconds are half a lifetime,
  // so none of the 40 has expired yet.
  ps->Emit(40);
  ps->Simulate(1.5f);  // start mid-plume so a first-frame picture already shows smoke

  // The aiming arc and a label.
  GameObject* arc = scene.CreateObject("Arc");
  auto* line = arc->AddComponent<LineRenderer>();
  // Seventeen points, both ends included. The height starts at 1.2, is 1.9 halfway along and ends
  // at 1.0, below where it began.
  for (int i = 0; i <= 16; ++i) {
    float t = static_cast<float>(i) / 16.0f;
    line->positions.push_back(Vec3(3.5f + t * 4.0f, 1.2f + 3.0f * t - 3.2f * t * t, -4.0f + t * 6.0f));
  }
  line->startWidth = 0.08f;
  line->endWidth = 0.04f;
  line->startColor = Vec4(1.0f, 1.0f, 1.0f, 0.9f);
  line->endColor = Vec4(1.0f, 0.5f, 0.2f, 0.6f);
  GameObject* label = scene.CreateObject("Label");
  label->transform().SetPosition(Vec3(1.8f, 3.8f, 2.0f));
  auto* text = label->AddComponent<TextMesh>();
  text->text = "ZARNET";
  text->characterSize = 0.45f;
  text->color = Vec4(1.0f, 1.0f, 1.0f, 1.0f);

  scene.EndBatch();
}

}  // namespace zn::content
