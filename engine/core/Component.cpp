/*
 * Ties a component to its object's scene and handles its enabled flag, routines and named
 * operations. Registering names touches only the component itself, so it works in a constructor,
 * while the scene accessors and routine calls need object_, which attaching sets. Names sit in two
 * lists searched from the front, and routines started by name pass the same checks as those
 * started directly.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace zn {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const Time& Component::time() const { return object_->scene().time(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation or on an inactive object only the flag changes. For a component already
  // created, the object's next activation reads the flag and notifies then.
  if (!created_ || removed_ || !object_->activeInHierarchy()) return;
  if (enabled)
    scene().NotifyEnabled(this);
  else
    scene().NotifyDisabled(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (removed_ || !object_->activeInHierarchy() || object_->pendingRemoval()) return {};
  return scene().routines().Start(this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name, const Arg& arg) {
  for (auto& [n, factory] : routines_)
    if (n == name) return StartRoutine(factory(arg));
  LogWarning("no routine named " + std::string(name) + " on " + object_->name());
  return {};
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }
void Component::StopAllRoutines() { scene().routines().StopAll(this); }

void Component::RegisterOperation(std::string name, Operation op) {
  for (auto& [n, existing] : operations_)
    if (n == name) {
      // Registering a name again replaces the callable, so a derived class can rebind what its
      // base registered.
      existing = std::move(op);
      return;
    }
  operations_.emplace_back(std::move(name), std::move(op));
}

void Component::RegisterRoutine(std::string name, RoutineFactory factory) {
  for (auto& [n, existing] : routines_)
    if (n == name) {
      existing = std::move(factory);
      return;
    }
  routines_.emplace_back(std::move(name), std::move(factory));
}

bool Component::Invoke(std::string_view name, const Arg& arg) {
  for (auto& [n, op] : operations_)
    if (n == name) {
      op(arg);
      return true;
    }
  for (auto& [n, factory] : routines_)
    if (n == name) {
      // The result says that the name was found: it is true even when StartRoutine refuses because
      // the object is inactive.
      StartRoutine(factory(arg));
      return true;
    }
  return false;
}

bool Component::HasOperation(std::string_view name) const {
  for (auto& [n, op] : operations_)
    if (n == name) return true;
  for (auto& [n, f] : routines_)
    if (n == name) return true;
  return false;
}

}  // namespace zn
