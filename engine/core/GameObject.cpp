/*
 * Attaches components, forwards messages to them and works out whether the object is active in the
 * hierarchy, telling the scene which components were created, enabled or disabled. SetActive and a
 * change of parent both lead to RefreshActive, which settles this object before its children
 * because each child reads its parent's cached flag.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace zn {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

namespace {
uint64_t gLayerChanges = 0;
}  // namespace

void GameObject::SetLayer(int layer) {
  const int l = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  // Compares after clamping, so asking for layer 40 on an object already at 31 counts as no
  // change.
  if (l != layer_) ++gLayerChanges;
  layer_ = l;
}

uint64_t GameObject::layerChanges() { return gLayerChanges; }

void GameObject::SetLayerRecursive(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursive(layer);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, unsigned callbacks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->callbacks_ = callbacks;
  callbacksEver_ |= callbacks;
  components_.push_back(std::move(c));
  scene_.Register(raw);
  // On an inactive object creation waits for RefreshActive, which finds created_ still unset.
  if (activeInHierarchy_) scene_.NotifyCreated(raw);
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(true);
}

void GameObject::OnParentChanged() { RefreshActive(true); }

void GameObject::RefreshActive(bool notify) {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (notify) {
      // Index loops: a callback may add components to this object.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->removed_) continue;
        if (now) {
          if (!c->created_)
            scene_.NotifyCreated(c);
          else if (c->enabled_)
            scene_.NotifyEnabled(c);
        } else {
          scene_.NotifyDisabled(c);
          scene_.routines().StopAll(c);
        }
        // The nested call has already notified the components and children of the newer state;
        // going on would send them outdated notifications.
        if (activeInHierarchy_ != now) return;  // a callback flipped us back
      }
    }
  }
  // A child that is itself switched off computes the same inactive state as before and sends
  // nothing.
  for (size_t i = 0; i < transform_.childCount(); ++i)
    transform_.GetChild(i)->gameObject().RefreshActive(notify);
}

bool GameObject::SendMessage(std::string_view name, const Arg& arg) {
  bool handled = false;
  // Goes by index because an operation may add components and move the vector's storage; those
  // added are visited too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->removed_ && c->Invoke(name, arg)) handled = true;
  }
  return handled;
}

bool GameObject::BroadcastMessage(std::string_view name, const Arg& arg) {
  if (!activeInHierarchy_) return false;
  bool handled = SendMessage(name, arg);
  // The recursive call stands left of the ||, so a child that handles the message does not stop
  // its siblings from getting it.
  for (size_t i = 0; i < transform_.childCount(); ++i)
    handled = transform_.GetChild(i)->gameObject().BroadcastMessage(name, arg) || handled;
  return handled;
}

}  // namespace zn
