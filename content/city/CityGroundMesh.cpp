#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/CityBuildSteps.h"
#include "content/city/CityTiles.h"

namespace zn::content {
namespace {

const Vec3 kAsphalt{0.23f, 0.23f, 0.25f};
const Vec3 kPavement{0.74f, 0.72f, 0.68f};
const Vec3 kPlaza{0.64f, 0.62f, 0.58f};
const Vec3 kLawn{0.46f, 0.64f, 0.33f};
const Vec3 kGrass{0.40f, 0.63f, 0.30f};
const Vec3 kPath{0.82f, 0.76f, 0.60f};
const Vec3 kParking{0.32f, 0.32f, 0.34f};
const Vec3 kWater{0.22f, 0.47f, 0.66f};
const Vec3 kWaterEdge{0.10f, 0.24f, 0.30f};  // in the banks' shade and over the shallows
constexpr float kWaterEdgeWidth = 4.0f;
constexpr float kWaterRepeat = 24.0f;  // metres the ripple texture spans before it repeats
const Vec3 kBed{0.36f, 0.33f, 0.26f};
const Vec3 kQuay{0.58f, 0.56f, 0.52f};
const Vec3 kWallColor{0.68f, 0.64f, 0.58f};
const Vec3 kWhite{0.92f, 0.92f, 0.90f};
const Vec3 kYellow{0.95f, 0.80f, 0.25f};
constexpr float kPaint = 0.02f;
// How far the ground's collision boxes reach under their top. The ground is solid rather than
// a sheet of triangles: a small piece that digs into the surface within one step (gore, a limb
// of a rag doll) is pushed back up instead of out through the underside.
constexpr float kGroundDepth = 1.0f;

Vec3 At(Vec2 p, float y) { return {p.x, y, p.y}; }

/// A walkable or drivable flat piece: drawn and part of the ground collider.
void Surface(CityTile& t, Vec2 lo, Vec2 hi, float y, Vec3 color) {
  MeshBuilder(*t.ground).Flat(lo, hi, y, color);
  t.groundSolids.push_back({At(lo, y - kGroundDepth), At(hi, y)});
}

/// A raised box (sidewalk, deck, wall) drawn and collided.
void Slab(CityTile& t, Vec3 lo, Vec3 hi, Vec3 color) {
  MeshBuilder(*t.ground).Box(lo, hi, color);
  t.groundSolids.push_back({lo, hi});
}

void Paint(CityTile& t, Vec2 lo, Vec2 hi, Vec3 color) { MeshBuilder(*t.ground).Flat(lo, hi, kPaint, color); }

/// Rect minus a hole inside it, as up to four rectangles.
std::vector<Rect> Around(const Rect& r, const Rect& hole) {
  std::vector<Rect> out;
  out.push_back({r.min, {r.max.x, hole.min.y}});
  out.push_back({{r.min.x, hole.max.y}, r.max});
  out.push_back({{r.min.x, hole.min.y}, {hole.min.x, hole.max.y}});
  out.push_back({{hole.max.x, hole.min.y}, {r.max.x, hole.max.y}});
  return out;
}

/// Lines along a road: median, lane dividers (dashed), parking edge.
void RoadMarkings(const CityLayout& c, const Road& road, CityTile& t) {
  const Street& s = c.streets[road.street];
  const Rect& cw = road.carriageway;
  float from = s.westEast ? cw.min.x : cw.min.y, to = s.westEast ? cw.max.x : cw.max.y;
  auto line = [&](float across, float width, float a, float b, Vec3 color) {
    if (s.westEast) Paint(t, {a, s.coord + across - width * 0.5f}, {b, s.coord + across + width * 0.5f}, color);
    else Paint(t, {s.coord + across - width * 0.5f, a}, {s.coord + across + width * 0.5f, b}, color);
  };
  float start = from + kCrosswalkWidth + kStopLineGap, end = to - kCrosswalkWidth - kStopLineGap;
  for (float side : {-1.0f, 1.0f}) {
    line(side * (s.medianHalfWidth - 0.2f), 0.15f, start, end, kYellow);
    for (int k = 1; k < s.lanesPerDirection; ++k) {
      float across = side * (s.medianHalfWidth + s.laneWidth * static_cast<float>(k));
      for (float a = start + 2.0f; a + 3.0f < end; a += 9.0f) line(across, 0.15f, a, a + 3.0f, kWhite);
    }
    if (s.parkingWidth > 0.0f)
      line(side * (s.medianHalfWidth + s.laneWidth * static_cast<float>(s.lanesPerDirection)), 0.12f, start, end, kWhite);
  }
}

void Roads(const CityLayout& c, CityTiles& tiles) {
  for (const Road& road : c.roads) {
    CityTile& t = tiles.At(road.carriageway.center());
    Surface(t, road.carriageway.min, road.carriageway.max, 0.0f, kAsphalt);
    RoadMarkings(c, road, t);
    if (road.bridge) {
      const Street& s = c.streets[road.street];
      float half = s.halfWidth + s.sidewalkWidth;
      const Rect& cw = road.carriageway;
      Slab(t, {s.coord - half, -1.2f, cw.min.y}, {s.coord + half, -0.01f, cw.max.y}, kQuay);
      for (float side : {-1.0f, 1.0f}) {
        float x = s.coord + side * (half - 0.15f);
        Slab(t, {x - 0.15f, kKerbHeight, cw.min.y}, {x + 0.15f, 1.1f, cw.max.y}, kWallColor);
      }
    }
  }
  for (const Junction& j : c.junctions) {
    CityTile& t = tiles.At(j.box.center());
    Surface(t, j.box.min, j.box.max, 0.0f, kAsphalt);
    for (const JunctionArm& a : j.arms) {
      Vec3 d = a.stopLineOuter - a.stopLineInner;
      bool alongZ = std::fabs(d.z) > std::fabs(d.x);  // the line runs across a west–east road
      Vec2 lo{std::min(a.stopLineInner.x, a.stopLineOuter.x), std::min(a.stopLineInner.z, a.stopLineOuter.z)};
      Vec2 hi{std::max(a.stopLineInner.x, a.stopLineOuter.x), std::max(a.stopLineInner.z, a.stopLineOuter.z)};
      if (alongZ) lo.x -= 0.25f, hi.x += 0.25f;
      else lo.y -= 0.25f, hi.y += 0.25f;
      Paint(t, lo, hi, kWhite);
    }
  }
  for (const Crosswalk& cw : c.crosswalks) {
    CityTile& t = tiles.At(cw.rect.center());
    const Rect& r = cw.rect;
    if (cw.stripesAlongX) {
      for (float z = r.min.y + 0.5f; z + 0.5f < r.max.y; z += 1.2f) Paint(t, {r.min.x + 0.3f, z}, {r.max.x - 0.3f, z + 0.6f}, kWhite);
    } else {
      for (float x = r.min.x + 0.5f; x + 0.5f < r.max.x; x += 1.2f) Paint(t, {x, r.min.y + 0.3f}, {x + 0.6f, r.max.y - 0.3f}, kWhite);
    }
  }
  for (const Sidewalk& s : c.sidewalks) {
    CityTile& t = tiles.At(s.rect.center());
    Slab(t, At(s.rect.min, 0.0f), At(s.rect.max, s.height), kPavement);
  }
}

void Blocks(const CityLayout& c, CityTiles& tiles) {
  const CityParams defaults;
  std::vector<char> special(c.lots.size(), 0);
  for (const Park& p : c.parks) {
    CityTile& t = tiles.At(p.area.center());
    if (p.hasPond) {
      for (const Rect& r : Around(p.area, p.pond)) Surface(t, r.min, r.max, kKerbHeight, kGrass);
    } else {
      Surface(t, p.area.min, p.area.max, kKerbHeight, kGrass);
    }
    for (const Rect& path : p.paths) MeshBuilder(*t.ground).Flat(path.min, path.max, kKerbHeight + 0.03f, kPath);
  }
  for (const ParkingLot& lot : c.parkingLots) {
    CityTile& t = tiles.At(lot.area.center());
    Surface(t, lot.area.min, lot.area.max, kKerbHeight, kParking);
    for (float x = lot.area.min.x + 3.0f; x < lot.area.max.x - 3.0f; x += 2.8f)
      for (float zc : {lot.area.min.y + 3.0f, lot.area.max.y - 8.0f})
        MeshBuilder(*t.ground).Flat({x, zc}, {x + 0.12f, zc + 5.0f}, kKerbHeight + 0.02f, kWhite);
  }
  for (size_t k = 0; k < c.lots.size(); ++k) {
    const Rect& lot = c.lots[k];
    bool covered = false;
    for (const Park& p : c.parks) covered |= p.area.Overlaps(lot);
    for (const ParkingLot& p : c.parkingLots) covered |= p.area.Overlaps(lot);
    CityTile& t = tiles.At(lot.center());
    Zone z = ZoneAt(defaults, c.downtownCenter, lot.center());
    if (!covered) {
      Surface(t, lot.min, lot.max, kKerbHeight, z == Zone::Suburb ? kLawn : kPlaza);
    } else {
      // The strip around a parking lot.
      for (const ParkingLot& p : c.parkingLots)
        if (p.area.Overlaps(lot))
          for (const Rect& r : Around(lot, p.area)) Surface(t, r.min, r.max, kKerbHeight, kPlaza);
    }
  }
  for (const Rect& belt : c.greenBelts) Surface(tiles.At(belt.center()), belt.min, belt.max, kKerbHeight, kGrass);
}

// Railings stand along every bank: the quay drops to the bed, higher than anyone climbs.
constexpr float kRailTop = 1.1f, kRailThickness = 0.2f;

/// The railing along one bank, x0 → x1 at z (land side from zLand), broken where a bridge
/// meets the bank.
void BankRailingAlongX(CityTile& t, const std::vector<Rect>& bridges, float x0, float x1, float z, float zLand) {
  float from = x0;
  auto piece = [&](float a, float b) {
    if (b - a > 0.05f) Slab(t, {a, kKerbHeight, std::min(z, zLand)}, {b, kRailTop, std::max(z, zLand)}, kWallColor);
  };
  for (const Rect& deck : bridges) {  // sorted west to east
    if (deck.max.x <= from || deck.min.x >= x1 || z < deck.min.y || z > deck.max.y) continue;
    piece(from, std::max(from, deck.min.x));
    from = std::max(from, deck.max.x);
  }
  piece(from, x1);
}

/// The water surface of a piece running along x: darker toward both banks.
void WaterSurface(Mesh& mesh, const Rect& piece, float y) {
  const float e = std::min(kWaterEdgeWidth, piece.size().y * 0.25f);
  const float z[4] = {piece.min.y, piece.min.y + e, piece.max.y - e, piece.max.y};
  const size_t first = mesh.vertices.size();
  MeshBuilder m(mesh);
  for (int k = 0; k < 3; ++k) m.Flat({piece.min.x, z[k]}, {piece.max.x, z[k + 1]}, y, kWater);
  for (size_t i = first; i < mesh.vertices.size(); ++i) {
    Mesh::Vertex& v = mesh.vertices[i];
    if (v.position.z == z[0] || v.position.z == z[3]) v.color = Vec4(kWaterEdge, 1.0f);
    v.uv = Vec2(v.position.x, v.position.z) / kWaterRepeat;
  }
}

void Water(const CityLayout& c, CityTiles& tiles) {
  // The bridge decks (sidewalks included) over the water, west to east.
  std::vector<Rect> bridges;
  for (const Road& road : c.roads)
    if (road.bridge) {
      const Street& s = c.streets[road.street];
      const float half = s.halfWidth + s.sidewalkWidth;
      bridges.push_back({{s.coord - half, road.carriageway.min.y}, {s.coord + half, road.carriageway.max.y}});
    }
  std::sort(bridges.begin(), bridges.end(), [](const Rect& a, const Rect& b) { return a.min.x < b.min.x; });
  for (const WaterArea& w : c.water) {
    // Long water areas are cut into tile-sized pieces so each tile culls its own.
    for (float x0 = w.area.min.x; x0 < w.area.max.x; x0 += 250.0f) {
      Rect piece{{x0, w.area.min.y}, {std::min(w.area.max.x, x0 + 250.0f), w.area.max.y}};
      CityTile& t = tiles.At(piece.center());
      WaterSurface(*t.water, piece, w.surfaceHeight);
      Surface(t, piece.min, piece.max, w.bedHeight, kBed);
      // Banks facing the water.
      MeshBuilder g(*t.ground);
      float top = kKerbHeight, bed = w.bedHeight;
      Vec3 a{piece.min.x, bed, piece.min.y}, b{piece.min.x, top, piece.min.y}, cc{piece.max.x, top, piece.min.y},
          d{piece.max.x, bed, piece.min.y};
      g.Quad(d, cc, b, a, kQuay);
      t.groundSoup.AddQuad(d, cc, b, a);
      Vec3 e{piece.min.x, bed, piece.max.y}, f{piece.min.x, top, piece.max.y}, gg{piece.max.x, top, piece.max.y},
          h{piece.max.x, bed, piece.max.y};
      g.Quad(e, f, gg, h, kQuay);
      t.groundSoup.AddQuad(e, f, gg, h);
      BankRailingAlongX(t, bridges, piece.min.x, piece.max.x, piece.min.y, piece.min.y - kRailThickness);
      BankRailingAlongX(t, bridges, piece.min.x, piece.max.x, piece.max.y, piece.max.y + kRailThickness);
      if (piece.size().x < 200.0f) {  // a pond: banks on its short sides too
        for (float x : {piece.min.x - kRailThickness, piece.max.x})
          Slab(t, {x, kKerbHeight, piece.min.y - kRailThickness}, {x + kRailThickness, kRailTop, piece.max.y + kRailThickness},
               kWallColor);
        Vec3 w0{piece.min.x, bed, piece.min.y}, w1{piece.min.x, top, piece.min.y}, w2{piece.min.x, top, piece.max.y},
            w3{piece.min.x, bed, piece.max.y};
        g.Quad(w0, w1, w2, w3, kQuay);
        t.groundSoup.AddQuad(w0, w1, w2, w3);
        Vec3 e0{piece.max.x, bed, piece.max.y}, e1{piece.max.x, top, piece.max.y}, e2{piece.max.x, top, piece.min.y},
            e3{piece.max.x, bed, piece.min.y};
        g.Quad(e0, e1, e2, e3, kQuay);
        t.groundSoup.AddQuad(e0, e1, e2, e3);
      }
    }
  }
}

}  // namespace

void EmitGround(const CityLayout& c, CityTiles& tiles) {
  Roads(c, tiles);
  Blocks(c, tiles);
  Water(c, tiles);
  // Walls go in pieces of at most kWallPiece along their length, each in its own tile: one
  // collider a city long has triangles so long that rays slip through it in places.
  constexpr float kWallPiece = 40.0f;
  for (const Wall& w : c.walls) {
    const int axis = w.size.x >= w.size.z ? 0 : 2;
    const int pieces = std::max(1, static_cast<int>(std::ceil(w.size[axis] / kWallPiece)));
    const Vec3 lo = w.center - w.size * 0.5f, hi = w.center + w.size * 0.5f;
    for (int k = 0; k < pieces; ++k) {
      Vec3 a = lo, b = hi;
      a[axis] = lo[axis] + w.size[axis] * static_cast<float>(k) / pieces;
      b[axis] = lo[axis] + w.size[axis] * static_cast<float>(k + 1) / pieces;
      CityTile& t = tiles.At({(a.x + b.x) * 0.5f, (a.z + b.z) * 0.5f});
      MeshBuilder(*t.ground).Box(a, b, kWallColor);
      t.solids.push_back({a, b});
    }
  }
}

}  // namespace zn::content
