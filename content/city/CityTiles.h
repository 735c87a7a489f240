#pragma once
// The city's static geometry cut into square tiles, so that each tile is a few merged meshes
// the renderer can cull as a whole, plus its static colliders.
#include <memory>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/CitySignals.h"
#include "content/city/CityMeshBuilder.h"
#include "engine/render/Mesh.h"

namespace zn::content {

struct CityTile {
  MeshHandle ground = std::make_shared<Mesh>();     // streets, sidewalks, lots, parks, banks, walls
  MeshHandle buildings = std::make_shared<Mesh>();
  MeshHandle details = std::make_shared<Mesh>();    // trees, lamps, props, light posts: culled nearer
  MeshHandle glow = std::make_shared<Mesh>();       // lamp heads, drawn unlit (on at night)
  MeshHandle signals = std::make_shared<Mesh>();    // traffic-light lenses, drawn unlit
  MeshHandle water = std::make_shared<Mesh>();
  TriangleSoup groundSoup;       // static mesh collider of the ground's walls (water banks)
  std::vector<SolidBox> groundSolids;  // streets, sidewalks, lots, parks, beds: solid boxes
  std::vector<SolidBox> solids;  // buildings, walls
  std::vector<SolidBox> detailSolids;  // poles, trunks, props
  std::vector<SignalLenses> signalHeads;  // where each head's lenses are in `signals`
};

class CityTiles {
 public:
  /// Tiles of `size` metres over the bounds.
  CityTiles(const Rect& bounds, float size);
  /// The tile holding a ground point (clamped to the grid).
  CityTile& At(Vec2 p);
  std::vector<CityTile>& tiles() { return tiles_; }
  int countX() const { return nx_; }
  /// Centre of tile k.
  Vec2 Center(int k) const;

 private:
  Rect bounds_;
  float size_;
  int nx_, nz_;
  std::vector<CityTile> tiles_;
};

/// Streets, sidewalks, markings, lots, parks, water, bridges and walls into the tiles.
void EmitGround(const CityLayout& city, CityTiles& tiles);
/// Buildings, trees, lamps, props and traffic-light posts into the tiles.
void EmitObjects(const CityLayout& city, CityTiles& tiles);

}  // namespace zn::content
