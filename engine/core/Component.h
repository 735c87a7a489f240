#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Routine.h"
#include "engine/core/Tracked.h"

namespace zn {

class GameObject;
class Transform;
class Scene;
struct Time;
// Declared by the physics module; the contact and trigger hooks are fired from there.
struct Collision;
class Collider;

enum CallbackBits : unsigned {
  kWantsFrame = 1u << 0,
  kWantsPhysicsStep = 1u << 1,
  kWantsLateFrame = 1u << 2,
  kWantsContacts = 1u << 3,  // overrides a contact enter/stay/exit callback
  kWantsTriggers = 1u << 4,  // overrides a trigger enter/stay/exit callback
};

/// Base of every component. Override the callbacks you need; the per-frame, contact and
/// trigger ones are only called for components whose class overrides them. Update order is
/// creation order.
class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;
  bool enabled() const { return enabled_; }
  /// Enables or disables; enabled/disabled callbacks run on a change while the object is active.
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// CallbackBits of the callbacks this component's class overrides.
  unsigned callbacks() const { return callbacks_; }
  /// A tag a module gives its own component classes, so a system that scans every component
  /// each frame finds them without a cast per component (0: untagged; the renderer's tags
  /// are in engine/render/Renderable.h).
  uint8_t systemTag() const { return systemTag_; }

  // --- callbacks (all optional) ---
  /// Once, when the object is (or first becomes) active after the component was added.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  /// Once, before the first frame callback, if enabled then.
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnDisable() {}
  /// When the component or its object is removed (end of frame).
  virtual void OnRemove() {}
  virtual void OnContactEnter(const Collision&) {}
  virtual void OnContactStay(const Collision&) {}
  virtual void OnContactExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  /// After animators evaluate, when this object's animator applies root motion.
  virtual void OnRootMotion() {}
  /// Per animator layer that asks for inverse kinematics.
  virtual void OnIK(int /*layer*/) {}

  // --- routines ---
  /// Starts a routine owned by this component; it stops when the object is deactivated or
  /// the component removed. Refused (empty handle) while the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  /// Starts a routine registered by name; empty handle when there is none.
  RoutineHandle StartRoutine(std::string_view name, const Arg& arg = {});
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // --- named operations ---
  using Operation = std::function<void(const Arg&)>;
  using RoutineFactory = std::function<Routine(const Arg&)>;
  /// Binds a name that messages and scene data call (button handlers, clip events).
  void RegisterOperation(std::string name, Operation op);
  /// Binds a name that StartRoutine(name) starts.
  void RegisterRoutine(std::string name, RoutineFactory factory);
  /// Calls the named operation; false when this component has none by that name.
  bool Invoke(std::string_view name, const Arg& arg = {});
  bool HasOperation(std::string_view name) const;

 protected:
  /// Called once by a tagged class's constructor.
  void SetSystemTag(uint8_t tag) { systemTag_ = tag; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  std::vector<std::pair<std::string, Operation>> operations_;
  std::vector<std::pair<std::string, RoutineFactory>> routines_;
  unsigned callbacks_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable delivered and OnDisable not yet
  uint8_t systemTag_ = 0;
  bool removed_ = false;
  bool listed_ = false;  // in the scene's call lists of its per-frame callbacks
  uint64_t order_ = 0;   // creation order among components with per-frame callbacks
};

/// Which per-frame, contact and trigger callbacks T overrides (a member declared in T or a
/// base between has a different member-pointer type than Component's own).
template <class T>
constexpr unsigned CallbackMask() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kWantsFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
    m |= kWantsPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>)
    m |= kWantsLateFrame;
  using ContactHook = void (Component::*)(const Collision&);
  if constexpr (!std::is_same_v<decltype(&T::OnContactEnter), ContactHook> ||
                !std::is_same_v<decltype(&T::OnContactStay), ContactHook> ||
                !std::is_same_v<decltype(&T::OnContactExit), ContactHook>)
    m |= kWantsContacts;
  using TriggerHook = void (Component::*)(Collider&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
    m |= kWantsTriggers;
  return m;
}

}  // namespace zn
