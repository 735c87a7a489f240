#pragma once
// A small scene on the real offscreen renderer (EGL surfaceless + framebuffer), run frame by
// frame on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/FrameLoop.h"
#include "engine/core/Image.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace zn::test {

/// The process-wide offscreen GL context (opened on first use, kept to the end).
Platform& OffscreenPlatform();

class RenderFixture : public ::testing::Test {
 public:
  static constexpr int kWidth = 160, kHeight = 120;

 protected:

  void SetUp() override;
  void TearDown() override;
  /// A camera at `pos` looking at `target`, clearing to black.
  Camera* AddCamera(Vec3 pos, Vec3 target, float fov = 60.0f);
  /// A box; unlit shows its colour exactly.
  MeshRenderer* AddBox(Vec3 pos, Vec3 size, Vec4 color, bool unlit = true);
  Light* AddSun(Vec3 euler, bool shadows);
  /// A dark 2 m ground sprite at `at` (60 % black); `blobShadow` makes it a blob shadow.
  SpriteRenderer* AddGroundBlob(Vec3 at, bool blobShadow);
  void Frames(int n = 1);
  Image Shot();
  /// Colour (0–1) at a pixel, origin top-left.
  static Vec3 At(const Image& img, Vec2 px);
  /// Mean colour of a (2r+1)² block, less sensitive to edges.
  static Vec3 Around(const Image& img, Vec2 px, int r = 2);

  std::unique_ptr<Scene> scene;
  std::unique_ptr<Renderer> renderer;
  FrameLoop loop{1.0 / 60.0};
};

}  // namespace zn::test
