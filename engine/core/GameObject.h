#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Tracked.h"
#include "engine/core/Transform.h"

namespace zn {

class Component;
class Scene;

/// A scene object: name, tag, layer, active flag, a transform and components. Made and removed
/// only through its Scene.
class GameObject : public Tracked {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer number 0–31; values outside are clamped.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  /// Counts layer changes of every object so far (main thread): unchanged means no object
  /// changed its layer in between.
  static uint64_t layerChanges();
  /// Sets the layer on this object and every descendant.
  void SetLayerRecursive(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates; components get enabled/disabled callbacks, routines of a
  /// deactivated object stop.
  void SetActive(bool active);
  /// True once removal was requested (the object still exists until the frame ends).
  bool pendingRemoval() const { return pendingRemoval_; }

  /// Adds a component of type T constructed from args; its creation callback runs now when
  /// the object is active (or when it first becomes active).
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  /// First T on this object or a descendant (active ones unless includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// First T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The callbacks (CallbackBits) of every component ever attached here: a bit that is not
  /// set is taken by no component on this object.
  unsigned callbacksEver() const { return callbacksEver_; }

  /// Calls the named operation on every component of this object that has one.
  /// Returns true when some component handled it.
  bool SendMessage(std::string_view name, const Arg& arg = {});
  /// SendMessage on this object and every active descendant.
  bool BroadcastMessage(std::string_view name, const Arg& arg = {});

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  Component* Attach(std::unique_ptr<Component> c, unsigned callbacks);
  void OnParentChanged();
  void RefreshActive(bool notify);

  Scene& scene_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingRemoval_ = false;
  bool dying_ = false;  // being destroyed at the end of this frame
  unsigned callbacksEver_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace zn

#include "engine/core/Component.h"

namespace zn {

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  return static_cast<T*>(Attach(std::move(c), CallbackMask<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (c->removed_) continue;
    else if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_)
    if (!c->removed_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children())
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_.children())
    child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace zn
