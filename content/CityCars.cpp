/*
 * Registers one scene template per car kind and returns the list describing them. Registration
 * loads each spec and makes its looks once; the stored builder runs later, for each car created
 * from the template. The builder assembles the working car first, then hangs meshes, lights,
 * sounds and effects on it, adds damage parts and ends with the garage lock. Builders hold the
 * looks through shared pointers, so all cars of a kind use the same meshes and materials.
 */
#include "content/CityCars.h"

#include <utility>
#include <vector>

#include "content/VehicleDamageParts.h"

#include "core/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "menu/CarLocked.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarAssembly.h"
#include "vehicles/CarComponents.h"
#include "vehicles/VehicleControl.h"

namespace zn::content {

using namespace Zarnet;

namespace {

const char* const kSkidTemplate = "SkidParticle";

// The garage's view of each kind: identity and price (0: handed out free in the city).
struct Lock {
  const char* kind;
  int carId, carPrice;
};
// The order here is also the order of the returned templates. A price above zero makes the car
// start locked, so only the sedan and the police car do.
constexpr Lock kLocks[] = {{"sedan", 0, 8000},   {"compact", 1, 0}, {"taxi", 2, 0},
                           {"cargo", 3, 0},   {"sports", 4, 0},  {"police", 5, 15000}};

// Looks of one kind: its own hull meshes and paint colour; what every kind has alike (lamps,
// roof bars, wheels of one size, the plain materials) is one object shared by all kinds, so the
// renderer draws a street's cars part by part in one instanced call rather than kind by kind.
struct Looks {
  MeshHandle body, cabin, cargo, wheel, lamp, bar;
  MaterialHandle paint, glass, tyre, head, tail, reverse, sign, blue, red, crate;
  Vec4 paintColor{1.0f};
};

// Meshes and materials common to every kind.
struct CommonLooks {
  MeshHandle lamp = meshgen::Box(Vec3(0.32f, 0.14f, 0.06f)), bar = meshgen::Box(Vec3(0.42f, 0.14f, 0.26f));
  std::vector<std::pair<float, MeshHandle>> wheels;  // by radius
  MaterialHandle paint = MakeMaterial(Vec4(1.0f));     // white: each body carries its kind's colour
  MaterialHandle glass = MakeMaterial(Vec4(0.12f, 0.16f, 0.22f, 1.0f));
  MaterialHandle tyre = MakeMaterial(Vec4(0.08f, 0.08f, 0.08f, 1.0f));
  MaterialHandle head = MakeMaterial(Vec4(1.0f, 0.97f, 0.8f, 1.0f));
  MaterialHandle tail = MakeMaterial(Vec4(0.75f, 0.05f, 0.05f, 1.0f));
  MaterialHandle reverse = MakeMaterial(Vec4(0.92f, 0.92f, 0.92f, 1.0f));
  MaterialHandle sign = MakeMaterial(Vec4(1.0f, 0.85f, 0.1f, 1.0f));
  MaterialHandle blue = MakeMaterial(Vec4(0.1f, 0.3f, 1.0f, 1.0f));
  MaterialHandle red = MakeMaterial(Vec4(1.0f, 0.1f, 0.1f, 1.0f));
  MaterialHandle crate = MakeMaterial(Vec4(0.85f));

  // Returns the cached mesh for a radius or makes it on first request. Exact comparison suits
  // radii passed on unchanged from the specs; two that differ even slightly get separate meshes.
  // The reference points into the vector and a later call may invalidate it, so copy the handle at
  // once, as MakeLooks does.
  const MeshHandle& Wheel(float radius) {
    for (const auto& [r, m] : wheels)
      if (r == radius) return m;
    wheels.emplace_back(radius, meshgen::Cylinder(radius, 0.28f, 14));
    return wheels.back().second;
  }
};

Looks MakeLooks(const CarSpec& s, CommonLooks& c) {
  Looks l;
  Vec3 b = s.bodySize;
  l.body = meshgen::RoundedBox(b, 0.12f);
  bool truck = s.vehicleType == VehicleType::Cargo;
  // For a body of 1.8 × 0.6 × 4.0, a car's cabin is 1.62 × 0.42 × 2.0 and a truck's 1.62 × 0.66 ×
  // 1.12. Dress repeats the height factors to place the cabin, so change both together.
  l.cabin = meshgen::RoundedBox(Vec3(b.x * 0.9f, b.y * (truck ? 1.1f : 0.7f), b.z * (truck ? 0.28f : 0.5f)), 0.1f);
  l.cargo = meshgen::Box(Vec3(b.x * 1.02f, b.y * 1.9f, b.z * 0.62f));
  l.wheel = c.Wheel(s.wheel.Radius);
  l.lamp = c.lamp;
  l.bar = c.bar;
  l.paint = c.paint;
  l.paintColor = s.color;
  l.glass = c.glass;
  l.tyre = c.tyre;
  l.head = c.head;
  l.tail = c.tail;
  l.reverse = c.reverse;
  l.sign = c.sign;
  l.blue = c.blue;
  l.red = c.red;
  l.crate = c.crate;
  return l;
}

GameObject* Part(Scene& s, Transform& parent, const char* name, Vec3 local, const MeshHandle& m,
                 const MaterialHandle& mat) {
  GameObject* o = s.CreateObject(name, &parent);
  o->transform().SetLocalPosition(local);
  o->AddComponent<MeshRenderer>(m, mat);
  return o;
}

// A lamp or sign set into the hull: too thin to cast a shadow of its own.
GameObject* Lamp(Scene& s, Transform& parent, const char* name, Vec3 local, const MeshHandle& m,
                 const MaterialHandle& mat) {
  GameObject* o = Part(s, parent, name, local, m, mat);
  o->GetComponent<MeshRenderer>()->castShadows = false;
  return o;
}

Light* AddLight(GameObject& o, Light::Type type, Vec3 color, float range, float intensity) {
  auto* l = o.AddComponent<Light>();
  l->type = type;
  l->color = color;
  l->range = range;
  l->intensity = intensity;
  return l;
}

AudioSource* Sound(Scene& s, Transform& parent, const char* name, const char* clip, bool loop, float volume) {
  GameObject* o = s.CreateObject(name, &parent);
  auto* a = o->AddComponent<AudioSource>();
  // With no bank the source is still made, only without a clip, so callers can rely on the
  // returned pointer.
  if (auto* bank = s.Service<SoundBank>()) a->clip = bank->Get(clip);
  a->loop = loop;
  a->volume = volume;
  a->spatialBlend = 1.0f;
  a->minDistance = 3.0f;
  a->maxDistance = 80.0f;
  return a;
}

void RegisterSkid(Scene& scene) {
  // The car builders pass this template on by name only, so the registered name and the constant
  // must stay the same.
  scene.templates().Register(kSkidTemplate, [](GameObject& root) {
    auto* ps = root.AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->playOnStart = true;
    ps->maxParticles = 48;
    ps->startLifetime = 0.9f;
    ps->startSpeed = 0.6f;
    ps->startSize = 0.35f;
    // Puffs grow from 0.35 to about 1.2 across while their colour fades to fully transparent.
    ps->endSizeScale = 3.5f;
    ps->coneAngle = 60.0f;
    // Positive y makes the smoke drift upward instead of falling.
    ps->gravity = Vec3(0.0f, 0.4f, 0.0f);
    ps->drag = 1.5f;
    ps->startColor = Vec4(0.75f, 0.75f, 0.75f, 0.7f);
    ps->endColor = Vec4(0.8f, 0.8f, 0.8f, 0.0f);
    // The system plays from the start but emits nothing until the rate is raised.
    ps->emissionRate = 0.0f;
  });
}

// Meshes, lamps, sounds and effects around the working car that AssembleCar made.
void Dress(GameObject& root, const CarSpec& s, const Looks& l) {
  Scene& scene = root.scene();
  Transform& rt = root.transform();
  const Vec3 b = s.bodySize;
  // Centre of the hull, whose underside sits 0.05 below wheelHeight: a wheelHeight of 0.4 and a
  // body 0.6 high give 0.65. The builder passes the same formula to AddVehicleParts, so the two
  // must agree or the damage parts shift against the hull.
  const float bodyY = s.wheelHeight + b.y * 0.5f - 0.05f;
  const float front = b.z * 0.5f, halfW = b.x * 0.5f;
  const bool truck = s.vehicleType == VehicleType::Cargo;

  // Body is made by AssembleCar; if it is absent the hull is simply not drawn. The colour is set
  // on the renderer because the paint material is shared by all kinds.
  if (Transform* body = rt.Find("Body")) body->gameObject().AddComponent<MeshRenderer>(l.body, l.paint)->SetColor(l.paintColor);
  float cabinZ = truck ? front - b.z * 0.16f : -b.z * 0.06f;
  float cabinH = b.y * (truck ? 1.1f : 0.7f);
  // Half of both heights above the hull's centre sets the cabin exactly on top of the hull. A
  // truck's cabin is painted like its body, while a car's is all glass.
  GameObject* cabin = Part(scene, rt, "Cabin", Vec3(0.0f, bodyY + (b.y + cabinH) * 0.5f, cabinZ), l.cabin, truck ? l.paint : l.glass);
  if (truck) cabin->GetComponent<MeshRenderer>()->SetColor(l.paintColor);
  // The box covers -0.48 to 0.14 of the body length and the truck cabin 0.20 to 0.48, leaving a
  // gap between them. Its bottom sinks a tenth of the body height into the hull, so no slit shows.
  if (truck) Part(scene, rt, "CargoBox", Vec3(0.0f, bodyY + b.y * 1.35f, -b.z * 0.17f), l.cargo, l.crate);
  // The extra 0.07 is half the height of a roof bar, so signs and light bars rest on the roof.
  float roofY = bodyY + b.y * 0.5f + cabinH + 0.07f;
  if (s.vehicleType == VehicleType::Taxi) Lamp(scene, rt, "TaxiSign", Vec3(0.0f, roofY, cabinZ), l.bar, l.sign);
  if (s.police) {
    // Each bar is 0.42 wide and centred 0.22 from the middle, which leaves a gap of 0.02 between
    // blue and red.
    Lamp(scene, rt, "BarBlue", Vec3(-0.22f, roofY, cabinZ), l.bar, l.blue);
    Lamp(scene, rt, "BarRed", Vec3(0.22f, roofY, cabinZ), l.bar, l.red);
  }

  // Visual wheels: the controller turns these; the tyre mesh lies along the axle (x).
  auto* vc = root.GetComponent<VehicleControl>();
  const ConnectWheel& cw = vc->carWheels.wheels;
  for (const Weak<GameObject>* w : {&cw.frontRight, &cw.frontLeft, &cw.backRight, &cw.backLeft})
    if (GameObject* wheel = w->get()) {
      GameObject* tyre = Part(scene, wheel->transform(), "Tyre", Vec3(0.0f), l.wheel, l.tyre);
      // The cylinder is built standing along y, and a quarter turn about z lays it along x. The
      // turn is on the child, leaving the wheel object's own rotation free for the controller.
      tyre->transform().SetLocalRotation(Euler(0.0f, 0.0f, 90.0f));
      tyre->GetComponent<MeshRenderer>()->castShadows = false;
    }

  // Headlights start off; the driving panel's button toggles them.
  auto* cc = root.GetComponent<CarComponents>();
  for (float side : {-1.0f, 1.0f}) {
    // The lamp centre lies 0.01 beyond the hull's face, so the glass stands proud instead of
    // sharing a plane with the body.
    Vec3 at(side * halfW * 0.62f, bodyY + 0.1f, front + 0.01f);
    Lamp(scene, rt, "HeadlightGlass", at, l.lamp, l.head);
    GameObject* beam = scene.CreateObject(side < 0 ? "Headlight L" : "Headlight R", &rt);
    beam->transform().SetLocalPosition(at + Vec3(0.0f, 0.0f, 0.1f));
    // A tilt of 6 degrees lowers the beam: from a lamp 0.75 above the road, its axis meets the
    // ground about 7 ahead.
    beam->transform().SetLocalRotation(Euler(6.0f, 0.0f, 0.0f));
    Light* h = AddLight(*beam, Light::Type::Spot, Vec3(1.0f, 0.95f, 0.8f), 35.0f, 2.5f);
    h->spotAngle = 55.0f;
    beam->SetActive(false);
    cc->headlights.push_back(beam);
    GameObject* tail = Lamp(scene, rt, "BrakeLight", Vec3(side * halfW * 0.62f, bodyY + 0.1f, -front - 0.01f), l.lamp, l.tail);
    // Intensity starts at zero, so the light stays dark until the vehicle control raises it; the
    // red glass is visible regardless.
    vc->carLights.brakeLights.push_back(AddLight(*tail, Light::Type::Point, Vec3(1.0f, 0.1f, 0.05f), 3.0f, 0.0f));
  }
  GameObject* rev = Lamp(scene, rt, "ReverseLight", Vec3(0.0f, bodyY + 0.1f, -front - 0.01f), l.lamp, l.reverse);
  vc->carLights.reverseLights.push_back(AddLight(*rev, Light::Type::Point, Vec3(1.0f), 3.0f, 0.0f));

  // Sounds.
  CarSounds& snd = vc->carSounds;
  snd.IdleEngine = Sound(scene, rt, "EngineSound", "engine_car", true, 0.5f);
  snd.IdleEngine->playOnAwake = true;
  // Loops at zero volume, so the boost is silent until its volume is raised.
  snd.nitro = Sound(scene, rt, "BoostSound", "nitro", true, 0.0f);
  snd.crash = Sound(scene, rt, "CrashSound", "car_crash", false, 1.0f);
  snd.horn = Sound(scene, rt, "HornSound", "horn", true, 1.0f);
  if (auto* bank = scene.Service<SoundBank>()) {
    // Every ground entry gets the skid sound, but the street entry keeps the ground sound it
    // already has, so gravel noise is confined to other surfaces.
    for (HitGround& g : vc->carSetting.hitGround) {
      g.brakeSound = bank->Get("skid");
      if (g.tag != "street") g.groundSound = bank->Get("tyres_gravel");
    }
  }

  // Boost flame at the exhaust, and the skid smoke made per wheel on first contact.
  GameObject* boost = scene.CreateObject("BoostFlame", &rt);
  boost->transform().SetLocalPosition(Vec3(halfW * 0.5f, s.wheelHeight, -front - 0.1f));
  // Half a turn points the cone backward, away from the car.
  boost->transform().SetLocalRotation(Euler(0.0f, 180.0f, 0.0f));
  auto* flame = boost->AddComponent<ParticleSystem>();
  flame->maxParticles = 40;
  flame->startLifetime = 0.25f;
  flame->startSpeed = 6.0f;
  flame->startSize = 0.25f;
  flame->endSizeScale = 0.3f;
  flame->coneAngle = 8.0f;
  flame->emissionRate = 120.0f;
  flame->startColor = Vec4(0.4f, 0.6f, 1.0f, 1.0f);
  flame->endColor = Vec4(1.0f, 0.5f, 0.1f, 0.0f);
  flame->additive = true;
  // Local space makes the flame travel with the exhaust; in world space it would be left behind at
  // speed.
  flame->simulationSpace = ParticleSystem::Space::Local;
  boost->SetActive(false);
  vc->carParticles.shiftParticle1 = flame;
  // Holds the template's name, not an object; the smoke itself is created later from that name.
  vc->carParticles.brakeParticlePerfab = kSkidTemplate;

  cc->cameraViewSetting.distance = truck ? 7.5f : 5.0f;
  cc->cameraViewSetting.height = truck ? 2.0f : 1.0f;
}

}  // namespace

std::vector<CarTemplate> RegisterCarTemplates(Scene& scene, const std::string& dataDir) {
  std::vector<CarTemplate> cars;
  for (const Lock& lock : kLocks) cars.push_back({std::string("Car_") + lock.kind, LoadCarSpec(dataDir, lock.kind),
                                                  lock.carId, lock.carPrice});
  RegisterSkid(scene);
  auto damage = std::make_shared<DamageLooks>(DamageLooks::Make());
  // Needed only while the looks are made: each Looks takes its own handles, so nothing refers to
  // this object after the function returns.
  CommonLooks common;
  for (const CarTemplate& t : cars) {
    auto looks = std::make_shared<Looks>(MakeLooks(t.spec, common));
    // The builder captures this copy by value because it runs after the loop variable is gone.
    CarTemplate copy = t;
    scene.templates().Register(t.name, [copy, looks, damage](GameObject& root) {
      Scene& s = root.scene();
      // Pairs with EndBatch at the end of the builder; an early return added in between would
      // leave the batch open.
      s.BeginBatch();
      // Must come first: Dress fetches the VehicleControl and CarComponents made here and uses
      // both without a null check.
      AssembleCar(root, copy.spec);
      // The hull is on the vehicle layer: explosions, blows and the other cars' sensors find
      // it there. Its parts keep the default layer for drawing.
      root.SetLayer(kVehicleLayer);
      Dress(root, copy.spec, *looks);
      AddVehicleParts(root, copy.spec.bodySize, copy.spec.wheelHeight + copy.spec.bodySize.y * 0.5f - 0.05f, *damage);
      GameObject* lockObj = s.CreateObject("CarLock", &root.transform());
      auto* lock = lockObj->AddComponent<CarLocked>();
      lock->carId = copy.carId;
      lock->carPrice = copy.carPrice;
      // Price alone decides: the sedan at 8000 starts locked, the taxi at 0 starts open.
      lock->carLocked = copy.carPrice > 0;
      s.EndBatch();
    });
  }
  return cars;
}

}  // namespace zn::content
