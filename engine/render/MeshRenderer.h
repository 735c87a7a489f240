#pragma once
#include <optional>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"

namespace zn {

/// Draws a mesh with a material at its object's transform. Renderers sharing mesh and
/// material are drawn together in one instanced call; small meshes (a few hundred vertices)
/// sharing a material are merged into one call whatever their mesh, each in its own colour.
class MeshRenderer : public Renderable {
 public:
  MeshRenderer() : Renderable(kTagMeshRenderer) {}
  MeshRenderer(MeshHandle m, MaterialHandle mat)
      : Renderable(kTagMeshRenderer), mesh(std::move(m)), material(std::move(mat)) {}

  MeshHandle mesh;
  /// Shared material; nullptr draws white.
  MaterialHandle material;
  bool castShadows = true;
  bool receiveShadows = true;

  /// Gives this renderer its own colour, leaving the shared material alone.
  void SetColor(Vec4 c) { colorOverride_ = c; }
  void ClearColor() { colorOverride_.reset(); }
  /// The colour drawn: the override, else the material colour, else white.
  Vec4 color() const {
    return colorOverride_ ? *colorOverride_ : (material ? material->color : Vec4(1.0f));
  }
  bool hasColorOverride() const { return colorOverride_.has_value(); }

 private:
  std::optional<Vec4> colorOverride_;
};

}  // namespace zn
