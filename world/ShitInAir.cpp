/*
 * Sends objects between way points, one launch attempt per frame while the timer is spent. A
 * launch leaves the timer alone; drawing an object already in flight sets the ten-second pause.
 */
#include "world/ShitInAir.h"

namespace Zarnet {

void ShitInAir::OnStart() { timer = static_cast<float>(scene().random().Range(0, 10)); }

void ShitInAir::OnFrame() {
  float dt = time().deltaTime;
  if (timer <= 0.0f) {
    if (!objs.empty() && !points.empty()) {
      FlyObject& f = objs[static_cast<size_t>(scene().random().Range(0, static_cast<int>(objs.size())))];
      if (f.flying)
        timer = 10.0f;
      else
        Launch(f);
    }
  } else {
    timer -= dt;
  }
  for (FlyObject& f : objs) {
    zn::GameObject* o = f.obj.get();
    if (!f.flying || !o) continue;
    zn::Vec3 p = zn::MoveTowards(o->transform().position(), f.point, dt * f.speed * 100.0f);
    o->transform().SetPosition(p);
    // The exact comparison needs MoveTowards to return the target itself on the last step.
    if (p == f.point) {
      f.flying = false;
      o->SetActive(false);
    }
  }
}

void ShitInAir::Launch(FlyObject& f) {
  zn::GameObject* o = f.obj.get();
  if (!o) return;
  zn::Random& r = scene().random();
  int n = static_cast<int>(points.size());
  int a = r.Range(0, n);
  // With five points, a = 4 and an offset of 3 give 2. With three points that offset leads back to
  // the start, where LookAt has no direction and is skipped.
  int b = (a + r.Range(3, 5)) % n;
  zn::GameObject* from = points[static_cast<size_t>(a)].get();
  zn::GameObject* to = points[static_cast<size_t>(b)].get();
  if (!from || !to) return;
  o->transform().SetPosition(from->transform().position());
  f.point = to->transform().position();
  if (f.rotate && f.point != from->transform().position()) o->transform().LookAt(f.point);
  f.flying = true;
  o->SetActive(true);
}

}  // namespace Zarnet
