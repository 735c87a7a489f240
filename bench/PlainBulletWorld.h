#pragma once
// A Bullet world as the raw references of the benchmarks build it, with no layer of ours:
// default configuration, dynamic-tree broadphase, sequential-impulse solver.
#include <btBulletDynamicsCommon.h>

namespace zn::bench {

struct PlainBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace zn::bench
