/*
 * Carries a scene through its life: it builds objects, calls their components back, steps systems
 * and routines through the frame phases, and frees what was removed. A new component gets OnCreate
 * and OnEnable at once, or when the outermost batch ends; OnStart waits in a queue for the next
 * RunStarts, and the phase walks pass over components that have not started. The call lists hold
 * raw pointers sorted by registration number. Disabled components therefore stay listed until
 * EndFrame, and removed ones are unlisted in DestroyPending before their memory goes.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <cstring>

#include "engine/core/InterpolatedTransform.h"
#include "engine/core/Log.h"

namespace zn {

namespace {
// Scenes alive now, oldest first, and the current one (main thread only).
std::vector<Scene*>& AliveScenes() {
  static std::vector<Scene*> alive;
  return alive;
}
Scene* gCurrentScene = nullptr;
}  // namespace

Scene* Scene::Current() { return gCurrentScene; }
void Scene::MakeCurrent() { gCurrentScene = this; }

Scene::Scene(std::string name, uint64_t seed) : name_(std::move(name)), random_(seed) {
  AliveScenes().push_back(this);
  gCurrentScene = this;
}

Scene::~Scene() {
  gCurrentScene = this;  // the objects' removal callbacks run as this scene's
  // Its destructor runs when this body ends, after DestroyPending, so the scene leaves the alive
  // list only once its removal callbacks are done; the youngest scene left then becomes current.
  struct Leave {
    Scene* self;
    ~Leave() {
      auto& alive = AliveScenes();
      alive.erase(std::remove(alive.begin(), alive.end(), self), alive.end());
      gCurrentScene = alive.empty() ? nullptr : alive.back();
    }
  } leave{this};
  // Roots are enough, because CollectSubtree brings in their descendants.
  for (auto& o : objects_)
    if (!o->transform().parent()) Remove(o.get());
  DestroyPending();
}

GameObject* Scene::NewObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* o = objects_.back().get();
  if (parent) {
    o->transform().AttachNew(parent);
    o->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    o->layer_ = parent->gameObject().layer();
  }
  return o;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  MakeCurrent();
  return NewObject(std::move(name), parent);
}

GameObject* Scene::Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                               Transform* parent) {
  MakeCurrent();
  const Templates::Builder* builder = templates_.Find(templateName);
  if (!builder) {
    LogError("no template named " + std::string(templateName));
    return nullptr;
  }
  // The batch holds back creation callbacks until the builder has finished, so OnCreate can rely
  // on the whole tree. Inside an outer batch they wait for that one's end.
  BeginBatch();
  GameObject* root = NewObject(std::string(templateName), parent);
  root->transform().SetPositionAndRotation(position, rotation);
  (*builder)(*root);
  EndBatch();
  return root;
}

void Scene::BeginBatch() {
  MakeCurrent();
  ++batchDepth_;
}

void Scene::EndBatch() {
  // An EndBatch without a begin is ignored. With two nested batches, the inner end takes the depth
  // from 2 to 1 and returns; the outer one reaches 0 and delivers.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Creation callbacks of the whole batch first, then enables, in creation order.
  std::vector<Component*> queue;
  // Taking the queue out first lets a callback open a batch of its own without touching the list
  // being delivered.
  queue.swap(batchQueue_);
  std::vector<Weak<Component>> created;
  created.reserve(queue.size());
  // Any callback below may destroy a later component, so weak references are held and looked up
  // again before each use.
  for (Component* c : queue) created.emplace_back(c);
  for (auto& w : created) {
    Component* c = w.get();
    if (!c || c->created_ || c->removed_ || !c->gameObject().activeInHierarchy()) continue;
    c->created_ = true;
    c->OnCreate();
  }
  for (auto& w : created) {
    Component* c = w.get();
    if (!c || !c->created_ || !c->enabled_ || c->removed_) continue;
    if (!c->gameObject().activeInHierarchy()) continue;
    NotifyEnabled(c);
  }
}

namespace {
constexpr unsigned kPerFrame = kWantsFrame | kWantsPhysicsStep | kWantsLateFrame;
}  // namespace

void Scene::Register(Component* c) {
  // Numbers start at 1 and grow with registration; they are the sort key that List and Unlist
  // search by.
  if (c->callbacks_ & kPerFrame) c->order_ = ++registered_;
}

template <class Call>
void Scene::Walk(CallList& list, Call call) {
  // Visiting a listed component is a chain of cache misses: the component, then the object and
  // transform its callback reads. Ask for those of the next few turns while this one runs.
  constexpr size_t kComponentAhead = 6, kObjectAhead = 3;
  list.walking = true;
  // Index loop: a callback may enable components, which go in at their place in the order.
  for (list.next = 0; list.next < list.items.size();) {
    // The place moves on before the call, so during the visit to index 2 next is already 3, and an
    // insertion at 3 or later is still reached in this pass.
    const size_t i = list.next++;
    const size_t n = list.items.size();
    if (i + kComponentAhead < n) {
      const char* a = reinterpret_cast<const char*>(list.items[i + kComponentAhead]);
      __builtin_prefetch(a);
      __builtin_prefetch(a + 64);
    }
    if (i + kObjectAhead < n) {
      // Reading object_ here touches the component itself, which was requested three turns earlier
      // by the longer look-ahead.
      const char* o = reinterpret_cast<const char*>(list.items[i + kObjectAhead]->object_);
      for (int line = 0; line < 4; ++line) __builtin_prefetch(o + 64 * line);
    }
    Component* c = list.items[i];
    // Notified of its enable and not of a disable since: enabled, not removed, object active.
    if (c->started_ && c->enableNotified_) call(c);
  }
  list.walking = false;
}

void Scene::List(Component* c) {
  // A component disabled and enabled again within one frame is still listed and keeps its place.
  if (c->listed_ || !(c->callbacks_ & kPerFrame)) return;
  c->listed_ = true;
  auto earlier = [](const Component* a, uint64_t order) { return a->order_ < order; };
  auto insert = [c, earlier](CallList& l) {
    // Mostly a new component, at the end.
    auto at = l.items.empty() || l.items.back()->order_ < c->order_
                  ? l.items.end()
                  : std::lower_bound(l.items.begin(), l.items.end(), c->order_, earlier);
    const size_t pos = static_cast<size_t>(at - l.items.begin());
    // Example: with next at 3, inserting at 1 moves the unvisited item from 3 to 4, so next
    // becomes 4 as well; without that, the item at index 2 would be called twice.
    l.items.insert(at, c);
    // Before the walk's place: not visited this pass (as a disabled one enabled again after
    // its turn), and the walk keeps to the component it was going to visit.
    if (l.walking && pos < l.next) ++l.next;
  };
  if (c->callbacks_ & kWantsFrame) insert(frameCalls_);
  if (c->callbacks_ & kWantsPhysicsStep) insert(physicsCalls_);
  if (c->callbacks_ & kWantsLateFrame) insert(lateCalls_);
}

void Scene::Unlist(Component* c) {
  if (!c->listed_) return;
  c->listed_ = false;
  auto earlier = [](const Component* a, uint64_t order) { return a->order_ < order; };
  auto erase = [c, earlier](CallList& l) {
    auto at = std::lower_bound(l.items.begin(), l.items.end(), c->order_, earlier);
    if (at != l.items.end() && *at == c) l.items.erase(at);  // never during a walk
  };
  if (c->callbacks_ & kWantsFrame) erase(frameCalls_);
  if (c->callbacks_ & kWantsPhysicsStep) erase(physicsCalls_);
  if (c->callbacks_ & kWantsLateFrame) erase(lateCalls_);
}

// A component toggled several times in a frame appears here more than once; the first Unlist
// clears listed_, and the repeats do nothing.
void Scene::DropDisabled() {
  // Enabled again since (or gone, which DestroyPending handles): stays.
  for (Component* c : disabledListed_)
    if (!c->enableNotified_ && !c->removed_) Unlist(c);
  disabledListed_.clear();
}

void Scene::NotifyCreated(Component* c) {
  if (batchDepth_ > 0) {
    batchQueue_.push_back(c);
    return;
  }
  c->created_ = true;
  // OnCreate may lead to the component's destruction, so the weak reference is tested before any
  // member is read.
  Weak<Component> alive(c);
  c->OnCreate();
  if (!alive || c->removed_ || !c->enabled_ || !c->gameObject().activeInHierarchy()) return;
  NotifyEnabled(c);
}

void Scene::NotifyEnabled(Component* c) {
  if (c->enableNotified_) return;
  // Set before OnEnable, so a component that disables itself there still gets its matching
  // OnDisable.
  c->enableNotified_ = true;
  List(c);
  c->OnEnable();
  // Toggling before the start can queue a component twice; RunStarts skips the second entry by
  // started_.
  if (!c->started_) startQueue_.emplace_back(c);
}

void Scene::NotifyDisabled(Component* c) {
  if (!c->enableNotified_) return;
  c->enableNotified_ = false;
  // Erasing here could shift items under a running walk, so the entry is only noted for
  // DropDisabled.
  if (c->listed_) disabledListed_.push_back(c);
  c->OnDisable();
}

void Scene::Remove(GameObject* object, float delay) {
  if (!object || object->pendingRemoval_) return;
  if (delay > 0.0f) {
    // The deadline is in game time: at 10 s with a delay of 2, removal falls due at 12 and slips
    // if time is paused. Until then the object is not pending and can still be found.
    delayed_.push_back(Delayed{Weak<GameObject>(object), time_.time + delay});
    return;
  }
  object->pendingRemoval_ = true;
  removeQueue_.push_back(object);
}

void Scene::Remove(Component* component) {
  if (!component || component->removed_) return;
  // A component has no pending flag, so the queue itself is searched; a duplicate would get
  // OnRemove twice.
  for (Component* c : removeComponentQueue_)
    if (c == component) return;
  removeComponentQueue_.push_back(component);
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->pendingRemoval_ && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->pendingRemoval_ && o->tag() == tag) return o.get();
  return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy() && !o->pendingRemoval_ && o->tag() == tag) out.push_back(o.get());
}

void Scene::AddSystem(SceneSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
    systems_.push_back(system);
}
void Scene::RemoveSystem(SceneSystem* system) { std::erase(systems_, system); }

void Scene::SetServiceRaw(const void* key, void* service) {
  for (auto& [k, v] : services_)
    if (k == key) {
      // Setting nullptr keeps the entry, and the lookup then gives the same result as for a key
      // that was not registered.
      v = service;
      return;
    }
  services_.emplace_back(key, service);
}
void* Scene::GetServiceRaw(const void* key) const {
  for (auto& [k, v] : services_)
    if (k == key) return v;
  return nullptr;
}

void Scene::AddInterpolated(InterpolatedTransform* t) {
  if (std::find(interpolated_.begin(), interpolated_.end(), t) == interpolated_.end()) interpolated_.push_back(t);
}
void Scene::RemoveInterpolated(InterpolatedTransform* t) { std::erase(interpolated_, t); }

void Scene::PumpInput() {
  // The loop goes by index so that a system added during a call, which may move the vector's
  // storage, does not break it.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PumpInput(*this);
}

void Scene::RunStarts() {
  // OnStart may enable more components; they start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    // An entry skipped as inactive is lost with the clear below, but NotifyEnabled queues it again
    // on the next enable because started_ is still false.
    if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->OnStart();
  }
  startQueue_.clear();
}

void Scene::PhysicsStep() {
  RunStarts();
  time_.inPhysicsStep = true;
  float frameDelta = time_.deltaTime;
  // Code reading deltaTime during the step sees the fixed step, for example 0.02 in a frame of
  // 0.033. The frame's value returns after the routines have run, so they see the fixed step too.
  time_.deltaTime = time_.fixedDeltaTime;
  Walk(physicsCalls_, [](Component* c) { c->OnPhysicsStep(); });
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Simulate(*this, time_.fixedDeltaTime);
  for (size_t i = 0; i < interpolated_.size(); ++i) interpolated_[i]->AfterStep();
  // RunPhysicsPhase takes no times, so the clocks are set first for resumed routines that compute
  // new deadlines.
  routines_.SetClocks(time_.time, time_.realtimeSinceStartup);
  routines_.RunPhysicsPhase();
  time_.deltaTime = frameDelta;
  time_.inPhysicsStep = false;
}

void Scene::FramePhase() {
  RunStarts();
  Walk(frameCalls_, [](Component* c) { c->OnFrame(); });
  routines_.RunFramePhase(time_.time, time_.realtimeSinceStartup);
}

void Scene::LateFramePhase() {
  Walk(lateCalls_, [](Component* c) { c->OnLateFrame(); });
}

void Scene::AnimatePhase() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Animate(*this, time_.deltaTime);
}
void Scene::RenderPhase() {
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PrepareDraw(*this);
  // Placed between the two system loops: every system has prepared by now, and none has drawn yet.
  for (size_t i = 0; i < interpolated_.size(); ++i) interpolated_[i]->BeforeDraw(time_.stepFraction);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
}
void Scene::AudioPhase() {
  // Audio gets the unscaled delta, so it moves on while game time is paused.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->UpdateAudio(*this, time_.unscaledDeltaTime);
}

void Scene::EndFrame() {
  if (!delayed_.empty()) {
    for (size_t i = 0; i < delayed_.size(); ++i)
      if (time_.time >= delayed_[i].at) {
        GameObject* o = delayed_[i].object.get();
        // Clearing the reference marks the entry for the erase below, which also drops entries
        // whose object died earlier.
        delayed_[i].object.reset();
        Remove(o);
      }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.object; });
  }
  if (!disabledListed_.empty()) DropDisabled();
  if (!removeQueue_.empty() || !removeComponentQueue_.empty()) DestroyPending();
}

void Scene::CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
  // When both a parent and its child were requested, the child is reached twice but collected
  // once.
  if (o->dying_) return;
  o->dying_ = true;
  o->pendingRemoval_ = true;
  out.push_back(o);
  for (Transform* c : o->transform().children()) CollectSubtree(&c->gameObject(), out);
}

void Scene::DestroyPending() {
  // A nested call returns at once; the outer loop picks up whatever was queued meanwhile.
  if (destroying_) return;
  destroying_ = true;
  // Removal callbacks may ask for more removals: repeat until nothing is left.
  while (!removeQueue_.empty() || !removeComponentQueue_.empty()) {
    std::vector<GameObject*> roots;
    roots.swap(removeQueue_);
    std::vector<Component*> lone;
    lone.swap(removeComponentQueue_);
    std::vector<GameObject*> dying;
    for (GameObject* o : roots) CollectSubtree(o, dying);
    std::vector<Component*> dead;
    for (GameObject* o : dying)
      for (auto& c : o->components_)
        if (!c->removed_) dead.push_back(c.get());
    // A component whose object is dying was already gathered with that object.
    for (Component* c : lone)
      if (!c->removed_ && !c->object_->dying_) dead.push_back(c);
    // Every component of this round is disabled and its routines stopped before the first OnRemove
    // runs.
    for (Component* c : dead) {
      NotifyDisabled(c);
      routines_.StopAll(c);
    }
    for (Component* c : dead) {
      // Components that never got OnCreate get no OnRemove.
      if (c->created_) c->OnRemove();
      routines_.StopAll(c);  // a removal callback may have started one
      c->removed_ = true;
    }
    auto isDead = [](Component* c) { return c->removed_; };
    // Must come before the erasures below, which free the components that these lists point to.
    for (Component* c : dead) Unlist(c);
    std::erase_if(disabledListed_, isDead);
    for (Component* c : lone) {
      if (c->object_->dying_) continue;
      auto& list = c->object_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* o : dying) {
      // Only the top of a dying tree is detached, so that a surviving parent keeps no link to a
      // freed child; links inside the tree go with it.
      Transform* p = o->transform().parent();
      if (p && !p->gameObject().dying_) o->transform().DetachFromParent();
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dying_; });
  }
  destroying_ = false;
}

// Objects are mixed in list order and floats by their bytes, so a different creation order or a
// last-bit difference normally changes the result, and 0.0 and -0.0 count as different.
uint64_t Scene::StateHash() const {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ULL;
    }
  };
  for (auto& o : objects_) {
    mix(o->name().data(), o->name().size());
    Vec3 p = o->transform().position();
    Quat r = o->transform().rotation();
    float v[7] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w};
    mix(v, sizeof v);
    unsigned char a = o->activeSelf() ? 1 : 0;
    mix(&a, 1);
  }
  return h;
}

}  // namespace zn
