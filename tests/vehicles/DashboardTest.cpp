/*
 * Checks the gear label, speed text and rev needle by writing values straight into an AIVehicle
 * and running a frame. No car is built, so the gear, speed and revs are those the test sets. The
 * HUD and the vehicle share one object, but the HUD reads the vehicle through its own reference,
 * which one test clears to show that nothing is then written.
 */
#include "engine/ui/Label.h"
#include "engine/ui/UiImage.h"
#include "hud/GameUI.h"
#include "tests/vehicles/CarFixture.h"

namespace Zarnet::testing {
namespace {

class Dashboard : public CarTest {
 protected:
  void SetUp() override {
    scene.BeginBatch();
    zn::GameObject* o = scene.CreateObject("Dashboard");
    ui = o->AddComponent<GameUI>();
    car = o->AddComponent<AIVehicle>();
    gear = scene.CreateObject("Gear")->AddComponent<zn::Label>();
    speed = scene.CreateObject("Speed")->AddComponent<zn::Label>();
    needle = scene.CreateObject("Needle")->AddComponent<zn::UiImage>();
    ui->vehicleUI.gearText = gear;
    ui->vehicleUI.speedText = speed;
    ui->vehicleUI.tachometerNeedle = needle;
    ui->AIVehicleComponent = car;
    scene.EndBatch();
  }
  GameUI* ui = nullptr;
  AIVehicle* car = nullptr;
  zn::Label* gear = nullptr;
  zn::Label* speed = nullptr;
  zn::UiImage* needle = nullptr;
};

TEST_F(Dashboard, GearLabelByGearboxSpeedAndNeutral) {
  enum Colour { green, red, white };
  // White is tested first, as equal channels would otherwise count as red.
  auto colourOf = [](zn::Vec4 c) {
    if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) return white;
    return c.g > c.r ? green : red;
  };
  struct Case {
    bool automatic, neutral;
    int gear;
    float speed;
    const char* text;
    Colour color;
  };
  // With the automatic gearbox a car that is nearly still shows N whatever the gear; with the
  // manual one only the neutral flag does, so gear 4 at speed 0 still shows 4.
  const Case cases[] = {
      {true, false, 3, 40.0f, "3", green},  {true, false, 0, 12.0f, "R", red},
      {true, false, 2, 0.5f, "N", white},   {true, false, 0, 0.0f, "N", white},
      {false, true, 0, 20.0f, "N", white},  {false, false, 4, 0.0f, "4", green},
      {false, false, 0, 0.0f, "R", red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    car->automaticGear = c.automatic;
    car->neutralGear = c.neutral;
    car->currentGear = c.gear;
    car->vehicleSpeed = c.speed;
    Steps(1);
    EXPECT_EQ(gear->text(), c.text);
    EXPECT_EQ(colourOf(gear->color), c.color);
    EXPECT_EQ(speed->text(), std::to_string(static_cast<int>(c.speed)));
  }
}

TEST_F(Dashboard, NeedleFollowsTheRevs) {
  struct Case {
    float rpm, angle;  // needle angle: rpm / 20 − 175, held in [−180, 90]
  };
  // 5300 / 20 − 175 = 90 just reaches the limit, and 8000 would give 225, held at 90.
  for (Case c : {Case{0, -175}, Case{3500, 0}, Case{5300, 90}, Case{8000, 90}}) {
    SCOPED_TRACE(c.rpm);
    car->motorRPM = c.rpm;
    Steps(1);
    EXPECT_FLOAT_EQ(ui->thisAngle, c.angle);
    // The needle turns by −angle about the view axis.
    EXPECT_NEAR(zn::DeltaAngle(zn::EulerAngles(needle->transform().localRotation()).z, -c.angle), 0.0f, 0.01f);
  }
}

TEST_F(Dashboard, NothingShownWithoutACar) {
  ui->AIVehicleComponent.reset();
  // A marker text: it survives only if the HUD writes nothing.
  gear->SetText("x");
  Steps(2);
  EXPECT_EQ(gear->text(), "x");
}

}  // namespace
}  // namespace Zarnet::testing
