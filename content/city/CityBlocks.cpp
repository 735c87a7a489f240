/*
 * Turns each lot into a park, a parking lot or a group of buildings, then plants the green belts
 * with trees. A lot for buildings is cut recursively into parcels, and a parcel takes at most one
 * building. The lots, the green belts and the downtown centre must already be in the layout, and
 * the results are appended to it. The draws come from one shared Random, so adding, dropping or
 * reordering one changes everything generated after it.
 */
#include <algorithm>
#include <cmath>

#include "content/city/CityBuildSteps.h"

namespace zn::content {
namespace {

struct ZoneStyle {
  float minParcel, maxParcel;  // parcel side lengths a block is split into
  float gap;                   // between neighbouring buildings
  float parkChance, parkingChance;
};

// The zone's numeric value picks the row, so the rows must stay in the order of the Zone values.
const ZoneStyle& StyleOf(Zone z) {
  static const ZoneStyle styles[] = {
      {26.0f, 44.0f, 1.0f, 0.05f, 0.04f},  // downtown
      {24.0f, 40.0f, 2.0f, 0.09f, 0.06f},  // midtown
      {22.0f, 34.0f, 4.0f, 0.12f, 0.02f},  // suburb
  };
  return styles[static_cast<int>(z)];
}

Vec3 Pick(Random& r, const std::vector<Vec3>& palette) {
  return palette[r.Range(0, static_cast<int>(palette.size()))] * r.Range(0.9f, 1.05f);
}

const std::vector<Vec3> kTowerColors = {{0.55f, 0.66f, 0.78f}, {0.70f, 0.72f, 0.75f}, {0.82f, 0.78f, 0.68f},
                                        {0.45f, 0.55f, 0.65f}, {0.88f, 0.86f, 0.82f}, {0.60f, 0.70f, 0.72f}};
const std::vector<Vec3> kMidColors = {{0.72f, 0.42f, 0.34f}, {0.85f, 0.74f, 0.55f}, {0.78f, 0.60f, 0.42f},
                                      {0.66f, 0.66f, 0.62f}, {0.90f, 0.82f, 0.70f}, {0.58f, 0.46f, 0.40f}};
const std::vector<Vec3> kHouseColors = {{0.95f, 0.90f, 0.78f}, {0.80f, 0.88f, 0.92f}, {0.92f, 0.80f, 0.70f},
                                        {0.86f, 0.92f, 0.80f}, {0.98f, 0.96f, 0.92f}, {0.95f, 0.84f, 0.60f}};
const std::vector<Vec3> kRoofColors = {{0.62f, 0.26f, 0.20f}, {0.40f, 0.30f, 0.26f}, {0.35f, 0.36f, 0.40f},
                                       {0.55f, 0.35f, 0.22f}};

// Cuts the rectangle across its longer side and recurses into both halves until the pieces are
// small enough. The pieces share their cut edge, so together they cover the whole lot.
void Split(Random& r, Rect rect, const ZoneStyle& st, int depth, std::vector<Rect>& out) {
  Vec2 size = rect.size();
  bool alongX = size.x >= size.y;
  float len = alongX ? size.x : size.y;
  // A side over maxParcel still stays whole if it can't give two pieces of minParcel: downtown, 48
  // m is over 44 but under 2 × 26.
  if (depth > 10 || len <= st.maxParcel || len < 2.0f * st.minParcel) {
    out.push_back(rect);
    return;
  }
  // The check above keeps `lo` at 0.5 or less, so the range can't turn inside out. In midtown a 50
  // m side gives lo = 0.48 and a cut between 0.48 and 0.52, so both pieces keep at least 24 m.
  float lo = st.minParcel / len, t = r.Range(std::max(0.35f, lo), std::min(0.65f, 1.0f - lo));
  Rect a = rect, b = rect;
  if (alongX) a.max.x = b.min.x = rect.min.x + size.x * t;
  else a.max.y = b.min.y = rect.min.y + size.y * t;
  Split(r, a, st, depth + 1, out);
  Split(r, b, st, depth + 1, out);
}

bool OnEdge(const Rect& parcel, const Rect& lot) {
  const float e = 0.01f;
  return parcel.min.x < lot.min.x + e || parcel.min.y < lot.min.y + e || parcel.max.x > lot.max.x - e ||
         parcel.max.y > lot.max.y - e;
}

void AddTree(Random& r, Vec2 p, CityLayout& c) {
  c.trees.push_back({{p.x, kKerbHeight, p.y}, r.Range(5.0f, 9.0f), r.Range(1.8f, 3.0f)});
}

/// Trees on a jittered grid over an area, clear of the given rectangles by `clear` metres.
void Scatter(Random& r, Rect area, float cell, float chance, const std::vector<Rect>& avoid, CityLayout& c) {
  Rect inner = area.Shrunk(3.5f);
  for (float z = inner.min.y; z <= inner.max.y; z += cell) {
    for (float x = inner.min.x; x <= inner.max.x; x += cell) {
      // The jitter is at most 0.6 of a cell, so two trees of one call stay at least 0.4 of a cell
      // apart: 4.8 m on the parks' 12 m grid.
      Vec2 p{x + r.Range(0.0f, cell * 0.6f), z + r.Range(0.0f, cell * 0.6f)};
      if (r.Value() > chance || !inner.Contains(p)) continue;
      Rect crown{p - Vec2(3.5f), p + Vec2(3.5f)};
      bool blocked = false;
      for (const Rect& a : avoid) blocked |= crown.Overlaps(a);
      if (!blocked) AddTree(r, p, c);
    }
  }
}

void MakePark(Random& r, const Rect& lot, CityLayout& c) {
  Park park;
  park.area = lot;
  Vec2 mid = lot.center();
  park.paths.push_back(Rect{{lot.min.x, mid.y - 1.5f}, {lot.max.x, mid.y + 1.5f}});
  park.paths.push_back(Rect{{mid.x - 1.5f, lot.min.y}, {mid.x + 1.5f, lot.max.y}});
  Vec2 size = lot.size();
  std::vector<Rect> avoid = park.paths;
  // The pond sits in the middle of the quadrant towards lot.max, clear of both paths. In a 100 m
  // square lot it runs from 60 to 90 m on each axis, while the paths end at 51.5 m. It joins
  // `avoid` before the trees are scattered, and is also listed as water.
  if (std::min(size.x, size.y) > 90.0f) {
    park.hasPond = true;
    Vec2 q = (lot.max + mid) * 0.5f, half = (lot.max - mid) * 0.3f;
    park.pond = Rect{q - half, q + half};
    avoid.push_back(park.pond);
    WaterArea pond;
    pond.area = park.pond;
    pond.surfaceHeight = -0.2f;
    pond.bedHeight = -1.2f;
    c.water.push_back(pond);
  }
  Scatter(r, lot, 12.0f, 0.6f, avoid, c);
  // Benches beside the paths, halfway along each arm.
  for (int k = 0; k < 4; ++k) {
    // The comparisons give (1, 0), (-1, 0), (0, 1) and (0, -1) for k = 0 to 3, one arm of the
    // crossing paths each.
    float sx = (k == 0) - (k == 1), sz = (k == 2) - (k == 3);
    Vec2 along = mid + Vec2(sx * size.x * 0.25f, sz * size.y * 0.25f);
    // 2.6 m from the path's centre line is 1.1 m beyond its edge.
    Vec2 side = sx != 0 ? Vec2(0, 2.6f) : Vec2(2.6f, 0);
    Vec2 p = along + side;
    // The bench stands on the +z or +x side of its path, so 180 or 270 degrees turns it back to
    // face the path.
    float yaw = sx != 0 ? 180.0f : 270.0f;
    c.props.push_back({PropKind::Bench, {p.x, kKerbHeight, p.y}, yaw});
  }
  c.parks.push_back(std::move(park));
}

void MakeBuildings(Random& r, const CityParams& p, const Rect& lot, Zone zone, CityLayout& c) {
  const ZoneStyle& st = StyleOf(zone);
  std::vector<Rect> parcels;
  Split(r, lot, st, 0, parcels);
  // Measured from the lot's centre, so the downtown buildings of one lot share the same base
  // height.
  float d = glm::length(lot.center() - c.downtownCenter);
  for (const Rect& parcel : parcels) {
    bool edge = OnEdge(parcel, lot);
    // Half the gap comes off each side, which leaves neighbours a whole gap apart.
    Rect fp = parcel.Shrunk(st.gap * 0.5f);
    if (zone == Zone::Suburb) {
      // A suburban parcel that doesn't touch the lot's border gets a single tree instead of a
      // house.
      if (!edge) {
        AddTree(r, parcel.center(), c);
        continue;
      }
      fp = fp.Shrunk(r.Range(2.0f, 4.0f));
    } else if (!edge && r.Value() < 0.3f) {
      continue;  // a courtyard
    }
    Vec2 size = fp.size();
    // Thin lots that Split leaves whole can shrink to almost nothing once the gap and setback are
    // taken off.
    if (size.x < 6.0f || size.y < 6.0f) continue;
    Building b;
    b.footprint = fp;
    b.zone = zone;
    b.roofColor = Pick(r, kRoofColors);
    if (zone == Zone::Downtown) {
      // The base falls from 150 m at the centre to 35 m at downtownRadius. Halfway out it is 92.5
      // m, which gives buildings of about 42 to 102 m. At the rim 35 × 0.45 is 15.75, so the 16 m
      // floor takes over.
      float base = Lerp(150.0f, 35.0f, d / p.downtownRadius);
      b.height = std::max(16.0f, base * r.Range(0.45f, 1.1f));
      b.style = b.height > 50.0f && std::min(size.x, size.y) > 18.0f ? BuildingStyle::Tower : BuildingStyle::Block;
      b.color = Pick(r, kTowerColors);
      // Replaces the roof colour picked above with a darker wall colour; that pick has still used
      // its draws.
      b.roofColor = b.color * 0.7f;
    } else if (zone == Zone::Midtown) {
      bool shop = r.Value() < 0.25f;
      b.style = shop ? BuildingStyle::Shop : BuildingStyle::Block;
      b.height = shop ? r.Range(6.0f, 9.0f) : r.Range(10.0f, 30.0f) * (r.Value() < 0.1f ? 1.5f : 1.0f);
      b.color = Pick(r, kMidColors);
    } else {
      bool flats = r.Value() < 0.15f;
      b.style = flats ? BuildingStyle::Block : BuildingStyle::House;
      b.height = flats ? r.Range(10.0f, 14.0f) : r.Range(5.0f, 8.0f);
      b.color = Pick(r, kHouseColors);
    }
    c.buildings.push_back(b);
  }
}

}  // namespace

void BuildBlocks(const CityParams& p, Random& r, CityLayout& c) {
  // The largest block a short walk from downtown is the central park.
  int centralPark = -1;
  // Stays -1 when no lot lies between 200 and 700 m, and then no lot is forced to be a park. Of
  // equally large lots the first wins.
  for (int k = 0; k < static_cast<int>(c.lots.size()); ++k) {
    float d = glm::length(c.lots[k].center() - c.downtownCenter);
    if (d > 200.0f && d < 700.0f && (centralPark < 0 || c.lots[k].area() > c.lots[centralPark].area()))
      centralPark = k;
  }
  for (int k = 0; k < static_cast<int>(c.lots.size()); ++k) {
    // The reference stays valid because nothing called below adds to c.lots.
    const Rect& lot = c.lots[k];
    Zone zone = ZoneAt(p, c.downtownCenter, lot.center());
    const ZoneStyle& st = StyleOf(zone);
    // One roll decides between all three uses. In midtown a roll below 0.09 makes a park, one from
    // there up to 0.15 a parking lot, and the rest buildings.
    float roll = r.Value();
    if (k == centralPark || roll < st.parkChance) MakePark(r, lot, c);
    else if (roll < st.parkChance + st.parkingChance) c.parkingLots.push_back({lot.Shrunk(1.0f)});
    else MakeBuildings(r, p, lot, zone, c);
  }
  for (const Rect& belt : c.greenBelts) Scatter(r, belt, 18.0f, 0.5f, {}, c);
}

}  // namespace zn::content
