/*
 * Furnishes the generated streets, parks and belts with lamps, street trees, props, parked cars,
 * spawn areas, mission and pickup points and hidden cars. Work along a road goes through a
 * RoadFrame, which turns a distance along it and a signed distance to its right into a city point.
 * Roads, parks, parking lots, green belts and their trees must already be in the layout. The steps
 * share one Random, so their order affects the result.
 */
#include <algorithm>
#include <cmath>

#include "content/city/CityBuildSteps.h"

namespace zn::content {
namespace {

// Degrees from the city's +y (world +z) towards +x: (0, 1) gives 0, (1, 0) gives 90 and (-1, 0)
// gives -90.
float Yaw(Vec2 dir) { return std::atan2(dir.x, dir.y) * kRad2Deg; }

/// A road's frame: start of its sidewalks, direction, right, length along the sidewalks.
struct RoadFrame {
  Vec2 start, dir, right;
  float length;
  Vec2 At(float along, float across) const { return start + dir * along + right * across; }
};

// The frame starts on the street's own line at the low end of the carriageway, so an `across` of 0
// is the middle of the street.
RoadFrame FrameOf(const CityLayout& c, const Road& road) {
  const Street& s = c.streets[road.street];
  const Rect& cw = road.carriageway;
  RoadFrame f;
  if (s.westEast) {
    f.start = {cw.min.x, s.coord};
    f.dir = {1, 0};
    f.length = cw.size().x;
  } else {
    f.start = {s.coord, cw.min.y};
    f.dir = {0, 1};
    f.length = cw.size().y;
  }
  // Heading (0, 1) gives right (1, 0), and heading (1, 0) gives (0, -1), so side 1 is the
  // right-hand side on both kinds of street.
  f.right = {f.dir.y, -f.dir.x};
  return f;
}

Vec3 Ground(Vec2 p, float y) { return {p.x, y, p.y}; }

/// A kerbside spot on the sidewalk facing the street, spaced from those already taken.
bool KerbSpot(Random& r, const CityLayout& c, float minSpacing, std::vector<Placement>& out) {
  // Gives up after 20 tries and then adds nothing. Spacing is checked only against `out`, so spots
  // of another list may be close by.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const Road& road = c.roads[r.Range(0, static_cast<int>(c.roads.size()))];
    if (road.bridge) continue;
    const Street& s = c.streets[road.street];
    RoadFrame f = FrameOf(c, road);
    float side = r.Value() < 0.5f ? 1.0f : -1.0f;
    // The middle part of the road keeps the spot away from the junctions at its ends.
    float along = r.Range(0.3f, 0.7f) * f.length;
    Vec2 p = f.At(along, side * (s.halfWidth + s.sidewalkWidth * 0.5f));
    bool free = true;
    for (const Placement& q : out) free &= glm::length(Vec2(q.position.x, q.position.z) - p) >= minSpacing;
    if (!free) continue;
    out.push_back({Ground(p, kKerbHeight), Yaw(-f.right * side)});
    return true;
  }
  return false;
}

void LampsAndProps(const CityParams& p, Random& r, CityLayout& c) {
  for (int rid = 0; rid < static_cast<int>(c.roads.size()); ++rid) {
    const Road& road = c.roads[rid];
    const Street& s = c.streets[road.street];
    RoadFrame f = FrameOf(c, road);
    float spacing = s.avenue ? p.lampSpacing : p.lampSpacing * 1.5f;
    for (float side : {1.0f, -1.0f}) {
      // The left side starts half a spacing later, so the lamps alternate across the street. At 30
      // m spacing the right has them at 10, 40 and 70 m, the left at 25 and 55 m.
      float phase = side > 0 ? 10.0f : 10.0f + spacing * 0.5f;
      Vec2 towardRoad = -f.right * side;
      for (float t = phase; t < f.length - 10.0f; t += spacing)
        c.lamps.push_back({Ground(f.At(t, side * (s.halfWidth + 0.6f)), kKerbHeight), Yaw(towardRoad)});
      // Bridges get lamps but no trees or props.
      if (road.bridge) continue;
      // Street trees along town avenues, between the lamps.
      if (s.avenue && road.zone != Zone::Suburb) {
        // Trees stand at one and three quarters of each lamp gap. With lamps at 10 and 50 m they
        // come at 20 and 40 m, which leaves the middle at 30 m for a hydrant.
        for (float t = phase + spacing * 0.25f; t < f.length - 12.0f; t += spacing * 0.5f) {
          if (std::fabs(std::fmod(t - phase, spacing) - spacing * 0.5f) < 1.0f) continue;  // the hydrant's spot
          Vec2 at = f.At(t, side * (s.halfWidth + 1.3f));
          c.trees.push_back({Ground(at, kKerbHeight), r.Range(6.0f, 8.0f), r.Range(1.6f, 2.2f)});
        }
      }
      // Between lamps at the kerb: a hydrant now and then.
      if (road.zone != Zone::Downtown && r.Value() < 0.4f && f.length > phase + spacing)
        c.props.push_back({PropKind::Hydrant, Ground(f.At(phase + spacing * 0.5f, side * (s.halfWidth + 0.5f)), kKerbHeight), 0.0f});
      // Along the building side: benches and bins in town, a bus stop on avenues.
      float outer = s.halfWidth + s.sidewalkWidth - 0.7f;
      // Far enough below the first bench at 25 m that, without a bus stop, the distance check
      // below skips no bench.
      float busAt = -100.0f;
      if (s.avenue && side > 0 && f.length > 60.0f && r.Value() < 0.5f) {
        busAt = f.length * 0.5f + 5.0f;
        c.props.push_back({PropKind::BusStop, Ground(f.At(busAt, side * (outer - 0.3f)), kKerbHeight), Yaw(towardRoad)});
      }
      if (road.zone != Zone::Suburb) {
        for (float t = 25.0f; t < f.length - 25.0f; t += 90.0f) {
          // Drops the bench and its bin where the bus stop stands: on a 220 m avenue the stop is
          // at 115 m, just where the second bench would go.
          if (std::fabs(t - busAt) < 8.0f) continue;
          c.props.push_back({PropKind::Bench, Ground(f.At(t, side * outer), kKerbHeight), Yaw(towardRoad)});
          c.props.push_back({PropKind::Bin, Ground(f.At(t + 2.5f, side * outer), kKerbHeight), 0.0f});
        }
      }
    }
  }
}

void ParkedCars(Random& r, CityLayout& c) {
  for (int rid = 0; rid < static_cast<int>(c.roads.size()); ++rid) {
    const Road& road = c.roads[rid];
    const Street& s = c.streets[road.street];
    if (s.parkingWidth <= 0.0f || road.bridge) continue;
    RoadFrame f = FrameOf(c, road);
    int count = road.zone == Zone::Downtown ? 2 : road.zone == Zone::Midtown ? r.Range(1, 3) : r.Range(0, 2);
    float across = s.medianHalfWidth + s.laneWidth + s.parkingWidth * 0.5f;
    for (int k = 0; k < count; ++k) {
      // Alternate sides; each side's spots are spread along the road so they never meet.
      float side = k % 2 == 0 ? 1.0f : -1.0f;
      // k / 2 is the slot along the road, shared by one car on each side. On a 100 m road k = 0
      // and 1 land between 23 and 47 m; a k of 2 or 3 would land between 53 and 77 m.
      float along = f.length * (0.2f + 0.6f * (static_cast<float>(k / 2) + r.Range(0.1f, 0.9f)) / 2.0f);
      // Cars on the right face along the road's direction and those on the left face against it,
      // as in right-hand traffic.
      Vec2 heading = f.dir * side;
      c.carSpawns.push_back({Ground(f.At(along, side * across), 0.0f), Yaw(heading), rid});
    }
  }
}

void SpawnAreas(CityLayout& c) {
  for (const Road& road : c.roads) {
    RoadFrame f = FrameOf(c, road);
    // The circle is centred on the roadway at height 0 but also takes in sidewalk, hence the kerb
    // height as its highest ground. The radius is 0.4 of the length up to 25 m: a 50 m road gets
    // 20 m.
    c.spawnAreas.push_back({Ground(f.At(f.length * 0.5f, 0.0f), 0.0f), std::min(25.0f, f.length * 0.4f), kKerbHeight});
  }
  for (const Park& park : c.parks) {
    Vec2 size = park.area.size();
    c.spawnAreas.push_back({Ground(park.area.center(), kKerbHeight), std::min(40.0f, std::min(size.x, size.y) * 0.4f),
                            kKerbHeight});
  }
}

void HiddenCars(Random& r, CityLayout& c) {
  for (const ParkingLot& lot : c.parkingLots) {
    // Parking lots supply at most 8 of the 12 spots, so at least one green belt must exist for the
    // loop below.
    if (c.hiddenCarSpots.size() >= 8) break;
    Vec2 p = Lerp(lot.area.min, lot.area.max, 0.75f);
    c.hiddenCarSpots.push_back({Ground(p, kKerbHeight), r.Range(0.0f, 360.0f)});
  }
  // Clearings in the green belts for the rest.
  for (int k = 0; c.hiddenCarSpots.size() < 12 && k < 40; ++k) {
    const Rect& belt = c.greenBelts[r.Range(0, static_cast<int>(c.greenBelts.size()))];
    Rect inner = belt.Shrunk(8.0f);
    // A belt too narrow for the 8 m margins uses up one of the 40 tries, so fewer than 12 spots
    // may result.
    if (inner.size().x <= 0.0f || inner.size().y <= 0.0f) continue;
    Vec2 p{r.Range(inner.min.x, inner.max.x), r.Range(inner.min.y, inner.max.y)};
    c.hiddenCarSpots.push_back({Ground(p, kKerbHeight), r.Range(0.0f, 360.0f)});
    auto near = [&](const Tree& t) { return glm::length(Vec2(t.position.x, t.position.z) - p) < 6.0f; };
    // Clears trees within 6 m of the car, so this has to run after the trees are planted. It also
    // shifts later trees down, so indices into c.trees don't survive it.
    c.trees.erase(std::remove_if(c.trees.begin(), c.trees.end(), near), c.trees.end());
  }
}

}  // namespace

void BuildFurniture(const CityParams& p, Random& r, CityLayout& c) {
  LampsAndProps(p, r, c);
  ParkedCars(r, c);
  SpawnAreas(c);
  // A failed search is ignored, so 24 and 40 are upper limits; a small city may end up with fewer
  // points.
  for (int k = 0; k < 24; ++k) KerbSpot(r, c, 150.0f, c.missionPoints);
  for (int k = 0; k < 40; ++k) KerbSpot(r, c, 100.0f, c.pickupPoints);
  HiddenCars(r, c);
  ChoosePlayerStart(c);  // last: it keeps clear of everything placed before
}

}  // namespace zn::content
