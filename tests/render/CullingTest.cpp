// Which renderers the cameras see: culling masks, per-layer distances, the frustum, and the
// "visible to any enabled camera" flag, both headless and on the offscreen renderer.
#include <memory>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using CullingPicture = RenderFixture;

// The visibility flag and the picture are checked together, so a mask that hides the box from one
// but not the other fails.
TEST_F(CullingPicture, CullingMaskHidesALayer) {
  Camera* cam = AddCamera(Vec3(0, 0, -6), Vec3(0));
  MeshRenderer* box = AddBox(Vec3(0), Vec3(2.0f), Vec4(1, 1, 0, 1));
  box->gameObject().SetLayer(8);
  // Bit n of the mask stands for layer n, so this keeps every layer except 8.
  cam->cullingMask = ~(1u << 8);
  Frames();
  EXPECT_FALSE(box->isVisible());
  // The box is yellow and covers the middle of the view, so red there tells whether it was drawn.
  EXPECT_LT(At(Shot(), Vec2(kWidth / 2, kHeight / 2)).r, 0.02f);
  cam->cullingMask |= 1u << 8;
  Frames();
  EXPECT_TRUE(box->isVisible());
  EXPECT_GT(At(Shot(), Vec2(kWidth / 2, kHeight / 2)).r, 0.95f);
}

TEST_F(CullingPicture, PerLayerDistanceCullsFarObjectsOfThatLayerOnly) {
  Camera* cam = AddCamera(Vec3(0, 0, 0), Vec3(0, 0, 1));
  MeshRenderer* nearBox = AddBox(Vec3(-2, 0, 10), Vec3(1.0f), Vec4(1, 0, 0, 1));
  MeshRenderer* farBox = AddBox(Vec3(4, 0, 30), Vec3(2.0f), Vec4(0, 1, 0, 1));
  MeshRenderer* farOther = AddBox(Vec3(-10, 4, 30), Vec3(2.0f), Vec4(0, 0, 1, 1));
  nearBox->gameObject().SetLayer(9);
  farBox->gameObject().SetLayer(9);
  // The array is indexed by layer. 20 m falls between the two boxes on layer 9, at about 10 m and
  // 30 m, so just the far one drops out.
  cam->layerCullDistances[9] = 20.0f;
  Frames();
  EXPECT_TRUE(nearBox->isVisible());
  EXPECT_FALSE(farBox->isVisible());
  EXPECT_TRUE(farOther->isVisible()) << "layer 0 has no distance of its own";
  Image img = Shot();
  // A box of size 2 centred at z = 30 has its front face at z = 29, which is the surface the
  // camera sees.
  EXPECT_LT(At(img, Vec2(cam->WorldToScreenPoint(Vec3(4, 0, 29)))).g, 0.02f);
  EXPECT_GT(At(img, Vec2(cam->WorldToScreenPoint(Vec3(-10, 4, 29)))).b, 0.95f);
}

// Headless: no GL at all, the flags are still right.
class HeadlessVisibility : public ::testing::Test {
 protected:
  // InitGpu is never called here, so the renderer works without a GPU. The tests don't call Render
  // either: loop.RunFrame() is what refreshes the flags.
  void SetUp() override {
    scene = std::make_unique<Scene>("headless", 3);
    renderer = std::make_unique<Renderer>(*scene);
    loop.SetScene(scene.get());
    GameObject* c = scene->CreateObject("Camera");
    c->transform().SetPosition(Vec3(0, 0, 0));  // looks along +Z
    cam = c->AddComponent<Camera>();
    cam->farClip = 100.0f;
  }
  void TearDown() override {
    // The renderer was built on a reference to the scene, so it goes first.
    renderer.reset();
    scene.reset();
  }
  MeshRenderer* Box(Vec3 pos) {
    GameObject* o = scene->CreateObject("Box");
    o->transform().SetPosition(pos);
    return o->AddComponent<MeshRenderer>(meshgen::Box(Vec3(1.0f)), MakeMaterial(Vec4(1)));
  }
  std::unique_ptr<Scene> scene;
  std::unique_ptr<Renderer> renderer;
  FrameLoop loop{1.0 / 60.0};
  Camera* cam = nullptr;
};

// One box and its expected flag. The text is printed when the check fails, and the position is the
// centre of a unit cube.
struct Placement {
  const char* what;
  Vec3 position;
  bool visible;
};

// At z = 10 the view is 10·tan 30° ≈ 5.8 high from the middle and 5.8·16/9 ≈ 10.3 wide. The cube
// at x = 10.6 starts at 10.1 and still overlaps, while the one at 12 starts at 11.5 and is out. A
// test on centres alone would get the first one wrong.
TEST_F(HeadlessVisibility, FrustumDecidesTheFlag) {
  const Placement cases[] = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"beyond far", {0, 0, 150}, false},
      {"far left outside the view", {-40, 0, 10}, false},
      // 60° vertical at 16:9: the right edge is at x ≈ 10.3 at z = 10.
      {"overlapping the right edge", {10.6f, 0, 10}, true},
      {"just past the right edge", {12.0f, 0, 10}, false},
      {"above the view", {0, 30, 10}, false},
  };
  std::vector<MeshRenderer*> boxes;
  for (const auto& c : cases) boxes.push_back(Box(c.position));
  loop.RunFrame();
  EXPECT_FALSE(renderer->hasGpu());
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isVisible(), cases[i].visible) << cases[i].what;
}

TEST_F(HeadlessVisibility, OnlyEnabledCamerasAndLiveRenderersCount) {
  MeshRenderer* a = Box(Vec3(0, 0, 10));
  MeshRenderer* b = Box(Vec3(1, 0, 10));
  MeshRenderer* c = Box(Vec3(-1, 0, 10));
  b->SetEnabled(false);
  c->gameObject().SetActive(false);
  loop.RunFrame();
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(b->isVisible()) << "disabled renderer";
  EXPECT_FALSE(c->isVisible()) << "inactive object";

  cam->SetEnabled(false);
  // The flag is worked out anew in each frame, so a box seen in the previous frame must lose it
  // once no enabled camera is left.
  loop.RunFrame();
  EXPECT_FALSE(a->isVisible()) << "no enabled camera";
  cam->RenderOnce();
  loop.RunFrame();
  EXPECT_FALSE(a->isVisible()) << "a render-once of a disabled camera is not an enabled camera";

  // A second, enabled camera looking the other way sees what is behind the first.
  MeshRenderer* back = Box(Vec3(0, 0, -10));
  GameObject* c2 = scene->CreateObject("Rear");
  // Half a turn makes this camera look along −Z. The flag joins the views of all enabled cameras,
  // so each box needs to be seen by just one of them.
  c2->transform().SetRotation(Euler(0, 180, 0));
  c2->AddComponent<Camera>();
  cam->SetEnabled(true);
  loop.RunFrame();
  EXPECT_TRUE(a->isVisible());
  EXPECT_TRUE(back->isVisible());
}

TEST_F(HeadlessVisibility, FlagFollowsAMovingObjectAndOtherRenderers) {
  MeshRenderer* box = Box(Vec3(0, 0, 10));
  GameObject* s = scene->CreateObject("Icon");
  s->transform().SetPosition(Vec3(0, 0, 20));
  auto* sprite = s->AddComponent<SpriteRenderer>();
  GameObject* p = scene->CreateObject("Sparks");
  p->transform().SetPosition(Vec3(0, 0, -20));
  auto* ps = p->AddComponent<ParticleSystem>();
  // With automatic play off, the particles come from the Emit calls alone.
  ps->playOnStart = false;
  loop.RunFrame();
  ps->Emit(5);
  loop.RunFrame();
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(sprite->isVisible());
  EXPECT_FALSE(ps->isVisible()) << "particles behind the camera";
  box->transform().SetPosition(Vec3(0, 0, -10));
  p->transform().SetPosition(Vec3(0, 0, 20));
  // The old particles were emitted at z = −20. Clearing them leaves those from the new place to
  // decide the flag.
  ps->Clear();
  ps->Emit(5);
  loop.RunFrame();
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(ps->isVisible());
}

// SetUp gives the camera a far clip of 100. Halved at level 0 that is 50, so a box at 70 is seen
// at level 2 and lost at level 0.
TEST_F(HeadlessVisibility, QualityShortensRenderDistance) {
  MeshRenderer* box = Box(Vec3(0, 0, 70));
  renderer->settings().qualityLevel = 2;
  loop.RunFrame();
  EXPECT_TRUE(box->isVisible());
  renderer->settings().qualityLevel = 0;  // half the distance
  loop.RunFrame();
  EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace zn::test
