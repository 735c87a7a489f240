// Where the player starts: on a sidewalk near downtown, clear of street furniture, facing
// along the street where the view is longest.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/city/CityBuildSteps.h"

namespace zn::content {
namespace {

constexpr float kClearance = 2.0f;       // from the start to the outline of any furniture
constexpr float kSightHalfWidth = 0.6f;  // the view down the street: a corridor this wide each side
constexpr float kCameraHalfWidth = 0.8f; // the camera's room behind the player: this wide each side
constexpr float kCameraBack = 3.5f;      // and this long
constexpr float kSightMax = 150.0f;      // views longer than this count the same
constexpr int kRoadsTried = 8;           // the roads nearest downtown

/// Something near one line along a street, in that line's frame: `along` the street from the
/// line's start and `across` it (metres); furniture is a circle round its outline, a building
/// the span [alongMin, alongMax] × [acrossMin, acrossMax].
struct Near {
  float alongMin, alongMax, acrossMin, acrossMax;
  bool round;  // furniture: centre (alongMin + alongMax) / 2, radius (alongMax − alongMin) / 2
  float along() const { return (alongMin + alongMax) * 0.5f; }
  float radius() const { return (alongMax - alongMin) * 0.5f; }
};

float PropRadius(PropKind k) {
  switch (k) {
    case PropKind::Bench: return 0.95f;
    case PropKind::Bin: return 0.36f;
    case PropKind::Hydrant: return 0.25f;
    case PropKind::BusStop: return 2.2f;
  }
  return 1.0f;
}

/// Furniture (as circles) and building footprints inside one rectangle of the city.
struct Around {
  struct Round {
    Vec2 at;
    float radius;
  };
  std::vector<Round> round;
  std::vector<Rect> boxes;
};

Around Inside(const CityLayout& c, const Rect& area) {
  Around out;
  auto add = [&](Vec3 p, float r) {
    if (area.Shrunk(-r).Contains({p.x, p.z})) out.round.push_back({{p.x, p.z}, r});
  };
  for (const Tree& t : c.trees) add(t.position, 0.3f);
  for (const StreetLamp& l : c.lamps) add(l.position, 0.15f);
  for (const Prop& p : c.props) add(p.position, PropRadius(p.kind));
  for (const Junction& j : c.junctions)
    if (j.lights)
      for (const JunctionArm& a : j.arms) add(a.lightPost, 0.25f);
  for (const Building& b : c.buildings)
    if (b.footprint.Overlaps(area)) out.boxes.push_back(b.footprint);
  return out;
}

/// What stands within 2.5 m of the line start + dir × t, across = 0 in the line's frame.
std::vector<Near> AlongLine(const Around& around, Vec2 start, Vec2 dir) {
  const Vec2 right{dir.y, -dir.x};
  std::vector<Near> out;
  for (const Around::Round& o : around.round) {
    Vec2 d = o.at - start;
    float along = glm::dot(d, dir), across = glm::dot(d, right), r = o.radius;
    if (std::fabs(across) < kClearance + r + 0.5f) out.push_back({along - r, along + r, across - r, across + r, true});
  }
  // Streets run along the axes: a footprint is a span in the line's frame too.
  for (const Rect& f : around.boxes) {
    Vec2 p = f.min - start, q = f.max - start;
    float a0 = glm::dot(p, dir), a1 = glm::dot(q, dir), c0 = glm::dot(p, right), c1 = glm::dot(q, right);
    Near n{std::min(a0, a1), std::max(a0, a1), std::min(c0, c1), std::max(c0, c1), false};
    if (n.acrossMax > -kClearance - 0.5f && n.acrossMin < kClearance + 0.5f) out.push_back(n);
  }
  return out;
}

/// Metres from (along, across) in the direction `way` (±1) before a corridor of half-width
/// `half` meets something (kSightMax when nothing does).
float ClearRun(const std::vector<Near>& near, float along, float across, float way, float half) {
  float best = kSightMax;
  for (const Near& n : near) {
    if (n.acrossMax + half <= across || n.acrossMin - half >= across) continue;
    float lo = n.alongMin, hi = n.alongMax;
    if (n.round) {  // a circle meets the corridor's edge a little later than its extreme point
      float dx = std::max(0.0f, std::fabs(n.acrossMin + n.radius() - across) - half);
      float chord = std::sqrt(std::max(0.0f, n.radius() * n.radius() - dx * dx));
      lo = n.along() - chord, hi = n.along() + chord;
    }
    if (lo <= along && along <= hi) return 0.0f;  // standing in it
    const float t = way > 0 ? lo - along : along - hi;
    if (t >= 0) best = std::min(best, t);
  }
  return best;
}

bool Clear(const std::vector<Near>& near, float along, float across) {
  for (const Near& n : near) {
    if (!n.round) continue;
    const float dc = n.acrossMin + n.radius() - across, da = n.along() - along;
    if (std::sqrt(dc * dc + da * da) < kClearance + n.radius()) return false;
  }
  return true;
}

float ToBounds(const Rect& b, Vec2 p, Vec2 facing) {
  return facing.x > 0 ? b.max.x - p.x : facing.x < 0 ? p.x - b.min.x : facing.y > 0 ? b.max.y - p.y : p.y - b.min.y;
}

}  // namespace

void ChoosePlayerStart(CityLayout& c) {
  std::vector<int> roads;
  for (int k = 0; k < static_cast<int>(c.roads.size()); ++k)
    if (!c.roads[k].bridge) roads.push_back(k);
  auto toDowntown = [&](int k) { return glm::length(c.roads[k].carriageway.center() - c.downtownCenter); };
  std::sort(roads.begin(), roads.end(), [&](int a, int b) { return toDowntown(a) < toDowntown(b); });
  if (roads.size() > kRoadsTried) roads.resize(kRoadsTried);

  // Among views equally long: the middle of the sidewalk first, then nearest downtown.
  const float shares[] = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f};
  float bestView = -1.0f, bestNear = 0.0f;
  int bestShare = 0;
  for (int k : roads) {
    const Road& road = c.roads[k];
    const Street& s = c.streets[road.street];
    const Rect& cw = road.carriageway;
    const Vec2 dir = s.westEast ? Vec2(1, 0) : Vec2(0, 1);
    const Vec2 right{dir.y, -dir.x};
    const float length = s.westEast ? cw.size().x : cw.size().y;
    // The street's band, as far along as a view is measured: everything the lines below meet.
    const float band = s.halfWidth + s.sidewalkWidth + kClearance + 3.0f;
    Rect area = cw;
    if (s.westEast) area = Rect{{cw.min.x - kSightMax, s.coord - band}, {cw.max.x + kSightMax, s.coord + band}};
    else area = Rect{{s.coord - band, cw.min.y - kSightMax}, {s.coord + band, cw.max.y + kSightMax}};
    const Around around = Inside(c, area);
    for (float side : {1.0f, -1.0f})
      for (int si = 0; si < 5; ++si) {
        const float share = shares[si];
        // One line along the sidewalk, and what stands near it.
        const Vec2 start = (s.westEast ? Vec2(cw.min.x, s.coord) : Vec2(s.coord, cw.min.y)) +
                           right * (side * (s.halfWidth + s.sidewalkWidth * share));
        const std::vector<Near> near = AlongLine(around, start, dir);
        for (float along = 4.0f; along <= length - 4.0f; along += 1.0f) {
          if (!Clear(near, along, 0.0f)) continue;
          const Vec2 p = start + dir * along;
          for (float way : {1.0f, -1.0f}) {
            // The camera needs its room behind the player, or the first picture is a trunk.
            if (ClearRun(near, along, 0.0f, -way, kCameraHalfWidth) < kCameraBack) continue;
            const Vec2 facing = dir * way;
            const float view = std::min(ClearRun(near, along, 0.0f, way, kSightHalfWidth), ToBounds(c.bounds, p, facing));
            const float fromCentre = glm::length(p - c.downtownCenter);
            const bool tie = std::fabs(view - bestView) <= 0.5f;
            if (view > bestView + 0.5f || (tie && (si < bestShare || (si == bestShare && fromCentre < bestNear)))) {
              bestView = view;
              bestNear = fromCentre;
              bestShare = si;
              c.playerSpawn = {Vec3(p.x, kKerbHeight, p.y), std::atan2(facing.x, facing.y) * kRad2Deg};
            }
          }
        }
      }
  }
}

}  // namespace zn::content
