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
