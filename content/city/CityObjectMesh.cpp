/*
 * Turns the layout's buildings, trees, lamps, props and traffic light posts into coloured geometry
 * and collision boxes, sorted into city tiles. EmitObjects picks a tile by each object's position
 * and hands it to the matching emitter, which appends to that tile's meshes. Buildings go into
 * their own mesh with facade texture coordinates, small objects into the details mesh and lit lamp
 * heads into the glow mesh. Collision is kept apart from drawing as simple boxes, in solids for
 * buildings and detailSolids for the rest, so parts can be drawn without blocking anything.
 */
#include <algorithm>
#include <cmath>

#include "content/city/CityLook.h"
#include "content/city/CityTiles.h"

namespace zn::content {
namespace {

const Vec3 kTrunk{0.42f, 0.30f, 0.20f};
const Vec3 kMetal{0.30f, 0.31f, 0.33f};
const Vec3 kLampLight{1.0f, 0.93f, 0.75f};
const Vec3 kLampHousing{0.72f, 0.72f, 0.70f};
const Vec3 kWood{0.55f, 0.38f, 0.22f};
const Vec3 kBinGreen{0.20f, 0.35f, 0.25f};
const Vec3 kHydrant{0.80f, 0.15f, 0.12f};
const Vec3 kShelter{0.55f, 0.68f, 0.75f};
const Vec3 kGlassDark{0.22f, 0.30f, 0.40f};

/// A box given in a yaw frame (multiples of 90°): local x right, y up, z forward.
struct Frame {
  Vec3 origin;
  Vec3 right, forward;
  Frame(Vec3 o, float yaw) : origin(o) {
    // Rounding removes the tiny remainders of sine and cosine, so the axes are exactly 0 or ±1 and
    // boxes stay aligned to the world. Yaw 90 gives forward (1, 0, 0) and right (0, 0, −1).
    float s = std::round(std::sin(yaw * kDeg2Rad)), c = std::round(std::cos(yaw * kDeg2Rad));
    forward = {s, 0, c};
    right = {c, 0, -s};
  }
  SolidBox Box(Vec3 centre, Vec3 half) const {
    Vec3 w = origin + right * centre.x + kUp * centre.y + forward * centre.z;
    // The centre turns with its sign, but the half size takes absolute axes so that min stays
    // below max. At yaw 90 a half size of (0.9, 0.2, 0.25) becomes (0.25, 0.2, 0.9).
    Vec3 h = glm::abs(right) * half.x + kUp * half.y + glm::abs(forward) * half.z;
    return {w - h, w + h};
  }
};

// Draws a box without an underside and, unless told otherwise, makes the same box a collision
// solid.
void Solid(CityTile& t, const SolidBox& b, Vec3 color, bool collide = true) {
  MeshBuilder(*t.details).Box(b.min, b.max, color);
  if (collide) t.detailSolids.push_back(b);
}

void Windows(MeshBuilder& m, const Rect& fp, float y0, float y1, float step, Vec3 glass, Vec3 wall) {
  // Glass picks up some of the wall colour so the bands read as windows, not stripes.
  const Vec3 color = Lerp(wall, glass, 0.6f);
  // The bands stand 6 cm off the wall so they don't flicker against it, and stop 0.8 m short of
  // the corners. A footprint with a side under 2.6 m gets none, as too little glass would be left.
  const float out = 0.06f, inset = 0.8f;
  Vec2 lo = fp.min, hi = fp.max;
  if (hi.x - lo.x < 2.0f * inset + 1.0f || hi.y - lo.y < 2.0f * inset + 1.0f) return;
  step = std::max(step, (y1 - y0) / 9.0f);  // at most nine bands: vertices are a phone's budget
  const float band = std::min(1.3f, step * 0.38f);
  // A band is drawn only if it fits entirely below y1. The shop's call (0.6 to 3.2, step 10) gives
  // one band, from 0.6 to 1.9 m.
  for (float y = y0; y + band < y1; y += step) {
    float a = y, b = y + band;
    m.Quad({lo.x + inset, a, lo.y - out}, {lo.x + inset, b, lo.y - out}, {hi.x - inset, b, lo.y - out},
           {hi.x - inset, a, lo.y - out}, color);
    m.Quad({hi.x - inset, a, hi.y + out}, {hi.x - inset, b, hi.y + out}, {lo.x + inset, b, hi.y + out},
           {lo.x + inset, a, hi.y + out}, color);
    m.Quad({lo.x - out, a, hi.y - inset}, {lo.x - out, b, hi.y - inset}, {lo.x - out, b, lo.y + inset},
           {lo.x - out, a, lo.y + inset}, color * 0.92f);
    m.Quad({hi.x + out, a, lo.y + inset}, {hi.x + out, b, lo.y + inset}, {hi.x + out, b, hi.y - inset},
           {hi.x + out, a, hi.y - inset}, color * 0.92f);
  }
}

/// Facade texture coordinates for the vertices from `first` on: walls of the box lo–hi get
/// whole bays of about `bay` metres and whole floors of about `floor` metres; everything
/// facing up (roofs) or above the box gets one wall texel, whatever its size on screen.
void FacadeUvs(Mesh& mesh, size_t first, Vec3 lo, Vec3 hi, float bay, float floor) {
  const float cells = static_cast<float>(kFacadeCells);
  // The centre of the first texel: 0.5 / (8 · 32), half a pixel of a 256-pixel texture.
  const Vec2 roof(0.5f / static_cast<float>(kFacadeCells * kFacadeCellPixels));
  // Rounding to whole units keeps panes from being cut at a corner, and the minimum of 1 leaves a
  // narrow wall one bay. A 10 m wall with 3.2 m bays gets 3.
  auto whole = [](float length, float unit) { return std::max(1.0f, std::round(length / unit)); };
  const float floors = whole(hi.y - lo.y, floor);
  for (size_t i = first; i < mesh.vertices.size(); ++i) {
    Mesh::Vertex& v = mesh.vertices[i];
    if (std::abs(v.normal.y) > 0.5f || v.position.y > hi.y + 0.01f) {
      v.uv = roof;
      continue;
    }
    // A wall facing z runs along x, and the other way round.
    const bool alongX = std::abs(v.normal.z) > 0.5f;
    const float a0 = alongX ? lo.x : lo.z, a1 = alongX ? hi.x : hi.z;
    const float along = (alongX ? v.position.x : v.position.z) - a0;
    // Dividing by the cells turns bays and floors into texture repeats: the far end of a wall with
    // 3 bays is at u = 3 / 8 = 0.375, and the top of a wall with 2 floors at v = 0.25.
    v.uv = Vec2(along / (a1 - a0) * whole(a1 - a0, bay), (v.position.y - lo.y) / (hi.y - lo.y) * floors) / cells;
  }
}

/// A gable end wall's triangle is above the box: give it the roof texel too.
void RoofUvs(Mesh& mesh, size_t first) {
  const Vec2 roof(0.5f / static_cast<float>(kFacadeCells * kFacadeCellPixels));
  for (size_t i = first; i < mesh.vertices.size(); ++i) mesh.vertices[i].uv = roof;
}

// Each piece is added first and its texture coordinates rewritten after, from the vertex count
// remembered in `first`. That count must be taken again before the next piece, or the rewrite
// would also hit the walls already done. Every style ends with one collision box.
void EmitBuilding(const Building& b, CityTile& t) {
  MeshBuilder m(*t.buildings);
  Mesh& mesh = *t.buildings;
  size_t first = mesh.vertices.size();
  const Rect& fp = b.footprint;
  float h = b.height;
  switch (b.style) {
    case BuildingStyle::House: {
      // The roof rises by 0.3 of the shorter side, so 1.8 m on a 10 by 6 m house.
      float rise = std::min(fp.size().x, fp.size().y) * 0.3f;
      m.Box({fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, b.color, b.color);
      FacadeUvs(mesh, first, {fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, 3.2f, 2.9f);
      first = mesh.vertices.size();
      m.Gable(fp.min - Vec2(0.3f), fp.max + Vec2(0.3f), h, rise, b.roofColor);
      RoofUvs(mesh, first);
      // The collision box reaches the ridge but leaves out the 0.3 m eaves. Returning here skips
      // the shared box below, which would stop at the wall top.
      t.solids.push_back({{fp.min.x, 0, fp.min.y}, {fp.max.x, h + rise, fp.max.y}});
      return;
    }
    case BuildingStyle::Shop: {
      m.Box({fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, b.color, b.roofColor);
      FacadeUvs(mesh, first, {fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, 3.0f, 3.1f);
      // The shop window runs the whole front at street level, over the first floor's panes.
      first = mesh.vertices.size();
      // The glass lies in front of the facade, so it gets the plain wall texel; otherwise panes
      // would show on it.
      Windows(m, fp, 0.6f, 3.2f, 10.0f, kGlassDark, b.color);
      RoofUvs(mesh, first);
      break;
    }
    case BuildingStyle::Tower: {
      // The lower 70% fills the footprint and the rest is set back. Both parts use one floor
      // height: at 100 m it is 100 / 24 = 4.17 m, giving 17 floors below and 7 above.
      float base = h * 0.7f;
      Rect top = fp.Shrunk(std::min(fp.size().x, fp.size().y) * 0.12f);
      float step = std::max(3.5f, h / 24.0f);
      m.Box({fp.min.x, 0, fp.min.y}, {fp.max.x, base, fp.max.y}, b.color, b.roofColor);
      FacadeUvs(mesh, first, {fp.min.x, 0, fp.min.y}, {fp.max.x, base, fp.max.y}, 2.2f, step);
      first = mesh.vertices.size();
      m.Box({top.min.x, base, top.min.y}, {top.max.x, h, top.max.y}, b.color, b.roofColor);
      FacadeUvs(mesh, first, {top.min.x, base, top.min.y}, {top.max.x, h, top.max.y}, 2.2f, step);
      first = mesh.vertices.size();
      Rect plant = top.Shrunk(std::min(top.size().x, top.size().y) * 0.3f);
      // This rooftop box stands 3 m above the building's height and is not part of the collision
      // box.
      m.Box({plant.min.x, h, plant.min.y}, {plant.max.x, h + 3.0f, plant.max.y}, b.roofColor * 0.9f);
      RoofUvs(mesh, first);
      break;
    }
    case BuildingStyle::Block: {
      // Floors grow taller on high downtown blocks, which caps them at 20: a 100 m block has 5 m
      // floors, while one up to 70 m keeps 3.5 m.
      float step = b.zone == Zone::Downtown ? std::max(3.5f, h / 20.0f) : 3.4f;
      m.Box({fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, b.color, b.roofColor);
      FacadeUvs(mesh, first, {fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}, b.zone == Zone::Downtown ? 2.4f : 3.2f, step);
      first = mesh.vertices.size();
      Rect rim = fp.Shrunk(0.4f);
      // The inner roof panel is raised by 1 cm so that it doesn't share a plane with the roof
      // below it.
      m.Box({rim.min.x, h, rim.min.y}, {rim.max.x, h + 0.01f, rim.max.y}, b.roofColor * 0.85f);
      RoofUvs(mesh, first);
      break;
    }
  }
  // Shared by the styles that break out of the switch: the full footprint up to the building's
  // height, even where a tower's upper part is set back.
  t.solids.push_back({{fp.min.x, 0, fp.min.y}, {fp.max.x, h, fp.max.y}});
}

/// A six-sided double cone of radius `r` and half-height `h` at `c`: one lobe of a crown,
/// its upper half in `top` and its lower half in `under`.
void Lobe(MeshBuilder& m, Vec3 c, float r, float h, float turn, Vec3 top, Vec3 under) {
  const Vec3 apex = c + Vec3(0, h, 0), foot = c - Vec3(0, h, 0);
  for (int k = 0; k < 6; ++k) {
    float a0 = turn + static_cast<float>(k) * kPi / 3.0f, a1 = a0 + kPi / 3.0f;
    // The widest ring sits 0.15 h below the centre, so the upper cone is taller than the lower
    // one.
    Vec3 p0 = c + Vec3(std::sin(a0) * r, -0.15f * h, std::cos(a0) * r);
    Vec3 p1 = c + Vec3(std::sin(a1) * r, -0.15f * h, std::cos(a1) * r);
    // The two triangles take the ring points in opposite orders so that both normals point
    // outward.
    m.Triangle(p1, apex, p0, top);
    m.Triangle(p0, foot, p1, under);
  }
}

/// A tree crown of radius about 1 and height 2 around the origin: a central lobe and three
/// smaller ones around its shoulders, in two greens (the tint multiplies both).
MeshHandle Crown() {
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder m(*mesh);
  const Vec3 light{1.05f, 1.04f, 0.78f}, deep{0.72f, 0.86f, 0.82f};
  Lobe(m, {0, 0.05f, 0}, 0.82f, 0.95f, 0.0f, deep * 1.1f, deep * 0.95f);
  for (int k = 0; k < 3; ++k) {
    float a = static_cast<float>(k) * 2.0f * kPi / 3.0f + 0.5f;
    // The three lobes step down around the crown, at heights 0.18, 0.06 and −0.06, so its outline
    // isn't even.
    Vec3 c{std::sin(a) * 0.5f, 0.18f - 0.12f * static_cast<float>(k), std::cos(a) * 0.5f};
    Vec3 top = k == 1 ? deep * 1.05f : light;
    Lobe(m, c, 0.55f, 0.62f, a, top, top * 0.9f);
  }
  return mesh;
}

/// Four sides of a unit column from y = 0 to 1, x and z in [−1, 1] (no caps: never seen).
MeshHandle Column() {
  // The origin is at the foot and the sides are at ±1, so a scale of (0.2, 2, 0.2) makes a post
  // 0.4 m wide and 2 m tall.
  auto mesh = std::make_shared<Mesh>();
  MeshBuilder m(*mesh);
  m.Quad({-1, 0, -1}, {-1, 1, -1}, {1, 1, -1}, {1, 0, -1}, Vec3(1.0f));
  m.Quad({1, 0, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, 0, 1}, Vec3(1.0f));
  m.Quad({-1, 0, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, 0, -1}, Vec3(0.9f));
  m.Quad({1, 0, -1}, {1, 1, -1}, {1, 1, 1}, {1, 0, 1}, Vec3(0.9f));
  return mesh;
}

// Templates built once per EmitObjects call; emitters append them to the tile meshes, with the
// trunk column serving for lamp and light posts too.
struct Pieces {
  MeshHandle crown = Crown();
  MeshHandle trunk = Column();
};

void EmitTree(const Pieces& p, const Tree& tree, int k, CityTile& t) {
  Vec3 base = tree.position;
  float trunkH = tree.height * 0.4f;
  // Only the trunk collides, so the crown never blocks anything.
  t.detailSolids.push_back({base - Vec3(0.2f, 0, 0.2f), base + Vec3(0.2f, trunkH, 0.2f)});
  MeshBuilder(*t.details).Append(*p.trunk, Trs(base, kIdentity, Vec3(0.2f, trunkH, 0.2f)), kTrunk);
  float r = tree.crownRadius;
  // Tint and turn come from the tree's index, not from a random source, so the same layout gives
  // the same trees.
  Vec3 tint = k % 3 == 0 ? Vec3(0.30f, 0.55f, 0.22f) : k % 3 == 1 ? Vec3(0.36f, 0.62f, 0.25f) : Vec3(0.26f, 0.48f, 0.22f);
  // The crown is centred in the height above the trunk. A 5 m tree has a 2 m trunk, a crown centre
  // at 3.5 m and a vertical scale of 1.65.
  float cy = trunkH + (tree.height - trunkH) * 0.5f;
  MeshBuilder(*t.details).Append(*p.crown, Trs(base + Vec3(0, cy, 0), AngleAxis(k * 37.0f, kUp),
                                              Vec3(r, (tree.height - trunkH) * 0.55f, r)), tint);
}

void EmitLamp(const Pieces& p, const StreetLamp& lamp, CityTile& t) {
  Frame f(lamp.position, lamp.yaw);
  SolidBox pole = f.Box({0, 3.0f, 0}, {0.09f, 3.0f, 0.09f});
  t.detailSolids.push_back(pole);
  MeshBuilder(*t.details).Append(*p.trunk, Trs(lamp.position, kIdentity, Vec3(0.09f, 6.0f, 0.09f)), kMetal);
  // The arm reaches forward from the pole top to 1.65 m, into the lamp head, which spans 1.2 to
  // 1.9 m. Neither collides.
  Solid(t, f.Box({0, 5.95f, 0.8f}, {0.06f, 0.06f, 0.85f}), kMetal, false);
  // The housing shows by day; at night the lit head (a hair larger) covers it.
  const SolidBox housing = f.Box({0, 5.85f, 1.55f}, {0.21f, 0.07f, 0.34f});
  // Lamp heads hang over the street and are seen from below, so they need the underside that Box
  // leaves out by default.
  MeshBuilder(*t.details).Box(housing.min, housing.max, kLampHousing, true);
  SolidBox head = f.Box({0, 5.85f, 1.55f}, {0.22f, 0.08f, 0.35f});
  MeshBuilder(*t.glow).Box(head.min, head.max, kLampLight, true);
}

// Positions are at ground level and backs lie on the negative z side, so yaw decides which way a
// bench or shelter faces. Parts that overhang or add little to the main body are drawn without
// collision.
void EmitProp(const Prop& p, CityTile& t) {
  Frame f(p.position, p.yaw);
  switch (p.kind) {
    case PropKind::Bench:
      Solid(t, f.Box({0, 0.3f, 0}, {0.9f, 0.2f, 0.25f}), kWood);
      Solid(t, f.Box({0, 0.8f, -0.22f}, {0.9f, 0.3f, 0.04f}), kWood, false);
      break;
    case PropKind::Bin:
      Solid(t, f.Box({0, 0.45f, 0}, {0.25f, 0.45f, 0.25f}), kBinGreen);
      break;
    case PropKind::Hydrant:
      Solid(t, f.Box({0, 0.35f, 0}, {0.14f, 0.35f, 0.14f}), kHydrant);
      Solid(t, f.Box({0, 0.45f, 0}, {0.22f, 0.06f, 0.06f}), kHydrant, false);
      break;
    case PropKind::BusStop:
      Solid(t, f.Box({0, 2.6f, 0.2f}, {2.0f, 0.06f, 0.8f}), kShelter * 0.8f, false);
      Solid(t, f.Box({0, 1.3f, -0.55f}, {2.0f, 1.2f, 0.04f}), kShelter);
      // The posts end at 2.6 m, inside the roof slab that spans 2.54 to 2.66 m, so no gap shows.
      Solid(t, f.Box({-1.95f, 1.3f, 0.2f}, {0.05f, 1.3f, 0.05f}), kMetal);
      Solid(t, f.Box({1.95f, 1.3f, 0.2f}, {0.05f, 1.3f, 0.05f}), kMetal);
      Solid(t, f.Box({0, 0.45f, -0.3f}, {1.2f, 0.05f, 0.2f}), kWood, false);
      break;
  }
}

void EmitLightPost(const Pieces& p, const JunctionArm& arm, CityTile& t) {
  Frame f(arm.lightPost, arm.lightYaw);
  t.detailSolids.push_back(f.Box({0, 2.2f, 0}, {0.1f, 2.2f, 0.1f}));
  MeshBuilder(*t.details).Append(*p.trunk, Trs(arm.lightPost, kIdentity, Vec3(0.1f, 4.4f, 0.1f)), kMetal);
  // The signal box spans 3.95 to 5.25 m and hides the open top of the 4.4 m post. It collides as
  // well, by Solid's default.
  Solid(t, f.Box({0, 4.6f, 0}, {0.22f, 0.65f, 0.14f}), Vec3(0.15f));
}

}  // namespace

// An object goes whole into one tile, even where it reaches over the tile's edge. Buildings are
// placed by their footprint centre, the others by their own position.
void EmitObjects(const CityLayout& c, CityTiles& tiles) {
  for (const Building& b : c.buildings) EmitBuilding(b, tiles.At(b.footprint.center()));
  Pieces pieces;
  for (size_t k = 0; k < c.trees.size(); ++k) {
    const Tree& tree = c.trees[k];
    EmitTree(pieces, tree, static_cast<int>(k), tiles.At({tree.position.x, tree.position.z}));
  }
  for (const StreetLamp& l : c.lamps) EmitLamp(pieces, l, tiles.At({l.position.x, l.position.z}));
  for (const Prop& p : c.props) EmitProp(p, tiles.At({p.position.x, p.position.z}));
  for (size_t j = 0; j < c.junctions.size(); ++j) {
    if (!c.junctions[j].lights) continue;
    const std::vector<JunctionArm>& arms = c.junctions[j].arms;
    for (size_t a = 0; a < arms.size(); ++a) {
      // Each arm looks up its own tile, since the posts of one junction can stand in different
      // tiles; the lenses follow their post.
      CityTile& t = tiles.At({arms[a].lightPost.x, arms[a].lightPost.z});
      EmitLightPost(pieces, arms[a], t);
      EmitSignalLenses(arms[a], static_cast<int>(j), static_cast<int>(a), t);
    }
  }
}

}  // namespace zn::content
