// The road tool's links and the set-up roads and junctions do when the scene starts.
#include "tests/traffic/TrafficFixture.h"

namespace Zarnet::testing {
namespace {

TEST(RoadLinking, NamesFlagsAndLinksInOrder) {
  TrafficStage st;
  zn::GameObject* road = st.scene.CreateObject("Main Street");
  road->AddComponent<VehiclePath>()->pathColor = zn::Vec4(0.2f, 0.4f, 0.6f, 1.0f);
  for (const char* name : {"b", "7", "", "1"}) st.scene.CreateObject(name, &road->transform());
  LinkRoad(*road);
  const char* names[] = {"1", "2", "3", "4"};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    zn::GameObject* w = st.Waypoint(road, k);
    Node* n = st.NodeOf(w);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(w->name(), names[k]);
    EXPECT_EQ(n->firistNode, k == 0);
    EXPECT_EQ(n->lastNode, k == 3);
    EXPECT_EQ(n->parentPath, "Main Street");
    EXPECT_EQ(n->nodeColor, zn::Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(n->previousNode.get(), k > 0 ? st.Waypoint(road, k - 1) : nullptr);
    EXPECT_EQ(n->nextNode.get(), k < 3 ? st.Waypoint(road, k + 1) : nullptr);
  }
}

TEST(RoadLinking, HandSetJunctionLinksAtTheEndsSurvive) {
  TrafficStage st;
  zn::GameObject* road = st.Road("r", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
  zn::GameObject* a = st.scene.CreateObject("a");
  zn::GameObject* b = st.scene.CreateObject("b");
  st.NodeOf(st.Waypoint(road, 0))->previousNode = a;
  st.NodeOf(st.Waypoint(road, 2))->nextNode = b;
  LinkRoad(*road);
  EXPECT_EQ(st.NodeOf(st.Waypoint(road, 0))->previousNode.get(), a);
  EXPECT_EQ(st.NodeOf(st.Waypoint(road, 2))->nextNode.get(), b);
  EXPECT_EQ(st.NodeOf(st.Waypoint(road, 1))->nextNode.get(), st.Waypoint(road, 2));
}

TEST(RoadLinking, GroupRenaming) {
  TrafficStage st;
  zn::GameObject* group = st.scene.CreateObject("roads");
  for (int k = 0; k < 3; ++k) st.scene.CreateObject("x", &group->transform());
  RenameChildren(*group, "Path-");
  EXPECT_EQ(group->transform().GetChild(0)->gameObject().name(), "Path-0");
  EXPECT_EQ(group->transform().GetChild(2)->gameObject().name(), "Path-2");
  RenameChildren(*group, "Way-");
  EXPECT_EQ(group->transform().GetChild(1)->gameObject().name(), "Way-1");
}

TEST(RoadSetUp, RoadTakesItsFirstWaypointsModeAndItsFirstNode) {
  TrafficStage st;
  zn::GameObject* road = st.Road("r", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
  st.NodeOf(st.Waypoint(road, 0))->mode = "TwoWay";
  st.NodeOf(st.Waypoint(road, 2))->mode = "OneWay";
  st.Frames(1);
  EXPECT_EQ(road->GetComponent<VehiclePath>()->firstNode.get(), st.Waypoint(road, 0));
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(st.NodeOf(st.Waypoint(road, k))->mode, "TwoWay");
}

// A junction writes its ends' modes on creation, before any road's own set-up: a road that
// starts at a two-way end becomes two-way, while a two-way end written into a road's last
// waypoint gives way to the road's own (first waypoint's) mode. Ends beyond `ways` are left.
TEST(RoadSetUp, JunctionModesAndRoadModes) {
  struct Case {
    const char* name;
    int ways;
    int way1Mode, way2Mode;
    const char* startsHere;  // expected mode of the road that starts at the junction
    const char* endsHere;    // … of the road that ends there
  };
  const Case cases[] = {
      {"two-way ends", 2, 1, 1, "TwoWay", "OneWay"},
      {"one-way ends", 2, 0, 0, "OneWay", "OneWay"},
      {"the start end beyond ways is left alone", 1, 1, 1, "OneWay", "OneWay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrafficStage st;
    st.scene.BeginBatch();
    zn::GameObject* in = st.Road("in", {{-50, 0, 0}, {-12, 0, 0}});
    zn::GameObject* out = st.Road("out", {{12, 0, 0}, {50, 0, 0}});
    auto* j = st.scene.CreateObject("j")->AddComponent<WaysControl>();
    j->ways = c.ways;
    j->way1 = st.Waypoint(in, 1);  // the incoming road's last waypoint
    j->way2 = st.Waypoint(out, 0);
    j->way1Mode = c.way1Mode;
    j->way2Mode = c.way2Mode;
    st.scene.EndBatch();
    st.Frames(1);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(st.NodeOf(st.Waypoint(out, k))->mode, c.startsHere);
      EXPECT_EQ(st.NodeOf(st.Waypoint(in, k))->mode, c.endsHere);
    }
    // Whatever `ways` says, every set end is connected.
    EXPECT_EQ(j->waysConnected[1].get(), st.NodeOf(st.Waypoint(out, 0)));
  }
}

}  // namespace
}  // namespace Zarnet::testing
