/*
 * Checks that an event calls its handlers in the order they subscribed, that the handler list may
 * change while it is being called, and that a handler tied to a scene object goes when that object
 * does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace zn {
namespace {

TEST(Events, DispatchInOrderAndLeavingDuringDispatchIsSafe) {
  Event<int> e;
  std::vector<int> calls;
  Event<int>::Token second = 0;
  e.Subscribe([&](int v) {
    calls.push_back(10 + v);
    e.Unsubscribe(second);  // a later handler leaves: it must not run
  });
  second = e.Subscribe([&](int v) { calls.push_back(20 + v); });
  Event<int>::Token self = 0;
  self = e.Subscribe([&](int v) {
    calls.push_back(30 + v);
    e.Unsubscribe(self);  // leaves itself
    e.Subscribe([&](int w) { calls.push_back(40 + w); });  // first runs next time
  });
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<int>{11, 31}));
  calls.clear();
  // The first handler unsubscribes the same token again here, which has to be harmless. The two
  // left are that handler and the one added during the previous call.
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<int>{12, 42}));
  EXPECT_EQ(e.Count(), 2u);
}

TEST(Events, OwnedHandlerIsDroppedWhenOwnerIsGone) {
  Event<> e;
  int calls = 0;
  {
    Scene scene;
    GameObject* o = scene.CreateObject("owner");
    e.Subscribe(o, [&] { ++calls; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.Count(), 0u);
}

}  // namespace
}  // namespace zn
