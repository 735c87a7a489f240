#pragma once
// The generated city as plain data: streets, traffic graph, blocks, water, furniture and the
// points the game places things at. Metres; y is height above the street surface (y = 0).
// Streets run along the axes: a "west–east" street has constant z, a "south–north" one
// constant x. Traffic drives on the right.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace zn::content {

/// Axis-aligned rectangle in the ground plane; x is x, y is z.
struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  float area() const { return (max.x - min.x) * (max.y - min.y); }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// True when the interiors overlap by more than `slack` metres on both axes.
  bool Overlaps(const Rect& o, float slack = 0.0f) const {
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
           o.min.y + slack < max.y;
  }
  /// True when the closed rectangles meet (sharing an edge or a corner counts), within eps.
  bool Touches(const Rect& o, float eps = 0.01f) const {
    return min.x <= o.max.x + eps && o.min.x <= max.x + eps && min.y <= o.max.y + eps &&
           o.min.y <= max.y + eps;
  }
  Rect Shrunk(float by) const { return Rect{min + Vec2(by), max - Vec2(by)}; }
};

enum class Zone : uint8_t { Downtown, Midtown, Suburb };

/// One straight street of the grid, across the whole city.
struct Street {
  bool westEast = true;         // true: constant z; false: constant x
  float coord = 0.0f;           // its z (westEast) or x
  bool avenue = false;          // two lanes each way and a median; else one lane and parking
  int lanesPerDirection = 1;
  float laneWidth = 3.5f;
  float medianHalfWidth = 0.5f;  // centre line to the first lane
  float parkingWidth = 0.0f;     // parking lane along each kerb (0: none)
  float halfWidth = 0.0f;        // centre line to kerb
  float sidewalkWidth = 3.0f;
};

/// One street between two junctions; two-way. Waypoints lie on the centre line, from the stop
/// line at the start junction to the stop line at the end junction, about 25 m apart.
/// West–east roads start at their west end, south–north roads at their south end.
struct Road {
  int street = -1;
  int startJunction = -1, endJunction = -1;
  std::vector<Vec3> waypoints;  // ≥ 2
  /// Lane spread for traffic: a car keeps this far or less right of the centre line (≥ 3).
  float widthDistance = 3.0f;
  bool bridge = false;
  Rect carriageway;             // kerb to kerb, between the two junction boxes
  Zone zone = Zone::Midtown;
};

/// One traffic lane as a waypoint chain in driving direction (centre of the lane).
struct Lane {
  int road = -1;
  bool forward = true;     // drives from the road's start to its end
  int index = 0;           // 0 next to the centre line
  int fromJunction = -1, toJunction = -1;
  std::vector<Vec3> waypoints;  // first just past the departure crossing, last at the stop line
  std::vector<int> next;        // lanes it continues into through toJunction (never empty)
};

enum class ArmSide : uint8_t { East, North, West, South };

/// A road end at a junction: what traffic calls one of the junction's ways.
struct JunctionArm {
  int road = -1;
  bool roadStart = true;  // the junction is at the road's start (waypoint 0), else its end
  ArmSide side = ArmSide::East;
  int phase = 0;          // 0-based light phase giving this arm green
  /// Stop line across the lanes arriving through this arm (centre side, kerb side).
  Vec3 stopLineInner{0.0f}, stopLineOuter{0.0f};
  /// Light post at the right kerb of the arriving traffic, facing it (yaw in degrees).
  Vec3 lightPost{0.0f};
  float lightYaw = 0.0f;
};

struct Junction {
  Vec3 centre{0.0f};
  Rect box;                       // the crossing area between the carriageways
  std::vector<JunctionArm> arms;  // 2–4, in way order (way1 = arms[0])
  /// Runs a light cycle: the west–east arms are phase 0, the south–north arms phase 1.
  bool lights = false;
  float greenTime = 12.0f;        // seconds of green per phase
  int phaseCount = 2;
  std::array<int, 3> phaseMasks{0, 0, 0};  // bit k = arms[k] gets green in that phase
};

/// A walkable strip raised to kerb height (sidewalk, corner, or the kerb across a dropped street).
struct Sidewalk {
  Rect rect;
  float height = 0.15f;
};

/// Zebra crossing painted across one junction arm.
struct Crosswalk {
  Rect rect;
  bool stripesAlongX = true;
};

enum class BuildingStyle : uint8_t { Block, Tower, House, Shop };

struct Building {
  Rect footprint;      // the whole building fits inside, ground to roof
  float height = 10.0f;
  BuildingStyle style = BuildingStyle::Block;
  Vec3 color{0.8f};
  Vec3 roofColor{0.5f};
  Zone zone = Zone::Midtown;
};

struct Park {
  Rect area;
  std::vector<Rect> paths;   // gravel paths across it
  bool hasPond = false;
  Rect pond;
};

struct ParkingLot {
  Rect area;
};

struct Tree {
  Vec3 position{0.0f};
  float height = 6.0f;
  float crownRadius = 2.0f;
};

struct StreetLamp {
  Vec3 position{0.0f};
  float yaw = 0.0f;  // the arm reaches along this heading, over the road
};

enum class PropKind : uint8_t { Bench, Bin, Hydrant, BusStop };

struct Prop {
  PropKind kind = PropKind::Bench;
  Vec3 position{0.0f};
  float yaw = 0.0f;
};

struct WaterArea {
  Rect area;
  float surfaceHeight = -1.5f;
  float bedHeight = -4.0f;
};

struct Wall {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
};

struct Placement {
  Vec3 position{0.0f};
  float yaw = 0.0f;  // degrees, 0 faces +Z
};

/// A parking-lane spot for a parked or spawned car.
struct CarSpawn {
  Vec3 position{0.0f};
  float yaw = 0.0f;
  int road = -1;
};

/// A population spawn area: centre, radius and the highest ground inside it.
struct SpawnArea {
  Vec3 center{0.0f};
  float radius = 20.0f;
  float height = 0.15f;
};

struct CityLayout {
  uint64_t seed = 0;
  Rect bounds;                // the boundary walls stand on its edges, inside it
  Vec2 downtownCenter{0.0f};
  std::vector<Street> streets;
  std::vector<Road> roads;
  std::vector<Lane> lanes;
  std::vector<Junction> junctions;
  std::vector<Sidewalk> sidewalks;
  std::vector<Crosswalk> crosswalks;
  std::vector<Rect> lots;     // ground between the sidewalks of one block
  std::vector<Building> buildings;
  std::vector<Park> parks;
  std::vector<ParkingLot> parkingLots;
  std::vector<Rect> greenBelts;  // land between the ring road and the walls
  std::vector<Tree> trees;
  std::vector<StreetLamp> lamps;
  std::vector<Prop> props;
  std::vector<WaterArea> water;
  std::vector<Wall> walls;
  Placement playerSpawn;
  std::vector<CarSpawn> carSpawns;
  std::vector<SpawnArea> spawnAreas;
  std::vector<Placement> missionPoints;
  std::vector<Placement> pickupPoints;
  std::vector<Placement> hiddenCarSpots;
};

}  // namespace zn::content
