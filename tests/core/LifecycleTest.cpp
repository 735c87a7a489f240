#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace zn {
namespace {

std::vector<std::string> gLog;

class Recorder : public Component {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void OnCreate() override { gLog.push_back(id_ + ":create"); }
  void OnEnable() override { gLog.push_back(id_ + ":enable"); }
  void OnStart() override { gLog.push_back(id_ + ":start"); }
  void OnFrame() override { gLog.push_back(id_ + ":frame"); }
  void OnDisable() override { gLog.push_back(id_ + ":disable"); }
  void OnRemove() override { gLog.push_back(id_ + ":remove"); }

 private:
  std::string id_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  void Frame() { loop.RunFrame(); }
  Scene scene;
  FrameLoop loop{1.0 / 60.0};
  void SetUpLoop() { loop.SetScene(&scene); }
};

TEST_F(LifecycleTest, CallbacksRunInOrderAndRemovalIsDeferred) {
  SetUpLoop();
  GameObject* a = scene.CreateObject("a");
  a->AddComponent<Recorder>("a");
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:create", "a:enable"}));
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:frame"}));
  gLog.clear();
  scene.Remove(a);
  EXPECT_TRUE(gLog.empty()) << "removal waits for the end of the frame";
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a:frame", "a:disable", "a:remove"}));
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, BatchRunsAllCreationsBeforeEnables) {
  scene.BeginBatch();
  scene.CreateObject("x")->AddComponent<Recorder>("x");
  scene.CreateObject("y")->AddComponent<Recorder>("y");
  EXPECT_TRUE(gLog.empty());
  scene.EndBatch();
  EXPECT_EQ(gLog, (std::vector<std::string>{"x:create", "y:create", "x:enable", "y:enable"}));
}

TEST_F(LifecycleTest, InactiveObjectCreatesOnFirstActivationAndFrameSkipsIt) {
  SetUpLoop();
  GameObject* parent = scene.CreateObject("p");
  parent->SetActive(false);
  GameObject* child = scene.CreateObject("c", &parent->transform());
  child->AddComponent<Recorder>("c");
  Frame();
  EXPECT_TRUE(gLog.empty());
  parent->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"c:create", "c:enable"}));
  parent->SetActive(false);
  EXPECT_EQ(gLog.back(), "c:disable");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
}

class Remover : public Component {
 public:
  std::vector<GameObject*> victims;
  int frames = 0;
  void OnFrame() override {
    ++frames;
    for (GameObject* v : victims) scene().Remove(v);
    victims.clear();
  }
};

// Counts into a caller's int, which outlives the component.
class Counter : public Component {
 public:
  int* frames = nullptr;
  void OnFrame() override { ++*frames; }
};

int gFrame = 0;

// Logs its frames; on given frames switches another one (or that one's object) on or off.
class Switcher : public Component {
 public:
  explicit Switcher(std::string id) : id_(std::move(id)) {}
  struct Act {
    int frame;
    Switcher* target;
    bool on;
    bool object;  // the target's object instead of the component
  };
  std::vector<Act> acts;
  void OnFrame() override {
    gLog.push_back(id_);
    for (const Act& a : acts)
      if (a.frame == gFrame) {
        if (a.object) a.target->gameObject().SetActive(a.on);
        else a.target->SetEnabled(a.on);
      }
  }

 private:
  std::string id_;
};

// Frame callbacks run in creation order, whatever was switched off and on before; one switched
// off by an earlier one misses that frame, one switched on after its turn waits for the next.
TEST_F(LifecycleTest, SwitchedComponentsKeepTheirTurn) {
  SetUpLoop();
  Switcher* s[4];
  for (int i = 0; i < 4; ++i) s[i] = scene.CreateObject("o")->AddComponent<Switcher>(std::string(1, char('a' + i)));
  Switcher *a = s[0], *b = s[1], *c = s[2], *d = s[3];
  a->acts = {{2, c, false, false}, {9, d, false, true}, {13, d, false, false}};
  b->acts = {{5, a, false, false}, {9, d, true, true}};
  c->acts = {{7, a, true, false}, {10, b, false, true}, {14, d, true, false}};
  d->acts = {{3, c, true, false}, {11, b, true, true}};
  using L = std::vector<std::string>;
  const std::vector<L> expected = {
      {"a", "b", "c", "d"},  // 1
      {"a", "b", "d"},       // 2: a switches c off before its turn
      {"a", "b", "d"},       // 3: d switches c on after its turn
      {"a", "b", "c", "d"},  // 4: c back in its place
      {"a", "b", "c", "d"},  // 5: b switches a off after a's turn
      {"b", "c", "d"},       // 6
      {"b", "c", "d"},       // 7: c switches a on after a's turn
      {"a", "b", "c", "d"},  // 8
      {"a", "b", "c", "d"},  // 9: d's object off and on again before its turn
      {"a", "b", "c", "d"},  // 10: c puts b's object off after b's turn
      {"a", "c", "d"},       // 11: d puts it on again
      {"a", "b", "c", "d"},  // 12
      {"a", "b", "c"},       // 13: a switches d off
      {"a", "b", "c", "d"},  // 14: c switches d on before its turn, long after it went out
  };
  for (gFrame = 1; gFrame <= static_cast<int>(expected.size()); ++gFrame) {
    gLog.clear();
    Frame();
    EXPECT_EQ(gLog, expected[static_cast<size_t>(gFrame - 1)]) << "frame " << gFrame;
  }
}

TEST_F(LifecycleTest, RemovingDuringIterationIsSafeAndWeakReferencesEmpty) {
  SetUpLoop();
  auto* remover = scene.CreateObject("r")->AddComponent<Remover>();
  GameObject* victim = scene.CreateObject("v");
  auto* counter = victim->AddComponent<Counter>();
  int counted = 0;
  counter->frames = &counted;
  GameObject* grandchild = scene.CreateObject("g", &victim->transform());
  Weak<GameObject> weakVictim(victim);
  Weak<Counter> weakCounter(counter);
  Weak<GameObject> weakGrandchild(grandchild);
  remover->victims = {victim, victim};  // twice: harmless
  Frame();
  EXPECT_EQ(counted, 1) << "a removed object still finishes the frame";
  EXPECT_FALSE(weakVictim);
  EXPECT_FALSE(weakCounter);
  EXPECT_FALSE(weakGrandchild) << "children go with their parent";
  EXPECT_EQ(scene.Find("v"), nullptr);
  Frame();
  EXPECT_EQ(remover->frames, 2);
}

TEST_F(LifecycleTest, DelayedRemovalWaitsForGameTime) {
  SetUpLoop();
  GameObject* o = scene.CreateObject("late");
  Weak<GameObject> w(o);
  scene.Remove(o, 0.5f);
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_TRUE(w);
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_FALSE(w);
}

class Messages : public Component {
 public:
  int total = 0;
  void OnCreate() override {
    RegisterOperation("Add", [this](const Arg& a) { total += a.AsInt(); });
  }
};

TEST_F(LifecycleTest, FindsAndNamedMessages) {
  GameObject* p = scene.CreateObject("player");
  p->SetTag("GG");
  auto* m = p->AddComponent<Messages>();
  GameObject* arm = scene.CreateObject("arm", &p->transform());
  scene.CreateObject("hand", &arm->transform());
  EXPECT_EQ(scene.FindWithTag("GG"), p);
  EXPECT_EQ(scene.FindObjectOfType<Messages>(), m);
  EXPECT_EQ(p->transform().Find("arm/hand")->gameObject().name(), "hand");
  EXPECT_EQ(p->transform().FindDeep("hand")->gameObject().name(), "hand");
  EXPECT_TRUE(p->SendMessage("Add", 3));
  EXPECT_TRUE(p->SendMessage("Add", 4.9f));
  EXPECT_FALSE(p->SendMessage("Missing"));
  EXPECT_EQ(m->total, 7);
}

TEST_F(LifecycleTest, TemplatesBuildFreshTrees) {
  scene.templates().Register("crate", [](GameObject& root) {
    root.SetTag("Box");
    root.AddComponent<Recorder>("crate");
    root.scene().CreateObject("lid", &root.transform());
  });
  GameObject* a = scene.Instantiate("crate", Vec3(1, 2, 3));
  GameObject* b = scene.Instantiate("crate");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(a->transform().childCount(), 1u);
  EXPECT_EQ(gLog, (std::vector<std::string>{"crate:create", "crate:enable", "crate:create", "crate:enable"}));
  EXPECT_EQ(scene.Instantiate("nothing"), nullptr);
}

}  // namespace
}  // namespace zn
