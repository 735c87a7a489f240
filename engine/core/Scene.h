#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace zn {

class InterpolatedTransform;

/// Owns the objects of one scene, their callbacks, routines, clocks and random generator.
/// Main thread only.
class Scene {
 public:
  explicit Scene(std::string name = "scene", uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  /// The scene whose frame or build runs now (else the last one made or entered); nullptr
  /// when none is alive. Scene-wide managers' static accessors resolve through it.
  static Scene* Current();
  /// Makes this the current scene (FrameLoop does it each frame; building does it too).
  void MakeCurrent();
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Templates& templates() { return templates_; }
  RoutineScheduler& routines() { return routines_; }

  /// Makes an empty active object (under parent when given).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Builds a fresh tree from the named template; nullptr (with a log line) when unknown.
  GameObject* Instantiate(std::string_view templateName, Vec3 position = Vec3(0.0f),
                          Quat rotation = kIdentity, Transform* parent = nullptr);
  /// Requests removal of the object and its subtree at the end of the frame (or after
  /// `delay` game seconds). Safe inside any callback; repeated calls are harmless.
  void Remove(GameObject* object, float delay = 0.0f);
  /// Requests removal of one component at the end of the frame.
  void Remove(Component* component);

  /// Objects created between Begin and End get their creation callbacks at End, all
  /// creations first, so that they can find each other. Nests.
  void BeginBatch();
  void EndBatch();

  /// First active object with that name, or nullptr.
  GameObject* Find(std::string_view name) const;
  /// First active object with that tag, or nullptr.
  GameObject* FindWithTag(std::string_view tag) const;
  void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  /// First T on an active object (or any object with includeInactive), in creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

  /// Adds a system to the frame; the scene does not own it. Remove before destroying it.
  void AddSystem(SceneSystem* system);
  void RemoveSystem(SceneSystem* system);
  /// Transforms drawn between physics steps (InterpolatedTransform registers itself).
  void AddInterpolated(InterpolatedTransform* t);
  void RemoveInterpolated(InterpolatedTransform* t);
  /// Registers a service object by type so components can reach it (physics world, ...).
  template <class T>
  void SetService(T* service) { SetServiceRaw(TypeKey<T>(), service); }
  template <class T>
  T* Service() const { return static_cast<T*>(GetServiceRaw(TypeKey<T>())); }

  // --- frame phases, run by FrameLoop in this order ---
  void PumpInput();
  /// Calls OnStart of components enabled since the last call.
  void RunStarts();
  /// One physics step: callbacks, simulate, contacts, routines waiting for the step.
  void PhysicsStep();
  /// Frame callbacks, then routines.
  void FramePhase();
  void LateFramePhase();
  void AnimatePhase();
  void RenderPhase();
  void AudioPhase();
  /// Deferred removals (due ones) happen here.
  void EndFrame();

  /// FNV-1a hash over every object's name, world position, rotation and active flag.
  uint64_t StateHash() const;

 private:
  friend class GameObject;
  friend class Component;
  template <class T>
  static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  void SetServiceRaw(const void* key, void* service);
  void* GetServiceRaw(const void* key) const;
  void Register(Component* c);
  void NotifyCreated(Component* c);
  void NotifyEnabled(Component* c);
  void NotifyDisabled(Component* c);
  /// Components whose class takes one per-frame callback and that were enabled on an active
  /// object (dropped again at the end of a frame in which they were disabled), in creation
  /// order: a phase walks only these, not the thousands of pooled and disabled ones.
  struct CallList {
    std::vector<Component*> items;
    size_t next = 0;  // while a phase walks the list: the index it visits next
    bool walking = false;
  };
  template <class Call>
  static void Walk(CallList& list, Call call);
  void List(Component* c);
  void Unlist(Component* c);
  void DropDisabled();
  void CollectSubtree(GameObject* o, std::vector<GameObject*>& out);
  void DestroyPending();
  GameObject* NewObject(std::string name, Transform* parent);

  std::string name_;
  Time time_;
  Random random_;
  Templates templates_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  CallList frameCalls_, physicsCalls_, lateCalls_;
  uint64_t registered_ = 0;
  std::vector<Component*> disabledListed_;  // listed, disabled this frame: dropped at its end
  std::vector<Weak<Component>> startQueue_;
  std::vector<Component*> batchQueue_;
  int batchDepth_ = 0;
  std::vector<GameObject*> removeQueue_;
  std::vector<Component*> removeComponentQueue_;
  struct Delayed {
    Weak<GameObject> object;
    double at;
  };
  std::vector<Delayed> delayed_;
  std::vector<SceneSystem*> systems_;
  std::vector<InterpolatedTransform*> interpolated_;
  std::vector<std::pair<const void*, void*>> services_;
  bool destroying_ = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (auto& o : objects_)
    if (!o->pendingRemoval() && (includeInactive || o->activeInHierarchy()))
      if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (auto& o : objects_)
    if (!o->pendingRemoval() && (includeInactive || o->activeInHierarchy())) o->GetComponents<T>(out);
}

}  // namespace zn
