// Instanced drawing of repeated meshes and merged static batches.
#include "engine/render/StaticBatch.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using BatchingTest = RenderFixture;

TEST_F(BatchingTest, RepeatedMeshesShareOneDrawCallPerMaterial) {
  Camera* cam = AddCamera(Vec3(0, 7, -7), Vec3(0, 0, 4));
  auto mesh = meshgen::Box(Vec3(0.8f));
  auto red = MakeMaterial(Vec4(1, 0, 0, 1)), blue = MakeMaterial(Vec4(0, 0, 1, 1));
  red->unlit = blue->unlit = true;
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 100; ++i) {
    GameObject* o = scene->CreateObject("B");
    o->transform().SetPosition(Vec3((i % 10) - 4.5f, 0, (i / 10) * 1.2f));
    auto* r = o->AddComponent<MeshRenderer>(mesh, i % 2 ? red : blue);
    if (i == 11) r->SetColor(Vec4(0, 1, 0, 1));  // own colour, still the same batch
    all.push_back(r);
  }
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 2);
  EXPECT_EQ(renderer->triangles(), 100 * 12);
  Image batched = Shot();
  Vec3 own = At(batched, Vec2(cam->WorldToScreenPoint(all[11]->transform().position() + Vec3(0, 0.4f, 0))));
  EXPECT_GT(own.g, 0.9f);
  EXPECT_LT(own.r, 0.05f) << "the override does not leak to the shared red material";
  Vec3 other = At(batched, Vec2(cam->WorldToScreenPoint(all[13]->transform().position() + Vec3(0, 0.4f, 0))));
  EXPECT_GT(other.r, 0.9f);

  renderer->batching = false;
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 100);
  Image single = Shot();
  int differing = 0;
  for (size_t i = 0; i < single.rgba.size(); ++i) differing += single.rgba[i] != batched.rgba[i];
  EXPECT_EQ(differing, 0) << "batching changes the cost, not the picture";
}

TEST_F(BatchingTest, StaticBatchMergesByMaterialAndKeepsThePicture) {
  Camera* cam = AddCamera(Vec3(0, 8, -14), Vec3(0, 0, 2));
  GameObject* block = scene->CreateObject("Block");
  auto wall = MakeMaterial(Vec4(0.9f, 0.8f, 0.2f, 1));
  wall->unlit = true;
  auto roof = MakeMaterial(Vec4(0.2f, 0.3f, 0.9f, 1));
  roof->unlit = true;
  for (int i = 0; i < 8; ++i) {
    GameObject* b = scene->CreateObject("House", &block->transform());
    b->transform().SetLocalPosition(Vec3(i * 2.0f - 7.0f, 1.0f, 0.0f));
    b->transform().SetLocalRotation(Euler(0, i * 10.0f, 0));
    b->AddComponent<MeshRenderer>(meshgen::Box(Vec3(1.5f, 2.0f, 1.5f)), wall);
    GameObject* r = scene->CreateObject("Roof", &b->transform());
    r->transform().SetLocalPosition(Vec3(0, 1.2f, 0));
    r->AddComponent<MeshRenderer>(meshgen::Box(Vec3(1.7f, 0.4f, 1.7f)), roof);
  }
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 16) << "each house its own mesh: no instancing";
  Image before = Shot();

  EXPECT_EQ(StaticBatch::Combine(*block), 16);
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 2) << "one merged mesh per material";
  EXPECT_EQ(renderer->triangles(), 16 * 12);
  Image after = Shot();
  int differing = 0;
  for (size_t i = 0; i < after.rgba.size(); i += 4)
    differing += std::abs(int(after.rgba[i]) - int(before.rgba[i])) > 8;
  EXPECT_LT(differing, 20) << "merged geometry lands where the pieces were";
  EXPECT_GT(Around(after, Vec2(cam->WorldToScreenPoint(Vec3(-7, 1, -0.8f))), 1).r, 0.85f);
}

}  // namespace
}  // namespace zn::test
