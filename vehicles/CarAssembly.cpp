/*
 * Turns a CarSpec into a working car object: BuildCar makes and places a root, and AssembleCar
 * hangs the body, seats, exits, entry trigger and wheel objects on it and adds the components.
 * Positions are local to the root and follow mostly from the body size and wheel height.
 * CarPhysicsController is added last, once the settings and wheel slots of VehicleControl are
 * filled.
 */
#include "vehicles/CarAssembly.h"

#include <algorithm>

#include "core/Layers.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/packages/CarPhysicsController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/AIVehicle.h"
#include "vehicles/CarComponents.h"
#include "vehicles/VehicleControl.h"

namespace Zarnet {

// With half the travel used, the wheel mounts are Radius + Distance / 2 above the ground, and the
// root is wheelHeight below them. A wheelHeight of 0.1, a radius of 0.4 and a travel of 0.2 give
// -0.1 + 0.4 + 0.1 = 0.4.
float CarRestHeight(const CarSpec& spec) { return -spec.wheelHeight + spec.wheel.Radius + spec.wheel.Distance * 0.5f; }

zn::GameObject* BuildCar(zn::Scene& scene, const CarSpec& spec, zn::Vec3 pos, zn::Quat rot) {
  scene.BeginBatch();
  zn::GameObject* root = scene.CreateObject("Car_" + spec.kind);
  root->transform().SetPositionAndRotation(pos, rot);
  AssembleCar(*root, spec);
  scene.EndBatch();
  return root;
}

void AssembleCar(zn::GameObject& rootObj, const CarSpec& spec) {
  zn::Scene& scene = rootObj.scene();
  scene.BeginBatch();
  zn::GameObject* root = &rootObj;
  root->SetTag("Vehicle");
  root->SetLayer(kDefaultLayer);
  auto* rb = root->AddComponent<zn::Rigidbody>();
  rb->SetMass(spec.mass);
  rb->SetCenterOfMass(spec.setting.shiftCentre);
  rb->SetAngularDrag(0.05f);

  const float halfW = spec.bodySize.x * 0.5f;
  // Puts the underside of the box 0.05 below the wheel mounts: a wheelHeight of 0.1 and a body 1.2
  // tall give a centre at 0.1 + 0.6 - 0.05 = 0.65.
  const float bodyY = spec.wheelHeight + spec.bodySize.y * 0.5f - 0.05f;
  zn::GameObject* body = scene.CreateObject("Body", &root->transform());
  body->transform().SetLocalPosition(zn::Vec3(0.0f, bodyY, 0.0f));
  body->AddComponent<zn::BoxCollider>(spec.bodySize);

  auto* ai = root->AddComponent<AIVehicle>();
  ai->vehicleStatus = VehicleStatus::EmptyOff;
  ai->vehicleType = spec.vehicleType;
  ai->policeAI = spec.police;
  // Sets both, so the car starts at full health whether OnCreate copies the value before or after
  // this line.
  ai->health = ai->mHealth = spec.health;

  auto* cc = root->AddComponent<CarComponents>();
  auto point = [&](const char* name, zn::Vec3 local, float yaw) {
    zn::GameObject* o = scene.CreateObject(name, &root->transform());
    o->transform().SetLocalPosition(local);
    o->transform().SetLocalRotation(zn::Euler(0.0f, yaw, 0.0f));
    return o;
  };
  // Ground level seen from the root, the negative of CarRestHeight, so the exits lie 0.05 above
  // flat ground when the car rests.
  const float floorY = spec.wheelHeight - spec.wheel.Radius - spec.wheel.Distance * 0.5f;
  cc->sitPoint.push_back(point("SitPoint", zn::Vec3(-halfW * 0.45f, bodyY - 0.2f, 0.0f), 0.0f));
  cc->sitPoint.push_back(point("SitPoint2", zn::Vec3(halfW * 0.45f, bodyY - 0.2f, 0.0f), 0.0f));
  cc->outs.push_back(point("Exit0", zn::Vec3(-(halfW + CarLayout::kExitGap), floorY + 0.05f, 0.2f), -90.0f));
  cc->outs.push_back(point("Exit1", zn::Vec3(halfW + CarLayout::kExitGap, floorY + 0.05f, 0.2f), 90.0f));
  cc->outs.push_back(point("Exit2", zn::Vec3(0.0f, floorY + 0.05f, -(spec.bodySize.z * 0.5f + CarLayout::kExitGap)),
                           180.0f));
  zn::GameObject* trig = scene.CreateObject("HandleTrigger", &root->transform());
  trig->SetTag("HandleTrigger");
  trig->SetLayer(kVehicleEntryLayer);
  // The trigger's inner face meets the body side: for a body 1.8 wide the centre is at -(0.9 +
  // 0.8) = -1.7.
  trig->transform().SetLocalPosition(zn::Vec3(-(halfW + CarLayout::kTriggerWidth * 0.5f), bodyY, 0.2f));
  trig->AddComponent<zn::BoxCollider>(zn::Vec3(CarLayout::kTriggerWidth, 2.0f, 2.4f))->SetTrigger(true);

  auto* vc = root->AddComponent<VehicleControl>();
  vc->carSetting = spec.setting;
  // std::copy checks no sizes, so efficiencyTable must hold at least as many values as the spec's
  // table.
  std::copy(spec.efficiency.begin(), spec.efficiency.end(), vc->efficiencyTable.begin());
  // A ground whose tag is already listed replaces that entry, so the default "street" is
  // overridden and not doubled; a new tag is appended.
  for (const HitGround& g : spec.grounds) {
    bool replaced = false;
    for (HitGround& h : vc->carSetting.hitGround)
      if (h.tag == g.tag) {
        h = g;
        replaced = true;
      }
    if (!replaced) vc->carSetting.hitGround.push_back(g);
  }
  vc->carWheels.setting = spec.wheel;
  ConnectWheel& cw = vc->carWheels.wheels;
  cw.frontWheelDrive = spec.frontWheelDrive;
  cw.backWheelDrive = spec.backWheelDrive;
  // These four arrays share one index, so a change of wheel order has to be made in all of them.
  const char* names[4] = {"FR_Wheel", "FL_Wheel", "BR_Wheel", "BL_Wheel"};
  const float xs[4] = {spec.halfTrack, -spec.halfTrack, spec.halfTrack, -spec.halfTrack};
  const float zs[4] = {spec.halfWheelbase, spec.halfWheelbase, -spec.halfWheelbase, -spec.halfWheelbase};
  zn::Weak<zn::GameObject>* slots[4] = {&cw.frontRight, &cw.frontLeft, &cw.backRight, &cw.backLeft};
  for (int i = 0; i < 4; ++i) {
    zn::GameObject* w = scene.CreateObject(names[i], &root->transform());
    w->transform().SetLocalPosition(zn::Vec3(xs[i], spec.wheelHeight, zs[i]));
    *slots[i] = w;
  }
  root->AddComponent<zn::CarPhysicsController>();
  scene.EndBatch();
}

}  // namespace Zarnet
