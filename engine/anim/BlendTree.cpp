/*
 * Turns one or two parameter values into a weight per child clip, and those weights into one
 * blended pass length. ComputeWeights fills a caller-owned array with a slot for each child, and
 * Length reads such an array in the same child order, so the weights have to be computed first.
 */
#include "engine/anim/BlendTree.h"

#include <algorithm>

namespace zn {

void BlendTree::ComputeWeights(float x, float y, float* out) const {
  const size_t n = children.size();
  for (size_t i = 0; i < n; ++i) out[i] = 0.0f;
  if (n == 0) return;
  if (n == 1) {
    out[0] = 1.0f;
    return;
  }
  if (kind == Kind::Simple1D) {
    if (x <= children.front().threshold) {
      out[0] = 1.0f;
      return;
    }
    if (x >= children.back().threshold) {
      out[n - 1] = 1.0f;
      return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
      float a = children[i].threshold, b = children[i + 1].threshold;
      if (x >= a && x <= b) {
        // Thresholds 2 and 4 with x = 2.5 give t = 0.25, so weights 0.75 and 0.25. Equal
        // thresholds would divide by zero, hence the fallback.
        float t = b > a ? (x - a) / (b - a) : 0.0f;
        out[i] = 1.0f - t;
        out[i + 1] = t;
        return;
      }
    }
    return;
  }
  // Freeform cartesian: gradient-band interpolation. Each child's influence is the smallest
  // of its band values against every other child; an exact hit gives that child full weight.
  const Vec2 p(x, y);
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    Vec2 pi = children[i].position;
    float w = 1.0f;
    for (size_t j = 0; j < n && w > 0.0f; ++j) {
      if (j == i) continue;
      Vec2 d = children[j].position - pi;
      float len2 = glm::dot(d, d);
      // Children at the same position cannot bound each other, and dividing by len2 would blow up.
      if (len2 <= 1e-12f) continue;
      // Falls from 1 at child i to 0 at child j: halfway between them it is 0.5.
      float h = 1.0f - glm::dot(p - pi, d) / len2;
      w = std::min(w, std::max(h, 0.0f));
    }
    out[i] = w;
    total += w;
  }
  if (total <= 1e-8f) {
    // Outside every band: take the nearest child.
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t i = 0; i < n; ++i) {
      Vec2 d = children[i].position - p;
      float dd = glm::dot(d, d);
      if (dd < bestD) bestD = dd, best = i;
    }
    out[best] = 1.0f;
    return;
  }
  for (size_t i = 0; i < n; ++i) out[i] /= total;
}

float BlendTree::Length(const float* weights) const {
  float len = 0.0f;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i].clip) len += weights[i] * children[i].clip->length;
  return len > 1e-4f ? len : 1.0f;
}

}  // namespace zn
