/*
 * Turns a street grid into junctions, roads, junction arms, lanes and the links from lane to lane.
 * BuildRoadNetwork runs the Builder's steps in a fixed order, because each works on what earlier
 * ones stored: roads need junction ids, arms need roads, and connections need arms and the lane
 * numbering. Ids are positions in the layout's vectors, so reordering or removing entries between
 * steps would break the references.
 */
#include <cmath>

#include "content/city/CityBuildSteps.h"

namespace zn::content {
namespace {

Vec2 SideDir(ArmSide s) {
  switch (s) {
    case ArmSide::East: return {1, 0};
    case ArmSide::North: return {0, 1};
    case ArmSide::West: return {-1, 0};
    case ArmSide::South: return {0, -1};
  }
  return {1, 0};
}

/// Right of a heading in the ground plane (x, z): heading +z has +x on its right.
Vec2 RightOf(Vec2 h) { return {h.y, -h.x}; }

Vec3 At(Vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }

float Yaw(Vec2 dir) { return std::atan2(dir.x, dir.y) * kRad2Deg; }

struct Builder {
  const StreetGrid& g;
  const CityParams& p;
  Random& r;
  CityLayout& c;
  // Holds −1 where no street meets the crossing, since such crossings get no junction.
  std::vector<int> junctionAt;  // [j * nx + i]
  std::vector<int> laneBase;    // per road: forward lanes, then backward lanes

  const Street& XStreet(int i) const { return c.streets[i]; }
  // The layout lists the x lines first and the z lines after them, so with 10 x lines z street 3
  // is streets[13].
  const Street& ZStreet(int j) const { return c.streets[g.nx() + j]; }

  void Junctions() {
    int nx = g.nx(), nz = g.nz();
    junctionAt.assign(nx * nz, -1);
    for (int j = 0; j < nz; ++j) {
      for (int i = 0; i < nx; ++i) {
        if (g.Degree(i, j) == 0) continue;
        Junction jn;
        const Street& xs = XStreet(i);
        const Street& zs = ZStreet(j);
        jn.centre = {xs.coord, 0.0f, zs.coord};
        jn.box = Rect{{xs.coord - xs.halfWidth, zs.coord - zs.halfWidth},
                      {xs.coord + xs.halfWidth, zs.coord + zs.halfWidth}};
        junctionAt[j * nx + i] = static_cast<int>(c.junctions.size());
        c.junctions.push_back(jn);
      }
    }
  }

  // Waypoints run from stop line to stop line, while the carriageway reaches from one junction box
  // to the other and so is longer. The start junction must be the one with the smaller coordinate;
  // SideOf relies on that.
  void AddRoad(int street, int from, int to, float startStop, float endStop, bool bridge) {
    const Street& s = c.streets[street];
    Road road;
    road.street = street;
    road.startJunction = from;
    road.endJunction = to;
    road.bridge = bridge;
    // This is the middle of the outermost lane, but at least 3 m. With 3.5 m lanes and no median,
    // two lanes per direction give 5.25 and a single lane gives 1.75, raised to 3.
    road.widthDistance = std::max(3.0f, s.medianHalfWidth + s.laneWidth * (s.lanesPerDirection - 0.5f));
    float len = endStop - startStop;
    // Spacing is shrunk to fit, never stretched: 110 m at 25 m gives 6 points 22 m apart. The
    // minimum of two keeps both ends, from which Lanes takes the direction.
    int n = std::max(2, static_cast<int>(std::ceil(len / p.waypointSpacing)) + 1);
    for (int k = 0; k < n; ++k) {
      float t = startStop + len * static_cast<float>(k) / static_cast<float>(n - 1);
      road.waypoints.push_back(s.westEast ? Vec3(t, 0, s.coord) : Vec3(s.coord, 0, t));
    }
    const Junction& a = c.junctions[from];
    const Junction& b = c.junctions[to];
    if (s.westEast)
      road.carriageway = Rect{{a.box.max.x, s.coord - s.halfWidth}, {b.box.min.x, s.coord + s.halfWidth}};
    else
      road.carriageway = Rect{{s.coord - s.halfWidth, a.box.max.y}, {s.coord + s.halfWidth, b.box.min.y}};
    road.zone = ZoneAt(p, c.downtownCenter, road.carriageway.center());
    c.roads.push_back(std::move(road));
  }

  // Arms measures the same distance from the junction centre, so a road's end waypoints lie level
  // with its stop lines.
  float StopOffset(const Street& crossing) const {
    return crossing.halfWidth + kCrosswalkWidth + kStopLineGap;
  }

  // The ids passed on are used as indices at once, so an edge in the grid needs a junction at both
  // ends. The loop order fixes the road ids.
  void Roads() {
    int nx = g.nx(), nz = g.nz();
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j + 1 < nz; ++j)
        if (g.North(i, j))
          AddRoad(i, junctionAt[j * nx + i], junctionAt[(j + 1) * nx + i],
                  ZStreet(j).coord + StopOffset(ZStreet(j)),
                  ZStreet(j + 1).coord - StopOffset(ZStreet(j + 1)), j == g.riverRow);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i + 1 < nx; ++i)
        if (g.East(i, j))
          AddRoad(nx + j, junctionAt[j * nx + i], junctionAt[j * nx + i + 1],
                  XStreet(i).coord + StopOffset(XStreet(i)),
                  XStreet(i + 1).coord - StopOffset(XStreet(i + 1)), false);
  }

  // Roads run toward larger coordinates, so a road lies east or north of its start junction and
  // west or south of its end.
  ArmSide SideOf(const Road& road, int junction) const {
    bool start = road.startJunction == junction;
    if (c.streets[road.street].westEast) return start ? ArmSide::East : ArmSide::West;
    return start ? ArmSide::North : ArmSide::South;
  }

  void Arms() {
    std::vector<std::vector<int>> roadsAt(c.junctions.size());
    for (int k = 0; k < static_cast<int>(c.roads.size()); ++k) {
      roadsAt[c.roads[k].startJunction].push_back(k);
      roadsAt[c.roads[k].endJunction].push_back(k);
    }
    for (int jid = 0; jid < static_cast<int>(c.junctions.size()); ++jid) {
      Junction& jn = c.junctions[jid];
      // Going by side rather than by road id gives arms a fixed order, which the phase mask bits
      // and the signal heads use as arm index.
      for (ArmSide side : {ArmSide::East, ArmSide::North, ArmSide::West, ArmSide::South}) {
        for (int rid : roadsAt[jid]) {
          const Road& road = c.roads[rid];
          if (SideOf(road, jid) != side) continue;
          JunctionArm arm;
          arm.road = rid;
          arm.roadStart = road.startJunction == jid;
          arm.side = side;
          arm.phase = (side == ArmSide::East || side == ArmSide::West) ? 0 : 1;
          const Street& s = c.streets[road.street];
          Vec2 d = SideDir(side), centre{jn.centre.x, jn.centre.z};
          // The vector d points out of the junction and traffic arrives against it. On the east
          // arm it heads (−1, 0), so its right is (0, 1), the north side.
          Vec2 right = RightOf(-d);  // of the arriving traffic
          float crossHalf = arm.phase == 0 ? jn.box.size().x * 0.5f : jn.box.size().y * 0.5f;
          Vec2 stop = centre + d * (crossHalf + kCrosswalkWidth + kStopLineGap);
          arm.stopLineInner = At(stop + right * s.medianHalfWidth);
          arm.stopLineOuter = At(stop + right * (s.medianHalfWidth + s.laneWidth * s.lanesPerDirection));
          arm.lightPost = At(centre + d * (crossHalf + kCrosswalkWidth) + right * (s.halfWidth + 0.8f),
                             kKerbHeight);
          arm.lightYaw = Yaw(d);
          // The bit is set before the push, when the size is still this arm's own index. East,
          // north and west arms give masks 5 (bits 0 and 2) and 2.
          jn.phaseMasks[arm.phase] |= 1 << static_cast<int>(jn.arms.size());
          jn.arms.push_back(arm);
        }
      }
      bool anyAvenue = false;
      for (const JunctionArm& a : jn.arms) anyAvenue |= c.streets[c.roads[a.road].street].avenue;
      Zone z = ZoneAt(p, c.downtownCenter, {jn.centre.x, jn.centre.z});
      // Both phases must have an arm, or one phase would let nobody through. In the suburbs an
      // avenue is needed as well.
      jn.lights = jn.arms.size() >= 3 && jn.phaseMasks[0] && jn.phaseMasks[1] &&
                  (anyAvenue || z != Zone::Suburb);
      // Drawn for unlit junctions too, so the rule for lights does not shift later random numbers.
      jn.greenTime = r.Range(10.0f, 15.0f);
    }
  }

  void Lanes() {
    for (int rid = 0; rid < static_cast<int>(c.roads.size()); ++rid) {
      const Road& road = c.roads[rid];
      const Street& s = c.streets[road.street];
      laneBase.push_back(static_cast<int>(c.lanes.size()));
      Vec3 a = road.waypoints.front(), b = road.waypoints.back();
      Vec2 u = glm::normalize(Vec2(b.x - a.x, b.z - a.z));
      Vec2 right = RightOf(u);
      for (int dir = 0; dir < 2; ++dir) {
        for (int k = 0; k < s.lanesPerDirection; ++k) {
          Lane lane;
          lane.road = rid;
          lane.forward = dir == 0;
          lane.index = k;
          lane.fromJunction = lane.forward ? road.startJunction : road.endJunction;
          lane.toJunction = lane.forward ? road.endJunction : road.startJunction;
          // Lane 0 is next to the median. With a 1 m half median and 3.5 m lanes, lane 1 lies at
          // 6.25 m, or −6.25 m for the backward direction, whose right is the other side.
          float off = (s.medianHalfWidth + s.laneWidth * (k + 0.5f)) * (lane.forward ? 1.0f : -1.0f);
          Vec3 shift = At(right * off);
          int n = static_cast<int>(road.waypoints.size());
          for (int w = 0; w < n; ++w)
            lane.waypoints.push_back(road.waypoints[lane.forward ? w : n - 1 - w] + shift);
          c.lanes.push_back(std::move(lane));
        }
      }
    }
  }

  // Relies on the order in which Lanes appends: with base 12 and two lanes per direction, backward
  // lane 1 is 12 + 2 + 1 = 15.
  int LaneId(int road, bool forward, int k) const {
    int n = c.streets[c.roads[road].street].lanesPerDirection;
    return laneBase[road] + (forward ? 0 : n) + k;
  }

  void Connections() {
    for (Lane& lane : c.lanes) {
      const Junction& jn = c.junctions[lane.toJunction];
      // This is always found, because Arms adds an arm at both ends of every road.
      const JunctionArm* in = nullptr;
      for (const JunctionArm& a : jn.arms)
        if (a.road == lane.road) in = &a;
      Vec2 heading = -SideDir(in->side), right = RightOf(heading);
      int n = c.streets[c.roads[lane.road].street].lanesPerDirection;
      // The second pass runs just for lanes that found no exit. At a dead end the arriving arm is
      // the sole one, so next stays empty.
      for (int pass = 0; pass < 2 && lane.next.empty(); ++pass) {
        for (const JunctionArm& out : jn.arms) {
          if (&out == in) continue;
          int m = c.streets[c.roads[out.road].street].lanesPerDirection;
          Vec2 d = SideDir(out.side);
          // Directions are unit vectors along the axes, so the products are −1, 0 or 1 and 0.5
          // separates them cleanly. What is neither straight nor right is a left turn.
          bool straight = glm::dot(d, heading) > 0.5f, turnRight = glm::dot(d, right) > 0.5f;
          // Straight on keeps the lane; turns go from the lane nearest the kerb (right) or the
          // centre (left) into any lane. A lane with no such turn takes any exit on pass two.
          bool allowed = pass == 1 || straight || (turnRight ? lane.index == n - 1 : lane.index == 0);
          if (!allowed) continue;
          if (straight) {
            // A road that starts here is left by its forward lanes, hence roadStart as the
            // direction. The lane index is capped where the road narrows: lane 2 continues in lane
            // 1 of a two-lane road.
            lane.next.push_back(LaneId(out.road, out.roadStart, std::min(lane.index, m - 1)));
          } else {
            for (int k = 0; k < m; ++k) lane.next.push_back(LaneId(out.road, out.roadStart, k));
          }
        }
      }
    }
  }
};

}  // namespace

// A point exactly on a radius belongs to the outer zone: at 420 m the default settings give
// Midtown.
Zone ZoneAt(const CityParams& params, Vec2 downtown, Vec2 point) {
  float d = glm::length(point - downtown);
  if (d < params.downtownRadius) return Zone::Downtown;
  if (d < params.midtownRadius) return Zone::Midtown;
  return Zone::Suburb;
}

void BuildRoadNetwork(const StreetGrid& grid, const CityParams& params, Random& random,
                      CityLayout& city) {
  city.streets = grid.xLines;
  city.streets.insert(city.streets.end(), grid.zLines.begin(), grid.zLines.end());
  Builder b{grid, params, random, city, {}, {}};
  b.Junctions();
  b.Roads();
  b.Arms();
  b.Lanes();
  b.Connections();
}

}  // namespace zn::content
