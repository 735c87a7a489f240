/*
 * Sets up a small scene for each render test, draws it through the real renderer and hands back
 * pixels to assert on. The GL platform is shared by the whole process, while SetUp gives each test
 * a new scene and renderer. Tests fill the scene with the Add helpers, advance it with Frames,
 * then read it with Shot and sample the result through At or Around.
 */
#include "tests/render/RenderFixture.h"

#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/PngWriter.h"

namespace zn::test {

Platform& OffscreenPlatform() {
  // The static initialiser runs the lambda once, on the first call; later calls return the same
  // open platform.
  static Platform* platform = [] {
    auto* p = new Platform();  // lives to the end of the process with its context
    PlatformOptions o;
    o.offscreen = true;
    o.width = RenderFixture::kWidth;
    o.height = RenderFixture::kHeight;
    p->Open(o);
    return p;
  }();
  return *platform;
}

void RenderFixture::SetUp() {
  Platform& p = OffscreenPlatform();
  // A failed ASSERT returns from SetUp at once, so scene and renderer may still be null when
  // TearDown runs; resetting them is then a no-op.
  ASSERT_EQ(p.mode(), Platform::Mode::Offscreen) << "offscreen GL is needed for render tests";
  scene = std::make_unique<Scene>("render-test", 7);
  renderer = std::make_unique<Renderer>(*scene);
  std::string error;
  ASSERT_EQ(renderer->InitGpu(p.glLoader(), p.gles(), error), Renderer::GpuResult::Ok) << error;
  renderer->SetOutputSize(kWidth, kHeight);
  loop.SetScene(scene.get());
}

void RenderFixture::TearDown() {
  // The renderer was built on a reference to the scene, so it goes first.
  renderer.reset();
  scene.reset();
}

Camera* RenderFixture::AddCamera(Vec3 pos, Vec3 target, float fov) {
  GameObject* o = scene->CreateObject("Camera");
  o->transform().SetPosition(pos);
  o->transform().LookAt(target);
  auto* c = o->AddComponent<Camera>();
  c->fieldOfView = fov;
  c->clear = Camera::Clear::SolidColor;
  c->clearColor = Vec4(0, 0, 0, 1);
  return c;
}

MeshRenderer* RenderFixture::AddBox(Vec3 pos, Vec3 size, Vec4 color, bool unlit) {
  GameObject* o = scene->CreateObject("Box");
  o->transform().SetPosition(pos);
  auto mat = MakeMaterial(color);
  mat->unlit = unlit;
  return o->AddComponent<MeshRenderer>(meshgen::Box(size), mat);
}

Light* RenderFixture::AddSun(Vec3 euler, bool shadows) {
  GameObject* o = scene->CreateObject("Sun");
  o->transform().SetRotation(Euler(euler));
  auto* l = o->AddComponent<Light>();
  l->type = Light::Type::Directional;
  l->shadows = shadows;
  l->shadowStrength = 1.0f;
  return l;
}

SpriteRenderer* RenderFixture::AddGroundBlob(Vec3 at, bool blobShadow) {
  GameObject* o = scene->CreateObject("Blob");
  o->transform().SetPosition(at);
  auto* blob = o->AddComponent<SpriteRenderer>();
  blob->mode = SpriteRenderer::Mode::Ground;
  blob->color = Vec4(0, 0, 0, 0.6f);
  blob->size = Vec2(2.0f);
  blob->blobShadow = blobShadow;
  return blob;
}

void RenderFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) loop.RunFrame();
}

Image RenderFixture::Shot() {
  Image img;
  EXPECT_TRUE(renderer->ReadPixels(img));
  if (const char* dir = std::getenv("ZN_DUMP_SHOTS")) {  // look at what a test saw
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Counts across the whole process, so several shots in one test get separate files.
    static int n = 0;
    WritePng(img, std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "." + std::to_string(n++) + ".png");
  }
  return img;
}

// Fractions are cut off and points outside are clamped to the border, so the image needs at least
// one pixel. At width 160, pixel (80, 60) starts at byte (60 * 160 + 80) * 4 = 38720.
Vec3 RenderFixture::At(const Image& img, Vec2 px) {
  int x = std::clamp(static_cast<int>(px.x), 0, img.width - 1);
  int y = std::clamp(static_cast<int>(px.y), 0, img.height - 1);
  const uint8_t* p = &img.rgba[static_cast<size_t>(y * img.width + x) * 4];
  return Vec3(p[0], p[1], p[2]) / 255.0f;
}

// With r = 2 this averages 25 samples. Near a border At clamps, so edge pixels count more than
// once and the divisor stays right.
Vec3 RenderFixture::Around(const Image& img, Vec2 px, int r) {
  Vec3 sum(0.0f);
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) sum += At(img, px + Vec2(dx, dy));
  return sum / static_cast<float>((2 * r + 1) * (2 * r + 1));
}

}  // namespace zn::test
