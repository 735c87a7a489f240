#pragma once
// The lamps of every traffic-light head in the city: three lenses (red, amber, green, top to
// bottom) per light post, drawn in one unlit mesh per tile so that a head costs no draw call
// and no scene object of its own. Lighting a lamp rewrites that head's lens colours.
#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace zn::content {

class CityTiles;
struct CityTile;

/// Where a head's lenses sit in a tile's signal mesh (12 vertices: 4 per lens, red first).
struct SignalLenses {
  int junction = 0, arm = 0;
  uint32_t firstVertex = 0;
};

/// Appends the three dark lenses of the head on `arm`'s light post to `tile`'s signal mesh and
/// records where they went. The lenses face the arm's traffic.
void EmitSignalLenses(const JunctionArm& arm, int junction, int armIndex, CityTile& tile);

/// On the city's root. Lamp 0 red, 1 amber, 2 green, −1 all dark.
class CitySignals : public Component {
 public:
  enum Lamp { kDark = -1, kRed = 0, kAmber = 1, kGreen = 2 };
  /// Takes the lens records of every tile; each head starts as its junction's first phase
  /// shows it (phase-0 arms green, the others red).
  CitySignals(const CityLayout& layout, CityTiles& tiles);
  /// Lights `lamp` (anything outside 0–2 is dark) on arm `arm` of junction `junction` and
  /// darkens its other two lenses; seen from the next drawn frame. Unknown heads are ignored.
  void SetLamp(int junction, int arm, int lamp);
  /// The lit lamp of that head; kDark for a head that does not exist.
  int lamp(int junction, int arm) const;
  int headCount() const { return static_cast<int>(heads_.size()); }

 private:
  struct Head {
    MeshHandle mesh;  // the tile's signal mesh
    uint32_t firstVertex = 0;
    int lamp = kDark;
  };
  int Index(int junction, int arm) const;
  std::vector<int> firstHead_;  // per junction: index of its arm 0 in heads_, −1 without lights
  std::vector<int> armCount_;
  std::vector<Head> heads_;
};

}  // namespace zn::content
