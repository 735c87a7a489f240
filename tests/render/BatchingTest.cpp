// What the renderer joins into one draw: repeated meshes (instanced), small meshes of one
// material (merged each frame), static batches, and UI quads of one image.
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/core/DrawList2D.h"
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
  renderer->batching = false;
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 16) << "each house its own mesh, drawn one by one";
  renderer->batching = true;
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 2) << "small meshes of one material merged each frame";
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

// A crowd of people built three ways (each build its own part meshes, like the body-part sets of
// different proportions), every part in its own colour, on two shared surface materials under a
// shadow-casting sun: the cost is one draw per material plus one for the shadow map, however
// many people there are, and the picture is the one drawn part by part.
TEST_F(BatchingTest, DifferentlyBuiltPeopleInTheirOwnColoursCostOneDrawPerMaterial) {
  auto skin = MakeMaterial(Vec4(1.0f)), cloth = MakeMaterial(Vec4(1.0f));
  // Per build: trunk, head, arm, leg boxes of that build's sizes.
  std::vector<std::array<MeshHandle, 4>> builds;
  for (float bulk : {0.85f, 1.0f, 1.3f})
    builds.push_back({meshgen::Box(Vec3(0.4f * bulk, 0.6f, 0.25f * bulk)), meshgen::Box(Vec3(0.25f * bulk)),
                      meshgen::Box(Vec3(0.1f * bulk, 0.6f, 0.1f * bulk)), meshgen::Box(Vec3(0.14f * bulk, 0.8f, 0.14f * bulk))});
  struct Case {
    int people;
  };
  for (Case c : {Case{3}, Case{9}, Case{24}}) {
    SCOPED_TRACE(c.people);
    TearDown();  // a fresh scene per case
    SetUp();
    Camera* cam = AddCamera(Vec3(0, 6, -9), Vec3(0, 0.8f, 1));
    AddSun(Vec3(50, 30, 0), true);
    GameObject* ground = scene->CreateObject("Ground");
    ground->AddComponent<MeshRenderer>(meshgen::Box(Vec3(20, 0.1f, 20)), MakeMaterial(Vec4(0.5f, 0.5f, 0.5f, 1)));
    ground->transform().SetPosition(Vec3(0, -0.05f, 4));
    MeshRenderer* head0 = nullptr;
    for (int i = 0; i < c.people; ++i) {
      const auto& b = builds[static_cast<size_t>(i % 3)];
      GameObject* person = scene->CreateObject("Person");
      person->transform().SetPosition(Vec3((i % 6) * 1.2f - 3.0f, 0.0f, (i / 6) * 1.5f));
      person->transform().SetRotation(Euler(0, i * 37.0f, 0));
      const Vec3 at[4] = {{0, 1.2f, 0}, {0, 1.7f, 0}, {0.3f, 1.2f, 0}, {0.12f, 0.4f, 0}};
      for (int p = 0; p < 4; ++p) {
        GameObject* part = scene->CreateObject("Part", &person->transform());
        part->transform().SetLocalPosition(at[p]);
        auto* r = part->AddComponent<MeshRenderer>(b[static_cast<size_t>(p)], p == 1 || p == 2 ? skin : cloth);
        r->SetColor(Vec4(0.2f + 0.03f * (i % 20), 0.9f - 0.2f * p, 0.15f * p, 1));
        if (i == 0 && p == 1) head0 = r;
      }
    }
    head0->SetColor(Vec4(1, 0, 1, 1));
    renderer->batching = false;
    Frames();
    EXPECT_GT(renderer->drawCalls(), 4 * c.people) << "drawn part by part";
    Image single = Shot();
    renderer->batching = true;
    Frames();
    // Ground (its own material) + skin + cloth in the view; every caster in one shadow draw.
    EXPECT_EQ(renderer->drawCalls(), 3 + 1);
    EXPECT_EQ(renderer->shadowCasters(), 1 + 4 * c.people);
    Image merged = Shot();
    int differing = 0;
    for (size_t k = 0; k < merged.rgba.size(); ++k) differing += std::abs(int(merged.rgba[k]) - int(single.rgba[k])) > 6;
    EXPECT_LT(differing, 12) << "merging changes the cost, not the picture";
    Vec3 own = Around(merged, Vec2(cam->WorldToScreenPoint(head0->transform().position())), 1);
    EXPECT_GT(own.r, 0.3f);
    EXPECT_GT(own.b, 0.3f);
    EXPECT_LT(own.g, own.r * 0.5f) << "each part keeps its own colour";
  }
}

// Buttons with labels: the buttons in one draw and the labels in another, since no label lies
// over another button; a label covered by a later button keeps the order that covers it.
TEST_F(BatchingTest, UiQuadsOfOneImageJoinUnlessSomethingBetweenCoversThem) {
  AddCamera(Vec3(0, 0, -8), Vec3(0));
  Image button;
  button.width = button.height = 1;
  button.rgba = {255, 255, 255, 255};
  const Vec4 grey(0.3f, 0.3f, 0.3f, 1), white(1, 1, 1, 1), red(1, 0, 0, 1);
  DrawList2D ui;
  for (int i = 0; i < 4; ++i) {
    const float x = 10.0f + i * 36.0f;
    ui.AddQuad(Vec2(x, 10), Vec2(x + 30, 30), Vec2(0), Vec2(1), grey, &button);
    ui.AddQuad(Vec2(x + 5, 15), Vec2(x + 25, 25), Vec2(0), Vec2(1), white, nullptr);  // its label
  }
  scene->SetService<DrawList2D>(&ui);
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 2);
  Image img = Shot();
  EXPECT_GT(At(img, Vec2(10 + 3 * 36 + 15, 20)).r, 0.95f) << "the last label over its button";
  EXPECT_NEAR(At(img, Vec2(10 + 3 * 36 + 2, 12)).r, 0.3f, 0.03f);

  // A panel over the first label, then a label on the panel: three draws, panel over label 1.
  ui.AddQuad(Vec2(0, 0), Vec2(40, 40), Vec2(0), Vec2(1), red, &button);
  ui.AddQuad(Vec2(12, 50), Vec2(30, 60), Vec2(0), Vec2(1), white, nullptr);
  Frames();
  EXPECT_EQ(renderer->drawCalls(), 3);
  img = Shot();
  Vec3 covered = At(img, Vec2(10 + 15, 20));
  EXPECT_GT(covered.r, 0.95f);
  EXPECT_LT(covered.g, 0.05f) << "the panel stays over the label it covers";
  EXPECT_GT(At(img, Vec2(20, 55)).g, 0.95f) << "the label drawn after the panel shows";
  scene->SetService<DrawList2D>(nullptr);
}

}  // namespace
}  // namespace zn::test
