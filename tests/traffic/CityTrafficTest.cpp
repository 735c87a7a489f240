// The city's road graph as the traffic sees it: roads, junction wiring and light posts built
// from the generated layout, checked against the layout itself.
#include <set>

#include "content/CityTraffic.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityScene.h"
#include "content/city/CitySignals.h"
#include "tests/traffic/TrafficFixture.h"

namespace Zarnet::testing {
namespace {

using zn::content::CityLayout;

// The layout is generated before the constructor body runs, so the traffic is built from a
// finished city. Both stay side by side in the stage, and the tests pair them by index: road or
// junction number r of the layout is object r of the build.
struct CityStage : TrafficStage {
  CityLayout city = zn::content::GenerateCity(7);
  zn::content::CityTrafficObjects objects;
  CityStage() { objects = zn::content::BuildCityTraffic(scene, city); }
};

// Sizes are asserted before the walk because the loops index the built objects with the layout's
// numbers; a shortfall must end the test rather than read past the end.
TEST(CityTraffic, RoadsAreNumberedLinkedWaypointChainsEndingAtTheirJunctions) {
  CityStage st;
  ASSERT_EQ(st.objects.roads.size(), st.city.roads.size());
  ASSERT_EQ(st.objects.junctions.size(), st.city.junctions.size());
  for (size_t r = 0; r < st.city.roads.size(); ++r) {
    SCOPED_TRACE(r);
    const zn::content::Road& road = st.city.roads[r];
    zn::GameObject* path = st.objects.roads[r];
    EXPECT_EQ(path->name(), "Path-" + std::to_string(r));
    ASSERT_EQ(path->transform().childCount(), road.waypoints.size());
    const size_t n = road.waypoints.size();
    for (size_t k = 0; k < n; ++k) {
      zn::GameObject* w = st.Waypoint(path, k);
      Node* node = st.NodeOf(w);
      // Names count from 1 while k counts from 0, so the waypoint at k = 0 is called "1".
      EXPECT_EQ(w->name(), std::to_string(k + 1));
      EXPECT_EQ(w->transform().position(), road.waypoints[k]);
      EXPECT_EQ(node->widthDistance, road.widthDistance);
      // The chain has no loose ends: with four waypoints, k = 0 links back to the start junction,
      // k = 3 links on to the end junction, and the rest link to their neighbours.
      zn::GameObject* prev = k > 0 ? st.Waypoint(path, k - 1) : st.objects.junctions[road.startJunction];
      zn::GameObject* next = k + 1 < n ? st.Waypoint(path, k + 1) : st.objects.junctions[road.endJunction];
      EXPECT_EQ(node->previousNode.get(), prev);
      EXPECT_EQ(node->nextNode.get(), next);
      // Only the two ends carry a label. With four waypoints, k = 0 expects kNextPoint, k = 3
      // expects kPreviousPoint, and 1 and 2 expect neither.
      const std::string label = k == 0 ? kNextPoint : k + 1 == n ? kPreviousPoint : "";
      EXPECT_EQ(node->nodeState, label);
    }
  }
}

TEST(CityTraffic, JunctionsWireEveryArmAndLitOnesRunTheirPhases) {
  CityStage st;
  st.Frames(1);
  int lit = 0;
  for (size_t j = 0; j < st.city.junctions.size(); ++j) {
    SCOPED_TRACE(j);
    const zn::content::Junction& jn = st.city.junctions[j];
    auto* w = st.objects.junctions[j]->GetComponent<WaysControl>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(st.objects.junctions[j]->transform().position(), jn.centre);
    EXPECT_EQ(w->ways, static_cast<int>(jn.arms.size()));
    EXPECT_GE(w->ways, 2);  // traffic always has a way out other than the one it came by
    EXPECT_EQ(w->TCActive, jn.lights);
    lit += jn.lights;
    for (size_t a = 0; a < jn.arms.size(); ++a) {
      // Way() numbers the arms from 1, while waysConnected below is indexed from 0: arm 0 is
      // Way(1) and waysConnected[0].
      zn::GameObject* end = w->Way(static_cast<int>(a) + 1).get();
      ASSERT_NE(end, nullptr);
      Node* n = st.NodeOf(end);
      // The end's outer link is this junction, and the road is two-way.
      EXPECT_EQ((jn.arms[a].roadStart ? n->previousNode : n->nextNode).get(), st.objects.junctions[j]);
      EXPECT_EQ(n->mode, "TwoWay");
      EXPECT_EQ(w->waysConnected[a].get(), n);
      EXPECT_EQ(end->transform().position(), jn.arms[a].roadStart ? st.city.roads[jn.arms[a].road].waypoints.front()
                                                                 : st.city.roads[jn.arms[a].road].waypoints.back());
    }
  }
  // The TCActive comparison would also hold in a city with no lights at all, so a minimum number
  // of lit junctions is required.
  EXPECT_GT(lit, 10);
}

// Posts form one flat list: lit junctions in layout order, and within each its arms in order. The
// running index must follow the same order; if the first lit junction has four arms, it owns posts
// 0 to 3 and the next one starts at 4.
TEST(CityTraffic, EveryLitArmHasAPostShowingItsEnd) {
  CityStage st;
  // The observer at the first lit junction: its west–east arms start green, the others red.
  const zn::content::Junction* first = nullptr;
  size_t firstId = 0;
  for (size_t j = 0; j < st.city.junctions.size() && !first; ++j)
    if (st.city.junctions[j].lights) first = &st.city.junctions[j], firstId = j;
  ASSERT_NE(first, nullptr);
  st.player->transform().SetPosition(first->centre);
  st.Frames(2);
  size_t light = 0;
  std::set<zn::GameObject*> shown;
  for (size_t j = 0; j < st.city.junctions.size(); ++j) {
    const zn::content::Junction& jn = st.city.junctions[j];
    // Skipped without advancing the post index, since an unlit junction has no posts in the list.
    if (!jn.lights) continue;
    auto* w = st.objects.junctions[j]->GetComponent<WaysControl>();
    for (size_t a = 0; a < jn.arms.size(); ++a, ++light) {
      ASSERT_LT(light, st.objects.lights.size());
      zn::GameObject* post = st.objects.lights[light];
      auto* tl = post->GetComponent<TrafficLight>();
      ASSERT_NE(tl, nullptr);
      EXPECT_EQ(tl->currentNode.get(), w->Way(static_cast<int>(a) + 1).get());
      EXPECT_EQ(post->transform().position(), jn.arms[a].lightPost);
      // The set folds duplicates, so two posts showing the same end would leave it smaller than
      // the post count.
      shown.insert(tl->currentNode.get());
      // Lamps depend on the player's distance, so their state is checked only where the player
      // stands; the other posts are checked for link and place alone.
      if (j != firstId) continue;
      const bool green = jn.arms[a].phase == 0;
      EXPECT_EQ(tl->greenLight->activeSelf(), green);
      EXPECT_EQ(tl->redLight->activeSelf(), !green);
      EXPECT_FALSE(tl->yellowLight->activeSelf());
    }
  }
  // Catches surplus posts; a shortage already stops at the assertion inside the loop.
  EXPECT_EQ(light, st.objects.lights.size());
  EXPECT_EQ(shown.size(), light);  // one post per road end
}

}  // namespace
}  // namespace Zarnet::testing

namespace Zarnet::testing {
namespace {

// On the built city the posts' lamps light the heads' lenses: near the observer the lens of
// the mode, far away none (the lenses start dark everywhere).
TEST(CityTraffic, LensesFollowTheLamps) {
  TrafficStage st;
  zn::content::BuildCity(st.scene, zn::content::GenerateCity(7));
  // BuildCity has to run first, as the layout is fetched back from the scene. Building the traffic
  // from that same layout keeps junction and arm numbers in step with those passed to lamp().
  const CityLayout& city = *st.scene.Service<CityLayout>();
  zn::content::CityTrafficObjects objects = zn::content::BuildCityTraffic(st.scene, city);
  auto* signals = st.scene.FindObjectOfType<zn::content::CitySignals>();
  ASSERT_NE(signals, nullptr);
  size_t watched = 0;
  while (!city.junctions[watched].lights) ++watched;
  const zn::content::Junction& j = city.junctions[watched];
  st.player->transform().SetPosition(j.centre);
  st.Frames(2);
  for (size_t a = 0; a < j.arms.size(); ++a)
    EXPECT_EQ(signals->lamp(static_cast<int>(watched), static_cast<int>(a)),
              j.arms[a].phase == 0 ? zn::content::CitySignals::kGreen : zn::content::CitySignals::kRed);
  int farLit = 0;
  for (size_t k = 0; k < city.junctions.size(); ++k) {
    const zn::content::Junction& o = city.junctions[k];
    // Junctions between the watched one and 400 units are left out, because a post lights up to
    // 200 units from its road end and the ends lie some way off the centre.
    if (!o.lights || zn::Distance(o.centre, j.centre) < 400.0f) continue;
    for (size_t a = 0; a < o.arms.size(); ++a)
      farLit += signals->lamp(static_cast<int>(k), static_cast<int>(a)) != zn::content::CitySignals::kDark;
  }
  EXPECT_EQ(farLit, 0);
  // Walking away darkens the watched heads too.
  st.player->transform().SetPosition(j.centre + zn::Vec3(0, 0, 450));
  // A single frame is allowed, so lamp and lens must both go dark within it.
  st.Frames(1);
  for (size_t a = 0; a < j.arms.size(); ++a)
    EXPECT_EQ(signals->lamp(static_cast<int>(watched), static_cast<int>(a)), zn::content::CitySignals::kDark);
  (void)objects;
}

}  // namespace
}  // namespace Zarnet::testing
