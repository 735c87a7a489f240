/*
 * Turns a table of four looks into spawnable templates, then sets instances of them out over the
 * city. Registration must come first, because placement asks the scene for the same names. Without
 * a CityLayout service the templates are still registered, but nothing is placed.
 */
#include "content/CityPickups.h"

#include "content/city/CityLayout.h"
#include "core/Item.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"

namespace zn::content {
namespace {

using Zarnet::Item;
using Zarnet::Items;

struct PickupLook {
  const char* name;
  Items kind;
  int value;       // armour, health or money given
  Vec3 size;       // the model's box
  Vec4 color;
  const char* sound;
};

// The pistol's ammunition: weapon 1, one 12-round magazine.
constexpr int kAmmoWeaponId = 1, kAmmoMagazine = 12;

const PickupLook kLooks[] = {
    {"pickup_ammo", Items::ammo, 0, {0.45f, 0.3f, 0.3f}, {0.35f, 0.45f, 0.2f, 1}, "gun_reload"},
    {"pickup_armor", Items::armor, 25, {0.5f, 0.6f, 0.2f}, {0.25f, 0.45f, 0.95f, 1}, "ui_click"},
    {"pickup_health", Items::health, 25, {0.5f, 0.5f, 0.5f}, {0.9f, 0.95f, 0.95f, 1}, "ui_click"},
    {"pickup_money", Items::money, 50, {0.5f, 0.12f, 0.3f}, {0.35f, 0.85f, 0.35f, 1}, "coin"},
};

// Turns slowly so it catches the eye.
class PickupSpin : public Component {
 public:
  void OnFrame() override {
    Vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, e.y + 90.0f * time().deltaTime, e.z});
  }
};

}  // namespace

void PlaceCityPickups(Scene& scene) {
  for (const PickupLook& look : kLooks) {
    MeshHandle mesh = meshgen::Box(look.size, look.color);  // one mesh per kind: drawn instanced
    // Captured by copy, because the builder runs when an instance is made, after this pass of the
    // loop has ended.
    scene.templates().Register(look.name, [look, mesh](GameObject& root) {
      root.AddComponent<BoxCollider>(Vec3(1.2f, 1.6f, 1.2f))->SetTrigger(true);
      // The visible box is a child so that the spin turns it alone and the trigger box on the root
      // keeps still.
      GameObject* model = root.scene().CreateObject("Model", &root.transform());
      model->transform().SetLocalPosition({0, 0.6f, 0});
      model->AddComponent<MeshRenderer>(mesh, nullptr);
      model->AddComponent<PickupSpin>();
      Item* it = root.AddComponent<Item>();
      it->item = look.kind;
      it->valueEffect = look.value;
      // The weapon fields are set whatever the kind; the ammo row's own value is 0, so its 12
      // rounds are carried here.
      it->weaponId = kAmmoWeaponId;
      it->weaponMagazine = kAmmoMagazine;
      if (auto* bank = root.scene().Service<SoundBank>()) it->clip = bank->Get(look.sound);
    });
  }
  const CityLayout* city = scene.Service<CityLayout>();
  if (!city) return;
  size_t i = 0;
  // The index wraps at four: points 0, 4 and 8 get ammo, point 5 gets armour.
  for (const Placement& p : city->pickupPoints)
    scene.Instantiate(kLooks[i++ % std::size(kLooks)].name, p.position, Euler(Vec3(0, p.yaw, 0)));
}

}  // namespace zn::content
