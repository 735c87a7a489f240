/*
 * Bakes the enabled, non-transparent mesh renderers of a subtree into shared meshes. A first pass
 * groups them by material, shadow flag and layer, appends their geometry in root's space and
 * disables them. A second pass hangs one new object per merged mesh under root.
 */
#include "engine/render/StaticBatch.h"

#include <map>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace zn {

int StaticBatch::Combine(GameObject& root) {
  std::vector<MeshRenderer*> found;
  root.GetComponentsInChildren<MeshRenderer>(found);
  const Mat4 toRoot = root.transform().worldToLocal();
  struct Group {
    MaterialHandle material;
    bool castShadows;
    int layer;
    std::vector<MeshHandle> meshes;
  };
  // Keyed by material, shadow flag and layer so a batch keeps what culling and shadows see.
  std::map<std::tuple<const Material*, bool, int>, Group> groups;
  int merged = 0;
  for (MeshRenderer* r : found) {
    if (!r->enabled() || !r->mesh || (r->material && r->material->transparent)) continue;
    if (r->gameObject().name() == "StaticBatch") continue;  // already a batch
    auto& g = groups[{r->material.get(), r->castShadows, r->gameObject().layer()}];
    g.material = r->material;
    g.castShadows = r->castShadows;
    g.layer = r->gameObject().layer();
    // With 60000 vertices in the last mesh, one of 6000 would make 66000 and so opens a new mesh.
    // A single mesh above the limit is still appended whole.
    if (g.meshes.empty() || g.meshes.back()->vertices.size() + r->mesh->vertices.size() > 65000)
      g.meshes.push_back(std::make_shared<Mesh>());
    // Dividing by the material's colour lets tint times that colour give the override back: 0.5
    // over 0.25 becomes 2. The floor of 1e-4 avoids dividing by zero.
    Vec4 tint = r->hasColorOverride() && r->material ? r->color() / glm::max(r->material->color, Vec4(1e-4f))
                                                     : Vec4(1.0f);
    if (r->hasColorOverride() && !r->material) tint = r->color();
    g.meshes.back()->Append(*r->mesh, toRoot * r->transform().localToWorld(), tint);
    r->SetEnabled(false);
    ++merged;
  }
  for (auto& [key, g] : groups)
    for (auto& mesh : g.meshes) {
      GameObject* o = root.scene().CreateObject("StaticBatch", &root.transform());
      o->SetLayer(g.layer);
      auto* mr = o->AddComponent<MeshRenderer>(mesh, g.material);
      mr->castShadows = g.castShadows;
    }
  return merged;
}

}  // namespace zn
