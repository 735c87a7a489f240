/*
 * Turns a camera's fields and transform into matrices, and maps between target pixels and world
 * space. Both pixel conversions combine viewMatrix and projectionMatrix, not drawnViewMatrix, so
 * they follow the transform's current pose rather than the interpolated one being drawn. Pixel
 * areas come from pixelSize_ times the viewport fractions.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace zn {

float Camera::aspect() const {
  float w = pixelSize_.x * viewport.z, h = pixelSize_.y * viewport.w;
  return h > 0.0f ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is left out, so a scaled object doesn't stretch the view.
  Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(world);
}

Mat4 Camera::drawnViewMatrix() const {
  const Transform& t = transform();
  Mat4 world = glm::translate(Mat4(1.0f), t.drawnPosition()) * glm::mat4_cast(t.drawnRotation());
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
  float fov = glm::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
  // Near stays above zero and far beyond near, so the depth terms don't divide by zero.
  float n = glm::max(nearClip, 1e-4f);
  float f = glm::max(farClip, n * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  // Pixel → normalised device coordinates inside this camera's viewport (y up in NDC).
  Vec2 vpMin(viewport.x * pixelSize_.x, viewport.y * pixelSize_.y);
  Vec2 vpSize(viewport.z * pixelSize_.x, viewport.w * pixelSize_.y);
  // On a full 1280×720 viewport, pixel (320, 180) becomes (-0.5, 0.5).
  Vec2 ndc((pixel.x - vpMin.x) / vpSize.x * 2.0f - 1.0f, 1.0f - (pixel.y - vpMin.y) / vpSize.y * 2.0f);
  Mat4 inv = glm::inverse(projectionMatrix() * viewMatrix());
  Vec4 nearP = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 farP = inv * Vec4(ndc, 1.0f, 1.0f);
  Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return Ray{a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec4 view = viewMatrix() * Vec4(world, 1.0f);
  Vec4 clip = projectionMatrix() * view;
  // Behind the camera w is negative and x, y come out mirrored, so callers must check z.
  float w = glm::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  Vec2 ndc(clip.x / w, clip.y / w);
  Vec2 vpMin(viewport.x * pixelSize_.x, viewport.y * pixelSize_.y);
  Vec2 vpSize(viewport.z * pixelSize_.x, viewport.w * pixelSize_.y);
  return Vec3(vpMin.x + (ndc.x * 0.5f + 0.5f) * vpSize.x, vpMin.y + (0.5f - ndc.y * 0.5f) * vpSize.y,
              view.z);
}

}  // namespace zn
