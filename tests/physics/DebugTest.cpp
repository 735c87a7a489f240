/*
 * Puts a test car 1 m up over the ground and prints its body and wheel state while it runs, for
 * reading by eye; no value is checked.
 */
#include <cstdio>
#include "engine/physics/testing/TestVehicles.h"
#include "tests/physics/PhysicsFixture.h"
namespace zn::testing {
TEST_F(PhysicsTest, Debug) {
  Ground(500);
  auto* car = BuildTestCar(scene, Vec3(0,1,0))->GetComponent<TestCarDriver>();
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    // 400 steps give 20 lines, for i = 0 to 380.
    if (i % 20 == 0) {
      Vec3 p = car->transform().position(); Vec3 v = car->body->velocity(); Vec3 w = car->body->angularVelocity();
      std::printf("%3d p=(%.3f %.3f %.3f) v=(%.3f %.3f %.3f) w=(%.3f %.3f %.3f) sleep=%d", i, p.x,p.y,p.z, v.x,v.y,v.z, w.x,w.y,w.z, car->body->IsSleeping());
      for (auto* wh : car->wheels) std::printf(" [%.2f m%.0f g%d rpm%.1f]", wh->compression(), wh->sprungMass(), wh->isGrounded(), wh->rpm());
      std::printf("\n");
    }
  }
}
}
