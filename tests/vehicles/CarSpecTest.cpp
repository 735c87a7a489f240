/*
 * Loads the car data files and checks both sides of the reader: good files give the expected
 * settings, and broken ones are refused with a message that names the file and the field. The bad
 * inputs are made by changing one value of the real sedan file, so the rest stays valid and the
 * error can only come from that value.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "vehicles/CarSpec.h"

namespace Zarnet {
namespace {

// A file that can't be opened gives an empty string, not an error, so the caller checks for that.
std::string ReadKind(const std::string& kind) {
  std::ifstream in(CarDataDir() + "/" + kind + ".json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CarSpec, EveryKindLoadsWithItsOwnTuning) {
  struct Case {
    const char* kind;
    VehicleType type;
    bool police;
  };
  const Case cases[] = {{"compact", VehicleType::None, false}, {"sedan", VehicleType::None, false},
                        {"sports", VehicleType::None, false},  {"taxi", VehicleType::Taxi, false},
                        {"cargo", VehicleType::Cargo, false},  {"police", VehicleType::None, true}};
  float lastMass = -1.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CarSpec s = LoadCarSpec(CarDataDir(), c.kind);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.vehicleType, c.type);
    EXPECT_EQ(s.police, c.police);
    EXPECT_LT(s.setting.gears[0], 0.0f);
    EXPECT_TRUE(s.frontWheelDrive || s.backWheelDrive);
    // Compared with the kind before it only; −1 lets the first one pass.
    EXPECT_NE(s.mass, lastMass) << "kinds differ in mass";
    lastMass = s.mass;
  }
  // Fails when CarKinds grows without a new row above.
  EXPECT_EQ(CarKinds().size(), std::size(cases));
}

TEST(CarSpec, ABadOrMissingValueNamesTheFileAndTheField) {
  struct Case {
    const char* pointer;  // JSON pointer of the field to break
    nlohmann::json value;  // null: remove it
    const char* field;     // what the message must name
  };
  const Case cases[] = {
      {"/body/mass", nullptr, "body.mass"},
      {"/body/mass", -5, "body.mass"},
      {"/body/mass", "heavy", "body.mass"},
      {"/body/centreOfMass", nlohmann::json::array({0, 1}), "body.centreOfMass"},
      {"/gearbox/gears/0", 3.0, "gearbox.gears[0]"},
      {"/gearbox/gears/2", -1.0, "gearbox.gears[2]"},
      {"/gearbox/shiftDownRPM", 2600, "gearbox.shiftDownRPM"},
      {"/brakes/power", nullptr, "brakes.power"},
      {"/steering/maxSteerAngle", 500, "steering.maxSteerAngle"},
      {"/friction/grounds/1/grip", nullptr, "friction.grounds[1].grip"},
      {"/vehicleType", "Bus", "vehicleType"},
      {"/layout/frontWheelDrive", 1, "layout.frontWheelDrive"},
      {"/engine/efficiency/7", 3.0, "engine.efficiency[7]"},
      {"/engine/efficiency", nlohmann::json::array({1, 1}), "engine.efficiency"},
  };
  const std::string good = ReadKind("sedan");
  ASSERT_FALSE(good.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // Parsed anew for each case, so one break doesn't carry into the next.
    nlohmann::json j = nlohmann::json::parse(good);
    nlohmann::json::json_pointer p(c.pointer);
    // Null stands for a missing key: it is erased from its parent, not stored as JSON null.
    if (c.value.is_null())
      j[p.parent_pointer()].erase(p.back());
    else
      j[p] = c.value;
    try {
      ParseCarSpec(j.dump(), "cars/sedan.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      std::string msg = e.what();
      EXPECT_EQ(msg.rfind("cars/sedan.json: ", 0), 0u) << msg;
      // The colon keeps a longer path from matching by its beginning.
      EXPECT_NE(msg.find(std::string(c.field) + ":"), std::string::npos) << msg;
    }
  }
  // The JSON library's parse error isn't a std::runtime_error, so the reader has to turn it into
  // one.
  EXPECT_THROW(ParseCarSpec("{ not json", "x.json"), std::runtime_error);
  EXPECT_THROW(LoadCarSpec(CarDataDir(), "no_such_kind"), std::runtime_error);
}

}  // namespace
}  // namespace Zarnet
