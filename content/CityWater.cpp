/*
 * Turns each water area of the layout into a child of "Waters" holding a trigger box and a Water
 * component, all inside one batch.
 */
#include "content/CityWater.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "vehicles/Water.h"

namespace zn::content {

/// Water volumes sit on the water's own layer.
constexpr int kWaterLayer = 4;

void BuildCityWater(Scene& scene, const CityLayout& city) {
  scene.BeginBatch();
  GameObject* root = scene.CreateObject("Waters");
  for (size_t k = 0; k < city.water.size(); ++k) {
    const WaterArea& w = city.water[k];
    GameObject* o = scene.CreateObject("Water-" + std::to_string(k), &root->transform());
    o->SetLayer(kWaterLayer);
    const Vec2 c = w.area.center(), size = w.area.size();
    o->transform().SetPosition({c.x, w.surfaceHeight, c.y});
    const float depth = w.surfaceHeight - w.bedHeight;
    auto* box = o->AddComponent<BoxCollider>(Vec3(size.x, depth, size.y));
    // The box hangs from the surface: surface 2 and bed -4 give depth 6 and centre -3, so it spans
    // 0 to -6 locally.
    box->SetCenter({0, -depth * 0.5f, 0});
    box->SetTrigger(true);
    o->AddComponent<Zarnet::Water>();
  }
  scene.EndBatch();
}

}  // namespace zn::content
