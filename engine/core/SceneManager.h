#pragma once
// The rule for scene-wide managers (game manager, player manager, pools and the ones to come):
//
//   1. A manager registers itself with its own scene when it is created:
//        void OnCreate() override { zn::RegisterManager(this); }
//   2. It clears the registration when it is removed:
//        void OnRemove() override { zn::UnregisterManager(this); }
//   3. Code finds it through its scene's service lookup: scene().Service<PlayerManager>().
//      The static accessor `static zn::SceneInstance<T> instance;` is kept for callers that
//      have no scene at hand; it resolves to the manager of the current scene (the one whose
//      frame or build is running, else the last one made), never to another scene's.
//
// Two scenes alive at once thus never reach each other's managers. Main thread only.
#include "engine/core/Scene.h"

namespace zn {

/// Registers `manager` as its scene's T. With `keepFirst`, an already registered one stays.
template <class T>
void RegisterManager(T* manager, bool keepFirst = false) {
  Scene& s = manager->scene();
  if (keepFirst && s.Service<T>()) return;
  s.SetService<T>(manager);
}

/// Clears the registration when `manager` is the registered one.
template <class T>
void UnregisterManager(T* manager) {
  Scene& s = manager->scene();
  if (s.Service<T>() == manager) s.SetService<T>(nullptr);
}

/// A static accessor resolving per scene: reads as the current scene's T, or nullptr.
template <class T>
class SceneInstance {
 public:
  /// The current scene's registered T, or nullptr.
  T* get() const {
    Scene* s = Scene::Current();
    return s ? s->Service<T>() : nullptr;
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
};

}  // namespace zn
