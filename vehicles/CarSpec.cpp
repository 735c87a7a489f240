/*
 * Reads a car's tuning from a JSON file into a CarSpec and throws at the first value that is
 * missing, of the wrong type or out of range. LoadCarSpec reads the text and checks the kind
 * against the file name; ParseCarSpec takes the fields through a Reader, which follows dotted
 * paths. Field errors have the form "file: field: reason", and the handling of ground errors
 * depends on that form.
 */
#include "vehicles/CarSpec.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "weapons/DataDir.h"

namespace Zarnet {

namespace {

using json = nlohmann::json;

// Holds references only, so the JSON value and the file name must outlive it.
struct Reader {
  const json& root;
  const std::string& file;

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw std::runtime_error(file + ": " + field + ": " + what);
  }
  // Descends one object per dot-separated part: "body.mass" looks up "body" in the root, then
  // "mass" in the result. List elements cannot be reached by a path, so callers index lists
  // themselves. An error names the whole path, whichever part is absent.
  const json& At(const std::string& path) const {
    const json* j = &root;
    size_t start = 0;
    while (start <= path.size()) {
      size_t dot = path.find('.', start);
      std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      // Has to come before the lookup, since operator[] on a const json object is undefined for a
      // missing key.
      if (!j->is_object() || !j->contains(key)) Fail(path, "missing");
      j = &(*j)[key];
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return *j;
  }
  // Both bounds are inclusive: a range of 200 to 30000 accepts 200 and 30000 themselves.
  float Num(const std::string& path, float lo, float hi) const {
    const json& j = At(path);
    if (!j.is_number()) Fail(path, "not a number");
    float v = j.get<float>();
    // Finiteness needs its own test, because both comparisons are false for NaN and would let it
    // through.
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream s;
      s << "value " << v << " outside [" << lo << ", " << hi << "]";
      Fail(path, s.str());
    }
    return v;
  }
  bool Bool(const std::string& path) const {
    const json& j = At(path);
    if (!j.is_boolean()) Fail(path, "not true or false");
    return j.get<bool>();
  }
  std::string Str(const std::string& path) const {
    const json& j = At(path);
    if (!j.is_string()) Fail(path, "not a string");
    return j.get<std::string>();
  }
  zn::Vec3 Vec(const std::string& path, float lo, float hi) const {
    const json& j = At(path);
    if (!j.is_array() || j.size() != 3) Fail(path, "not a list of 3 numbers");
    zn::Vec3 v;
    for (int i = 0; i < 3; ++i) {
      if (!j[static_cast<size_t>(i)].is_number()) Fail(path, "not a list of 3 numbers");
      v[i] = j[static_cast<size_t>(i)].get<float>();
      if (!std::isfinite(v[i]) || v[i] < lo || v[i] > hi) Fail(path, "component outside range");
    }
    return v;
  }
};

}  // namespace

CarSpec ParseCarSpec(const std::string& text, const std::string& file) {
  // The false argument turns parse exceptions off; malformed text comes back as a discarded value
  // and is reported with the file name below.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw std::runtime_error(file + ": not a JSON object");
  Reader r{root, file};
  CarSpec c;
  c.kind = r.Str("kind");
  std::string type = r.Str("vehicleType");
  if (type == "None")
    c.vehicleType = VehicleType::None;
  else if (type == "Taxi")
    c.vehicleType = VehicleType::Taxi;
  else if (type == "Cargo")
    c.vehicleType = VehicleType::Cargo;
  else
    r.Fail("vehicleType", "must be None, Taxi or Cargo");
  c.police = r.Bool("police");
  c.mass = r.Num("body.mass", 200.0f, 30000.0f);
  c.bodySize = r.Vec("body.size", 0.5f, 20.0f);
  zn::Vec3 col = r.Vec("body.color", 0.0f, 1.0f);
  c.color = zn::Vec4(col, 1.0f);
  c.health = r.Num("body.health", 1.0f, 1e6f);
  c.setting.shiftCentre = r.Vec("body.centreOfMass", -5.0f, 5.0f);
  c.halfTrack = r.Num("layout.halfTrack", 0.3f, 3.0f);
  c.halfWheelbase = r.Num("layout.halfWheelbase", 0.5f, 6.0f);
  c.wheelHeight = r.Num("layout.wheelHeight", -2.0f, 2.0f);
  c.frontWheelDrive = r.Bool("layout.frontWheelDrive");
  c.backWheelDrive = r.Bool("layout.backWheelDrive");
  c.setting.carPower = r.Num("engine.power", 1.0f, 5000.0f);
  c.setting.idleRPM = r.Num("engine.idleRPM", 100.0f, 3000.0f);
  const json& eff = r.At("engine.efficiency");
  // The exact count keeps the writes below inside the fixed-size table and leaves no entry at its
  // default.
  if (!eff.is_array() || eff.size() != c.efficiency.size())
    r.Fail("engine.efficiency", "needs " + std::to_string(c.efficiency.size()) + " numbers (250 rev/min each)");
  for (size_t i = 0; i < eff.size(); ++i) {
    std::string f = "engine.efficiency[" + std::to_string(i) + "]";
    if (!eff[i].is_number()) r.Fail(f, "not a number");
    float e = eff[i].get<float>();
    if (!std::isfinite(e) || e < 0.0f || e > 2.0f) r.Fail(f, "outside [0, 2]");
    c.efficiency[i] = e;
  }
  c.setting.automaticGear = r.Bool("gearbox.automatic");
  c.setting.shiftUpRPM = r.Num("gearbox.shiftUpRPM", 500.0f, 5400.0f);
  c.setting.shiftDownRPM = r.Num("gearbox.shiftDownRPM", 100.0f, 5000.0f);
  // The separate ranges do not ensure this: 4000 down and 3000 up each pass their own.
  if (c.setting.shiftDownRPM >= c.setting.shiftUpRPM) r.Fail("gearbox.shiftDownRPM", "must be below shiftUpRPM");
  if (c.setting.shiftUpRPM <= c.setting.idleRPM) r.Fail("gearbox.shiftUpRPM", "must be above engine.idleRPM");
  const json& gears = r.At("gearbox.gears");
  if (!gears.is_array() || gears.size() < 2 || gears.size() > 10) r.Fail("gearbox.gears", "needs 2 to 10 ratios");
  // CarSetting starts with six default ratios, which would otherwise stay in front of those from
  // the file.
  c.setting.gears.clear();
  for (size_t i = 0; i < gears.size(); ++i) {
    std::string f = "gearbox.gears[" + std::to_string(i) + "]";
    if (!gears[i].is_number()) r.Fail(f, "not a number");
    float g = gears[i].get<float>();
    // Entry 0 is reverse and must be negative, the others positive, and zero fails in either
    // place: -10, 9, 6 passes, while 10, 9, 6 stops at index 0.
    if (!std::isfinite(g) || (i == 0 ? g >= 0.0f : g <= 0.0f) || std::fabs(g) > 100.0f)
      r.Fail(f, i == 0 ? "reverse ratio must be negative" : "forward ratio must be positive");
    c.setting.gears.push_back(g);
  }
  c.setting.brakePower = r.Num("brakes.power", 100.0f, 100000.0f);
  c.setting.maxSteerAngle = r.Num("steering.maxSteerAngle", 5.0f, 60.0f);
  c.setting.springs = r.Num("suspension.spring", 1000.0f, 500000.0f);
  c.setting.dampers = r.Num("suspension.damper", 10.0f, 100000.0f);
  c.wheel.Distance = r.Num("suspension.travel", 0.02f, 1.0f);
  c.wheel.Radius = r.Num("wheels.radius", 0.15f, 1.5f);
  c.wheel.Weight = r.Num("wheels.mass", 1.0f, 5000.0f);
  c.setting.stiffness = r.Num("friction.stiffness", 0.1f, 20.0f);
  c.setting.LimitForwardSpeed = r.Num("limits.forward", 10.0f, 500.0f);
  c.setting.LimitBackwardSpeed = r.Num("limits.backward", 5.0f, 200.0f);
  c.setting.shiftPower = r.Num("boost.power", 1.0f, 5000.0f);
  const json& grounds = r.At("friction.grounds");
  if (!grounds.is_array() || grounds.empty()) r.Fail("friction.grounds", "needs at least one ground");
  for (size_t i = 0; i < grounds.size(); ++i) {
    std::string f = "friction.grounds[" + std::to_string(i) + "]";
    // Rooted at the list element, so the paths below are relative to this ground.
    Reader g{grounds[i], file};
    HitGround h;
    try {
      h.tag = g.Str("tag");
      h.grounded = g.Bool("grounded");
      h.grip = g.Num("grip", 0.05f, 2.0f);
      h.slideGrip = g.Num("slideGrip", 0.05f, 1.0f);
      h.brakeColor = zn::Vec4(g.Vec("color", 0.0f, 1.0f), 1.0f);
    } catch (const std::runtime_error& e) {
      // Cuts off the file name and the ": " after it, hence the + 2, to put the ground's index in
      // between: "a.json: grip: missing" becomes "a.json: friction.grounds[1].grip: missing".
      std::string msg = e.what();
      throw std::runtime_error(file + ": " + f + "." + msg.substr(file.size() + 2));
    }
    // Repeated tags are not refused here; when the car is assembled, the later ground replaces the
    // earlier one.
    c.grounds.push_back(h);
  }
  return c;
}

CarSpec LoadCarSpec(const std::string& dir, const std::string& kind) {
  std::string path = dir + "/" + kind + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  // The full path goes in as the file name, so parse errors say which file they come from.
  CarSpec c = ParseCarSpec(s.str(), path);
  // Refuses a file that was copied to a new name but still holds the old kind.
  if (c.kind != kind) throw std::runtime_error(path + ": kind: \"" + c.kind + "\" does not match the file name");
  return c;
}

const std::vector<std::string>& CarKinds() {
  // LoadCarSpec turns a kind straight into a file name, "taxi" into taxi.json, so spelling and
  // case matter here.
  static const std::vector<std::string> kinds{"compact", "sedan", "sports", "taxi", "cargo", "police"};
  return kinds;
}

std::string CarDataDir() { return DataDir() + "/cars"; }

}  // namespace Zarnet
