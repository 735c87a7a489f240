#include "engine/render/Bounds.h"

namespace zn {

Bounds Bounds::Transformed(const Mat4& m) const {
  if (empty()) return *this;
  // Centre moves with the matrix; the extents grow by the absolute rotation-scale part.
  Vec3 c = Vec3(m * Vec4(center(), 1.0f));
  Vec3 e = extents();
  Vec3 r(0.0f);
  for (int i = 0; i < 3; ++i)
    r += glm::abs(Vec3(m[i])) * e[i];
  Bounds b;
  b.min = c - r;
  b.max = c + r;
  return b;
}

}  // namespace zn
