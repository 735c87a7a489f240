#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace zn {

namespace {
// Stamps of pose changes, increasing across every transform (main thread only).
uint64_t gPoseStamp = 0;
uint64_t gWatchedWrites = 0;
uint64_t gTransientWrites = 0;
uint64_t gTransientEpoch = 1;
}  // namespace

// A write only stamps the transform and its hierarchy's root; descendants find out when
// they are read. Whether anything up a chain changed is the newest stamp along it,
// remembered per transform until the next write in the same hierarchy, so reading a whole
// skeleton or city block costs one step per transform, moving a body never walks the
// objects under it, and moving one zombie leaves the city's cached chains valid.
void Transform::MarkDirty() {
  stamp_ = ++gPoseStamp;
  root_->treeStamp_ = stamp_;
  if (watched_) ++gWatchedWrites;
  if (transientEpoch_ == gTransientEpoch) ++gTransientWrites;
}

void Transform::Watch() {
  for (Transform* t = this; t && !t->watched_; t = t->parent_) t->watched_ = true;
}

uint64_t Transform::watchedWrites() { return gWatchedWrites; }

void Transform::WatchTransient() {
  for (Transform* t = this; t && t->transientEpoch_ != gTransientEpoch; t = t->parent_)
    t->transientEpoch_ = gTransientEpoch;
}

void Transform::EndTransientWatches() { ++gTransientEpoch; }
uint64_t Transform::transientWrites() { return gTransientWrites; }
uint64_t Transform::transientEpoch() { return gTransientEpoch; }

uint64_t Transform::Chain() const {
  const uint64_t tree = root_->treeStamp_;
  if (checkedAt_ == tree) return chain_;
  uint64_t c = stamp_;
  if (parent_) c = std::max(c, parent_->Chain());
  chain_ = c;
  checkedAt_ = tree;
  return c;
}

void Transform::SetRootBelow(Transform* root) {
  root_ = root;
  for (Transform* c : children_) c->SetRootBelow(root);
}

void Transform::AttachNew(Transform* parent) {
  parent_ = parent;
  parent->children_.push_back(this);
  SetRootBelow(parent->root_);
}

uint32_t Transform::version() const { return static_cast<uint32_t>(Chain()); }

// The matrix and the rotation are brought up to date separately: a chain of rotation reads and
// writes (a look-at turning spine, chest, neck and head in turn) builds no matrices on the way.
void Transform::UpdateWorld() const {
  const uint64_t c = Chain();
  if (c == worldChain_) return;
  if (parent_)
    world_ = parent_->localToWorld() * Trs(localPosition_, localRotation_, localScale_);
  else
    world_ = Trs(localPosition_, localRotation_, localScale_);
  worldChain_ = c;
}

void Transform::UpdateRotation() const {
  const uint64_t c = Chain();
  if (c == rotationChain_) return;
  worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
  rotationChain_ = c;
}

const Mat4& Transform::localToWorld() const {
  UpdateWorld();
  return world_;
}
namespace {
const DrawCorrection* NearestCorrection(const Transform* t) {
  for (; t; t = t->parent())
    if (const DrawCorrection* c = t->drawCorrection()) return c;
  return nullptr;
}
}  // namespace

Mat4 Transform::drawnLocalToWorld() const {
  const DrawCorrection* c = NearestCorrection(this);
  return c ? c->matrix * localToWorld() : localToWorld();
}

Quat Transform::drawnRotation() const {
  const DrawCorrection* c = NearestCorrection(this);
  return c ? glm::normalize(c->rotation * rotation()) : rotation();
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

// Without a parent the world pose is the local one (Trs puts the position into the matrix as
// it is): a body moved every step is read without building its matrix.
Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorld()[3]);
}
Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  UpdateRotation();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
  MarkDirty();
}
void Transform::SetRotation(Quat q) {
  q = glm::normalize(q);
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
  MarkDirty();
}
void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(Vec3 dir) { SetRotation(LookRotation(dir, kUp)); }
void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 d = target - position();
  if (SqrMagnitude(d) > 1e-12f) SetRotation(LookRotation(d, worldUp));
}
void Transform::Rotate(Vec3 euler, Space space) {
  Quat r = Euler(euler);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}
void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat r = AngleAxis(degrees, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}
void Transform::Translate(Vec3 d, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorld() * Vec4(v, 0.0f)); }
Vec3 Transform::InverseTransformVector(Vec3 v) const { return Vec3(worldToLocal() * Vec4(v, 0.0f)); }

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
  SetRootBelow(this);
  MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  DetachFromParent();
  if (newParent) AttachNew(newParent);
  if (watched_ && newParent) newParent->Watch();
  if (transientEpoch_ == gTransientEpoch && newParent) newParent->WatchTransient();
  if (keepWorld) {
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
    localPosition_ = newParent ? Vec3(newParent->worldToLocal() * Vec4(p, 1.0f)) : p;
    localRotation_ = newParent ? glm::normalize(glm::inverse(newParent->rotation()) * r) : r;
    localScale_ = s / ps;
  }
  MarkDirty();
  owner_.OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->owner_.name() == name) return c;
    if (Transform* t = c->FindDeep(name)) return t;
  }
  return nullptr;
}

Transform& Transform::root() { return *root_; }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

size_t Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace zn
