// What the offscreen renderer draws: colours where expected, fog, shadows, the UI overlay,
// and a whole small scene against a reference picture made on this same path.
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/DrawList2D.h"
#include "engine/render/PngWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace zn::test {
namespace {

using PictureTest = RenderFixture;

// Sample positions come from WorldToScreenPoint, so this ties the drawn picture to the camera
// maths: if the two disagreed, the samples would miss the boxes.
TEST_F(PictureTest, BoxShowsItsColourWhereTheCameraProjectsIt) {
  Camera* cam = AddCamera(Vec3(0, 0, -10), Vec3(0, 0, 0));
  AddBox(Vec3(-2, 0, 0), Vec3(1.5f), Vec4(1, 0, 0, 1));
  AddBox(Vec3(2, 1, 0), Vec3(1.5f), Vec4(0, 1, 0, 1));
  Frames();
  Image img = Shot();
  ASSERT_EQ(img.width, kWidth);
  Vec3 left = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-2, 0, 0))));
  Vec3 right = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(2, 1, 0))));
  // Left-handed axes: −X is on the left of the picture, +Y is up.
  EXPECT_LT(cam->WorldToScreenPoint(Vec3(-2, 0, 0)).x, kWidth / 2.0f);
  // Screen y grows downward, so a point above the middle has the smaller value.
  EXPECT_LT(cam->WorldToScreenPoint(Vec3(2, 1, 0)).y, kHeight / 2.0f);
  EXPECT_GT(left.r, 0.95f);
  EXPECT_LT(left.g + left.b, 0.05f);
  EXPECT_GT(right.g, 0.95f);
  EXPECT_LT(right.r + right.b, 0.05f);
  EXPECT_LT(glm::length(At(img, Vec2(2, 2))), 0.02f) << "background stays the clear colour";
  EXPECT_LE(renderer->drawCalls(), 2) << "two boxes of one mesh, two materials";
}

TEST_F(PictureTest, LitFacesFacingTheSunAreBrighterThanFacesAway) {
  Camera* cam = AddCamera(Vec3(0, 0, -6), Vec3(0, 0, 0));
  MeshRenderer* box = AddBox(Vec3(0), Vec3(2.0f), Vec4(1), false);
  box->transform().SetRotation(Euler(0, 45, 0));  // two side faces in view
  // A little ambient light reaches both sides alike, so the difference measured below has to come
  // from the sun.
  renderer->settings().ambientColor = Vec3(0.1f);
  AddSun(Vec3(10, 60, 0), false);  // light travels toward +X: the −X face is lit
  Frames();
  Image img = Shot();
  // This point is inside the box. Its pixel shows the slanted face in front of it, at x ≈ −0.5,
  // well away from the edge that points at the camera.
  Vec3 litSide = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-0.6f, 0, -0.2f))));
  Vec3 darkSide = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(0.6f, 0, -0.2f))));
  EXPECT_GT(litSide.r, darkSide.r + 0.3f);
}

TEST_F(PictureTest, LampsLightWithinTheirRangeAndSpotsOnlyInsideTheirCone) {
  Camera* cam = AddCamera(Vec3(0, 20, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));  // straight down
  // Without ambient light, floor that no lamp reaches stays black, which the low limits below
  // depend on.
  renderer->settings().ambientColor = Vec3(0.0f);
  // The slab is 1 m thick and centred at −0.5, so its top is at y = 0, where floorAt samples.
  AddBox(Vec3(0, -0.5f, 0), Vec3(30, 1, 30), Vec4(0.8f, 0.8f, 0.8f, 1), false);
  auto lamp = [&](Vec3 pos, Vec3 euler, Light::Type type, float range) {
    GameObject* o = scene->CreateObject("Lamp");
    o->transform().SetPositionAndRotation(pos, Euler(euler));
    auto* l = o->AddComponent<Light>();
    l->type = type;
    l->range = range;
    // This is the full angle of the cone, so its edge is 20° from the axis. From 3 m up that gives
    // a radius of 3·tan 20° ≈ 1.1 m.
    l->spotAngle = 40.0f;
    l->intensity = 2.0f;
  };
  lamp(Vec3(-6, 1, 0), Vec3(0), Light::Type::Point, 4.0f);
  lamp(Vec3(6, 3, 0), Vec3(90, 0, 0), Light::Type::Spot, 8.0f);  // pointing down, 1.1 m wide at the floor
  lamp(Vec3(0, 1, -60), Vec3(0), Light::Type::Point, 2.0f);       // out of sight, lights nothing here
  Frames();
  Image img = Shot();
  auto floorAt = [&](float x, float z) { return Around(img, Vec2(cam->WorldToScreenPoint(Vec3(x, 0, z))), 1).r; };
  EXPECT_GT(floorAt(-6, 0), 0.3f) << "under the point lamp";
  // The spot is 5 m to the side of a lamp 1 m up, a distance of about 5.1 m against a range of 4.
  EXPECT_LT(floorAt(-1, 0), 0.02f) << "beyond its range";
  EXPECT_GT(floorAt(6, 0), 0.3f) << "under the spot";
  // The distance is √(2.5² + 3²) ≈ 3.9 m, within the range of 8, but the direction is about 40°
  // off the axis, outside the 20° half angle.
  EXPECT_LT(floorAt(8.5f, 0), 0.02f) << "in range but outside the cone";
  EXPECT_LT(floorAt(0, 8), 0.02f) << "unlit floor stays dark";
}

// The camera is above the middle of the row, so the lamps come in pairs at equal distance. With an
// even limit no pair is split, and the result doesn't depend on how ties are ordered.
TEST_F(PictureTest, TheGraphicsLevelSetsHowManyOfTheNearestLampsLightTheView) {
  Camera* cam = AddCamera(Vec3(0, 30, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));
  renderer->settings().ambientColor = Vec3(0.0f);
  AddBox(Vec3(0, -0.5f, 0), Vec3(60, 1, 60), Vec4(0.8f, 0.8f, 0.8f, 1), false);
  // Eight small lamps in a row under the camera: pairs at 2, 6, 10 and 14 m to either side.
  for (int i = 0; i < 8; ++i) {
    GameObject* o = scene->CreateObject("Lamp");
    o->transform().SetPosition(Vec3(-14.0f + 4.0f * static_cast<float>(i), 1.0f, 0.0f));
    auto* l = o->AddComponent<Light>();
    l->type = Light::Type::Point;
    // A lamp 1 m up with this range reaches √(1.8² − 1) ≈ 1.5 m along the floor. Lamps are 4 m
    // apart, so their patches never overlap and each can be counted on its own.
    l->range = 1.8f;
    l->intensity = 2.0f;
  }
  // Sets the level, draws again and counts the lamps whose floor patch is lit. A new frame is
  // needed before each picture, or the old level would be measured.
  auto litLamps = [&](int level) {
    renderer->settings().qualityLevel = level;
    Frames();
    Image img = Shot();
    int lit = 0;
    for (int i = 0; i < 8; ++i) {
      const Vec3 floor(-14.0f + 4.0f * static_cast<float>(i), 0.0f, 0.0f);
      if (Around(img, Vec2(cam->WorldToScreenPoint(floor)), 1).r > 0.2f) ++lit;
    }
    return lit;
  };
  // Level table: 2, 4, 6 and 8 lamps.
  EXPECT_EQ(litLamps(0), 2);
  // Four lamps means the pairs at 2 m and 6 m.
  EXPECT_EQ(litLamps(1), 4);
  EXPECT_EQ(litLamps(2), 6);
  EXPECT_EQ(litLamps(3), 8);
}

// The name serves both as the suffix of the test's name and as the text shown on failure.
struct FogCase {
  const char* name;
  RenderSettings::Fog mode;
};

// The fixture already brings the test base class, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second base of the same kind.
class FogTest : public RenderFixture, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, FarBoxIsCloserToTheFogColourThanNearBox) {
  Camera* cam = AddCamera(Vec3(0, 0, 0), Vec3(0, 0, 1), 40.0f);
  // The far plane is well behind the second box, so clipping plays no part in its colour.
  cam->farClip = 500.0f;
  AddBox(Vec3(-1.2f, 0, 8), Vec3(1.5f), Vec4(1, 0, 0, 1));
  AddBox(Vec3(8, 0, 60), Vec3(10.0f), Vec4(1, 0, 0, 1));
  RenderSettings& s = renderer->settings();
  s.fog = GetParam().mode;
  s.fogColor = Vec3(0, 0, 1);
  s.fogStart = 5.0f;
  s.fogEnd = 100.0f;
  // Start and end shape linear fog, density the other two. By the usual formulas the near face at
  // 7.25 m gets about 2%, 13% and 2% fog in linear, exponential and squared mode. The far face at
  // 55 m gets about 53%, 67% and 70%.
  s.fogDensity = 0.02f;
  Frames();
  Image img = Shot();
  Vec3 nearC = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-1.2f, 0, 7.25f))));
  // The front face of the far box: 60 less half its size of 10.
  Vec3 farC = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(8, 0, 55))));
  const Vec3 fog(0, 0, 1);
  EXPECT_GT(nearC.r, 0.5f) << "the near box keeps most of its red";
  // Colours are compared by their distance from the fog colour, and the margin of 0.15 rules out a
  // difference that is mere noise.
  EXPECT_LT(glm::length(farC - fog) + 0.15f, glm::length(nearC - fog)) << GetParam().name;
  EXPECT_LT(farC.r, nearC.r - 0.15f) << "distance darkens the red";
}

INSTANTIATE_TEST_SUITE_P(Modes, FogTest,
                         ::testing::Values(FogCase{"linear", RenderSettings::Fog::Linear},
                                           FogCase{"exp", RenderSettings::Fog::Exponential},
                                           FogCase{"exp2", RenderSettings::Fog::ExponentialSquared}),
                         [](const auto& info) { return std::string(info.param.name); });

// The control for the fog tests: the same two boxes without fog. If distance alone changed the
// colour, those tests would prove nothing.
TEST_F(PictureTest, WithoutFogDistanceDoesNotChangeColour) {
  Camera* cam = AddCamera(Vec3(0, 0, 0), Vec3(0, 0, 1), 40.0f);
  AddBox(Vec3(-1.2f, 0, 8), Vec3(1.5f), Vec4(1, 0, 0, 1));
  AddBox(Vec3(8, 0, 60), Vec3(10.0f), Vec4(1, 0, 0, 1));
  Frames();
  Image img = Shot();
  Vec3 nearC = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-1.2f, 0, 7.25f))));
  Vec3 farC = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(8, 0, 55))));
  EXPECT_NEAR(nearC.r, farC.r, 0.02f);
}

// A wall lit from −Z at 45°: its shadow covers the ground from z = 0 to z = wall height.
struct ShadowScene {
  // The scene owns these objects, so the pointers are valid only while it lives.
  Camera* cam;
  Light* sun;
  GameObject* wall;
};

// Shared set-up for the shadow tests: a top camera, a plane as the ground, a wall and a sun. It
// returns the parts that tests change or measure with, and draws nothing itself, so callers add
// their own objects and settings before calling Frames.
ShadowScene BuildShadowScene(RenderFixture& f, Scene& scene) {
  ShadowScene s;
  GameObject* c = scene.CreateObject("TopCamera");
  c->transform().SetPositionAndRotation(Vec3(0, 25, 1), Euler(90, 0, 0));  // straight down, +Z up on screen
  s.cam = c->AddComponent<Camera>();
  s.cam->fieldOfView = 40.0f;
  (void)f;
  GameObject* ground = scene.CreateObject("Ground");
  ground->AddComponent<MeshRenderer>(meshgen::Plane(40, 40), MakeMaterial(Vec4(0.8f, 0.8f, 0.8f, 1)));
  GameObject* wall = s.wall = scene.CreateObject("Wall");
  // Half the wall's height, so it stands on the ground at y = 0.
  wall->transform().SetPosition(Vec3(0, 1.5f, 0));
  wall->AddComponent<MeshRenderer>(meshgen::Box(Vec3(6, 3, 0.3f)), MakeMaterial(Vec4(0.8f, 0.2f, 0.2f, 1)));
  GameObject* sun = scene.CreateObject("Sun");
  // At 45° the light goes as far along +Z as it goes down, so a wall 3 m high throws a shadow 3 m
  // long.
  sun->transform().SetRotation(Euler(45, 0, 0));
  s.sun = sun->AddComponent<Light>();
  s.sun->type = Light::Type::Directional;
  s.sun->shadows = true;
  s.sun->shadowStrength = 1.0f;
  return s;
}

TEST_F(PictureTest, SunShadowDarkensTheGroundBehindAWall) {
  ShadowScene s = BuildShadowScene(*this, *scene);
  Frames();
  Image img = Shot();
  // Halfway along the shadow. The lit sample is on the sun's side of the wall, and the third is at
  // x = 5, past the wall's end at x = 3.
  Vec3 shadowed = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, 1.5f))));
  Vec3 lit = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, -3.0f))));
  Vec3 besides = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(5.0f, 0, 1.5f))));
  EXPECT_LT(shadowed.r, lit.r * 0.7f);
  EXPECT_NEAR(besides.r, lit.r, 0.03f) << "ground beside the wall's shadow stays lit";

  // Same picture with shadows off: the same patch is as bright as the lit ground.
  s.sun->shadows = false;
  // The change shows only once a new frame is drawn. The camera hasn't moved, so the lit value
  // from the first picture can still be compared.
  Frames();
  Image off = Shot();
  EXPECT_NEAR(Around(off, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, 1.5f)))).r, lit.r, 0.03f);
}

TEST_F(PictureTest, DoubleSidedSheetCastsEvenWhenItFacesTheSun) {
  // A flat sheet 3 m up, face turned to the sun (which travels toward +Z at 45°): its shadow
  // lands 3 m further along +Z, clear of the sheet as the top camera sees it.
  ShadowScene s = BuildShadowScene(*this, *scene);
  auto sheetMat = MakeMaterial(Vec4(0.2f, 0.2f, 0.8f, 1));
  sheetMat->doubleSided = true;
  GameObject* sheet = scene->CreateObject("Sheet");
  // The shadow is centred at z = −4 + 3 = −1. The wall reaches only to x = −3, so at x = −6 its
  // shadow can't be mistaken for the sheet's.
  sheet->transform().SetPosition(Vec3(-6.0f, 3.0f, -4.0f));
  // A plane is a single layer with no far side. A shadow pass that drew only faces turned away
  // from the light would find nothing here to cast.
  sheet->AddComponent<MeshRenderer>(meshgen::Plane(2.0f, 2.0f), sheetMat);
  Frames();
  Image img = Shot();
  Vec3 shadowed = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(-6.0f, 0, -1.0f))), 1);
  Vec3 lit = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(-6.0f, 0, 2.5f))), 1);
  EXPECT_LT(shadowed.r, lit.r * 0.7f);
}

TEST_F(PictureTest, QualityLevelZeroHasNoShadows) {
  ShadowScene s = BuildShadowScene(*this, *scene);
  // The sun still has shadows switched on, so the quality level alone has to remove them.
  renderer->settings().qualityLevel = 0;
  Frames();
  Image img = Shot();
  Vec3 shadowed = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, 1.5f))));
  Vec3 lit = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, -3.0f))));
  EXPECT_NEAR(shadowed.r, lit.r, 0.03f);
}

TEST_F(PictureTest, LayersLeftOutOfTheCheapShadowsCastOnlyFromLevelTwo) {
  ShadowScene s = BuildShadowScene(*this, *scene);
  s.wall->SetLayer(9);
  // Bit n stands for layer n. Every layer but 9, where the wall has just been put, may cast into
  // the cheap shadows.
  renderer->settings().lowQualityShadowLayers = ~(1u << 9);
  auto shadowedAt = [&](int level) {
    renderer->settings().qualityLevel = level;
    Frames();
    Image img = Shot();
    const Vec3 behind = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, 1.5f))));
    const Vec3 lit = Around(img, Vec2(s.cam->WorldToScreenPoint(Vec3(0, 0, -3.0f))));
    // Counts as shadowed when clearly darker than the lit ground. The margin keeps small
    // differences in shading from deciding.
    return behind.r < lit.r - 0.05f;
  };
  EXPECT_FALSE(shadowedAt(1)) << "the wall's layer casts nothing at level 1";
  EXPECT_TRUE(shadowedAt(2));
  // Back on a layer whose bit is set, the wall must cast again. This shows that level 1 does draw
  // shadows and that the mask was what removed them.
  s.wall->SetLayer(0);
  EXPECT_TRUE(shadowedAt(1)) << "other layers still cast at level 1";
}

// This test adds no light, so the dark patch can come from the sprite alone. The two samples
// mirror each other about the camera, so the view angle affects them equally.
TEST_F(PictureTest, BlobShadowSpriteDarkensTheGround) {
  Camera* cam = AddCamera(Vec3(0, 10, 0), Vec3(0, 0, 1));
  cam->transform().SetRotation(Euler(90, 0, 0));  // straight down
  AddBox(Vec3(0, -0.5f, 0), Vec3(20, 1, 20), Vec4(0.8f, 0.8f, 0.8f, 1));
  SpriteRenderer* sp = AddGroundBlob(Vec3(2, 0, 0), false);
  Frames();
  Image img = Shot();
  float under = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(2, 0, 0))), 1).r;
  float away = Around(img, Vec2(cam->WorldToScreenPoint(Vec3(-2, 0, 0))), 1).r;
  EXPECT_LT(under, away * 0.6f);
  EXPECT_TRUE(sp->isVisible());
}

TEST_F(PictureTest, OverlayIsDrawnOverTheView) {
  AddCamera(Vec3(0, 0, -8), Vec3(0));
  AddBox(Vec3(0), Vec3(10.0f), Vec4(1, 0, 0, 1));  // fills the view
  DrawList2D ui;
  ui.AddQuad(Vec2(0, 0), Vec2(40, 30), Vec2(0), Vec2(1), Vec4(0, 1, 0, 1), nullptr);
  ui.AddQuad(Vec2(100, 80), Vec2(140, 110), Vec2(0), Vec2(1), Vec4(0, 0, 1, 0.5f), nullptr);
  // The renderer finds the overlay through the scene's service, so nothing has to be passed to it
  // directly.
  scene->SetService<DrawList2D>(&ui);
  Frames();
  Image img = Shot();
  EXPECT_GT(At(img, Vec2(10, 10)).g, 0.95f) << "top-left is the origin";
  Vec3 half = At(img, Vec2(120, 95));
  // Half-transparent blue over full red gives 0.5·1 of each.
  EXPECT_NEAR(half.r, 0.5f, 0.03f);
  EXPECT_NEAR(half.b, 0.5f, 0.03f);
  // Outside both quads the box must still show, so the overlay doesn't wipe the view behind it.
  EXPECT_GT(At(img, Vec2(80, 60)).r, 0.95f);
  // The list is a local variable, so it is taken out of the scene before it goes out of scope.
  scene->SetService<DrawList2D>(nullptr);
}

TEST_F(PictureTest, LoadingBarFillsFromTheLeftUpToItsFraction) {
  AddCamera(Vec3(0, 0, -8), Vec3(0));
  AddBox(Vec3(0), Vec3(10.0f), Vec4(1, 0, 0, 1));
  Frames();  // a frame drawn before must not show through
  const float barRow = kHeight - kHeight / 5.0f - 1.5f;  // the bar sits a fifth up from the bottom
  // Samples are taken at 25% and 75% of the width. At 0 neither is filled, at 0.5 the edge is
  // midway between them, and at 1 both are filled.
  for (float fraction : {0.0f, 0.5f, 1.0f}) {
    // No frame is run between this call and the picture, so the picture shows what this call drew.
    renderer->DrawLoadingBar(fraction);
    Image img = Shot();
    const Vec3 left = At(img, Vec2(kWidth * 0.25f, barRow));
    const Vec3 right = At(img, Vec2(kWidth * 0.75f, barRow));
    const Vec3 above = At(img, Vec2(kWidth * 0.5f, kHeight * 0.4f));
    EXPECT_LT(above.r, 0.1f) << "background, not the old frame";
    // Comparing two truth values checks both directions: filled where it should be, and not filled
    // where it shouldn't.
    EXPECT_EQ(left.r > 0.8f, fraction >= 0.5f) << fraction;
    EXPECT_EQ(right.r > 0.8f, fraction >= 1.0f) << fraction;
    EXPECT_GT(right.r, above.r + 0.1f) << "the empty bar is lighter than the background";
  }
}

// The reference is made by this same offscreen path (ZN_UPDATE_REFERENCES=1 rewrites it).
TEST_F(PictureTest, SmallSceneMatchesReferencePicture) {
  GameObject* c = scene->CreateObject("Cam");
  c->transform().SetPosition(Vec3(-6, 5, -10));
  c->transform().LookAt(Vec3(0, 1, 2));
  c->AddComponent<Camera>()->fieldOfView = 55.0f;
  Light* sun = AddSun(Vec3(40, -30, 0), true);
  sun->shadowStrength = 0.8f;
  RenderSettings& s = renderer->settings();
  s.fog = RenderSettings::Fog::Linear;
  s.fogStart = 10.0f;
  s.fogEnd = 60.0f;
  GameObject* g = scene->CreateObject("Ground");
  g->AddComponent<MeshRenderer>(meshgen::Plane(100, 100), MakeMaterial(Vec4(0.4f, 0.55f, 0.35f, 1)));
  auto box = meshgen::Box(Vec3(1.0f));
  for (int i = 0; i < 6; ++i) {
    GameObject* b = scene->CreateObject("B");
    // Centre and height grow together so that each box stands on the ground: for i = 5 the centre
    // is at 0.5 + 1.5 = 2 and the height is 1 + 3 = 4.
    b->transform().SetPosition(Vec3(-3.0f + i * 1.8f, 0.5f + i * 0.3f, i * 4.0f));
    b->transform().SetLocalScale(Vec3(1.2f, 1.0f + i * 0.6f, 1.2f));
    b->AddComponent<MeshRenderer>(box, MakeMaterial(Vec4(0.9f, 0.3f + i * 0.1f, 0.2f, 1)));
  }
  GameObject* cap = scene->CreateObject("Capsule");
  cap->transform().SetPosition(Vec3(1, 0.9f, -2));
  cap->AddComponent<MeshRenderer>(meshgen::Capsule(0.35f, 1.8f), MakeMaterial(Vec4(0.2f, 0.4f, 0.9f, 1)));
  Frames();
  Image img = Shot();
  const std::string path = std::string(ZN_RENDER_TEST_DATA) + "/reference_scene.png";
  // After writing, the test goes on to load the new file and compare it, so an update run also
  // checks that the picture can be read back.
  if (const char* u = std::getenv("ZN_UPDATE_REFERENCES"); u && *u == '1') {
    ASSERT_TRUE(WritePng(img, path));
  }
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels gives the same layout as img.rgba whatever the file holds, so one index
  // works for both.
  unsigned char* ref = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(ref, nullptr) << "missing " << path;
  // The loop below runs over the reference's size and reads img with the same index, so a
  // different size has to end the test here.
  ASSERT_EQ(w, img.width);
  ASSERT_EQ(h, img.height);
  double sum = 0;
  int bad = 0;
  for (int i = 0; i < w * h; ++i) {
    int worst = 0;
    // Alpha is left out of the comparison.
    for (int ch = 0; ch < 3; ++ch) {
      int d = std::abs(int(ref[i * 4 + ch]) - int(img.rgba[static_cast<size_t>(i) * 4 + ch]));
      sum += d;
      worst = std::max(worst, d);
    }
    // A pixel is judged by its worst channel, so an error in one colour isn't averaged away.
    if (worst > 24) ++bad;
  }
  stbi_image_free(ref);
  EXPECT_LT(sum / (w * h * 3.0), 1.5) << "mean difference per channel (0–255)";
  // The two limits catch different faults. If 1% of the pixels were off by 100 in each channel,
  // the mean would rise by only 1.0 and pass, but this count would fail. A slight shift of the
  // whole picture does the opposite.
  EXPECT_LT(bad, w * h / 100) << "pixels far off";
}

}  // namespace
}  // namespace zn::test
