/*
 * Reduces a layout to one 64-bit number for comparing two layouts. A single Hasher carries the
 * running state while HashLayout feeds it field by field, going down into nested lists. The order
 * of the calls is part of the result, so moving a line changes the hash of an unchanged city.
 * Fields are fed singly rather than as whole structs, which keeps padding bytes and vector
 * pointers out.
 */
#include <cstring>

#include "content/city/CityGenerator.h"

namespace zn::content {
namespace {

struct Hasher {
  uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // The multiplication wraps modulo 2^64 and follows each xor, so the same bytes in another
    // order generally give another value.
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ULL;
  }
  // Works on the bits, so 0.0 and -0.0 count as different, as does the smallest rounding change.
  void F(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    Bytes(&u, 4);
  }
  // Bools, enums and ints all widen to 8 bytes; an index of -1 becomes eight 0xff bytes.
  void I(int64_t v) { Bytes(&v, 8); }
  void V(Vec2 v) { F(v.x), F(v.y); }
  void V(Vec3 v) { F(v.x), F(v.y), F(v.z); }
  void R(const Rect& r) { V(r.min), V(r.max); }
  void P(const Placement& p) { V(p.position), F(p.yaw); }
  template <class T, class Fn>
  void List(const std::vector<T>& list, Fn fn) {
    // The count marks where a list ends. Without it, moving a rectangle from parkingLots to
    // greenBelts, which are hashed back to back, would feed identical bytes.
    I(static_cast<int64_t>(list.size()));
    for (const T& t : list) fn(t);
  }
};

}  // namespace

uint64_t HashLayout(const CityLayout& c) {
  Hasher h;
  h.I(static_cast<int64_t>(c.seed));
  h.R(c.bounds);
  h.V(c.downtownCenter);
  // A field added to a layout struct goes unnoticed by the hash until it is listed here by hand.
  h.List(c.streets, [&](const Street& s) {
    h.I(s.westEast), h.F(s.coord), h.I(s.avenue), h.I(s.lanesPerDirection), h.F(s.laneWidth);
    h.F(s.medianHalfWidth), h.F(s.parkingWidth), h.F(s.halfWidth), h.F(s.sidewalkWidth);
  });
  h.List(c.roads, [&](const Road& r) {
    h.I(r.street), h.I(r.startJunction), h.I(r.endJunction), h.F(r.widthDistance), h.I(r.bridge);
    h.R(r.carriageway), h.I(static_cast<int>(r.zone));
    h.List(r.waypoints, [&](Vec3 p) { h.V(p); });
  });
  h.List(c.lanes, [&](const Lane& l) {
    h.I(l.road), h.I(l.forward), h.I(l.index), h.I(l.fromJunction), h.I(l.toJunction);
    h.List(l.waypoints, [&](Vec3 p) { h.V(p); });
    h.List(l.next, [&](int n) { h.I(n); });
  });
  h.List(c.junctions, [&](const Junction& j) {
    h.V(j.centre), h.R(j.box), h.I(j.lights), h.F(j.greenTime), h.I(j.phaseCount);
    // The array has a fixed size, so it needs no count.
    for (int m : j.phaseMasks) h.I(m);
    h.List(j.arms, [&](const JunctionArm& a) {
      h.I(a.road), h.I(a.roadStart), h.I(static_cast<int>(a.side)), h.I(a.phase);
      h.V(a.stopLineInner), h.V(a.stopLineOuter), h.V(a.lightPost), h.F(a.lightYaw);
    });
  });
  h.List(c.sidewalks, [&](const Sidewalk& s) { h.R(s.rect), h.F(s.height); });
  h.List(c.crosswalks, [&](const Crosswalk& s) { h.R(s.rect), h.I(s.stripesAlongX); });
  h.List(c.lots, [&](const Rect& r) { h.R(r); });
  h.List(c.buildings, [&](const Building& b) {
    h.R(b.footprint), h.F(b.height), h.I(static_cast<int>(b.style)), h.V(b.color), h.V(b.roofColor);
    h.I(static_cast<int>(b.zone));
  });
  h.List(c.parks, [&](const Park& p) {
    h.R(p.area), h.I(p.hasPond), h.R(p.pond);
    h.List(p.paths, [&](const Rect& r) { h.R(r); });
  });
  h.List(c.parkingLots, [&](const ParkingLot& p) { h.R(p.area); });
  h.List(c.greenBelts, [&](const Rect& r) { h.R(r); });
  h.List(c.trees, [&](const Tree& t) { h.V(t.position), h.F(t.height), h.F(t.crownRadius); });
  h.List(c.lamps, [&](const StreetLamp& l) { h.V(l.position), h.F(l.yaw); });
  h.List(c.props, [&](const Prop& p) { h.I(static_cast<int>(p.kind)), h.V(p.position), h.F(p.yaw); });
  h.List(c.water, [&](const WaterArea& w) { h.R(w.area), h.F(w.surfaceHeight), h.F(w.bedHeight); });
  h.List(c.walls, [&](const Wall& w) { h.V(w.center), h.V(w.size); });
  h.P(c.playerSpawn);
  h.List(c.carSpawns, [&](const CarSpawn& s) { h.V(s.position), h.F(s.yaw), h.I(s.road); });
  h.List(c.spawnAreas, [&](const SpawnArea& s) { h.V(s.center), h.F(s.radius), h.F(s.height); });
  h.List(c.missionPoints, [&](const Placement& p) { h.P(p); });
  h.List(c.pickupPoints, [&](const Placement& p) { h.P(p); });
  h.List(c.hiddenCarSpots, [&](const Placement& p) { h.P(p); });
  return h.h;
}

}  // namespace zn::content
