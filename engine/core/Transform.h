#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace zn {

class GameObject;

/// A rigid move from a transform's simulated world pose to where it is drawn this frame
/// (render-time interpolation). Owned by whoever interpolates the transform.
struct DrawCorrection {
  Mat4 matrix{1.0f};
  Quat rotation{1, 0, 0, 0};
};

enum class Space { World, Self };

/// Position, rotation and scale of a scene object relative to its parent. World values are
/// cached and recomputed on the next read after something up the chain changed; a write
/// costs the same however many descendants the transform has.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  /// Re-parents; with keepWorld the world pose stays, otherwise the local values stay.
  /// A parent inside this transform's own subtree is refused.
  void SetParent(Transform* newParent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  /// A descendant by name, or a path "a/b/c" of names; nullptr when absent.
  Transform* Find(std::string_view path) const;
  /// A descendant at any depth by name, depth first.
  Transform* FindDeep(std::string_view name) const;
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;
  /// Position among the parent's children.
  size_t siblingIndex() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }
  void SetPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  /// Turns the transform so that forward points along dir (world).
  void SetForward(Vec3 dir);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = kUp);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void Translate(Vec3 delta, Space space = Space::Self);

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
  Vec3 TransformVector(Vec3 local) const;
  Vec3 InverseTransformVector(Vec3 world) const;

  /// Draw this transform and its subtree moved by `c` (nullptr: as simulated). The pointer
  /// must stay valid until it is cleared; game logic never sees the correction.
  void SetDrawCorrection(const DrawCorrection* c) { drawCorrection_ = c; }
  const DrawCorrection* drawCorrection() const { return drawCorrection_; }
  /// World matrix to draw with: the nearest draw correction up the chain × localToWorld.
  /// Renderer and audio listener only; game logic reads the simulated pose.
  Mat4 drawnLocalToWorld() const;
  Vec3 drawnPosition() const { return Vec3(drawnLocalToWorld()[3]); }
  Quat drawnRotation() const;

  /// Changes whenever the world pose of this transform changes (own or an ancestor's); cheap
  /// when the ancestors were already asked since the last pose write anywhere.
  uint32_t version() const;
  /// Watches this transform and its ancestors, also ones it is later re-parented under: a
  /// write to any of them counts in watchedWrites(). For a few users that keep thousands of
  /// transforms that hardly ever move (static colliders) and want to skip checking them.
  void Watch();
  /// Writes to watched transforms so far, over every scene (main thread).
  static uint64_t watchedWrites();
  /// As Watch, counting in transientWrites(), until the next EndTransientWatches(): for a
  /// watcher whose set of transforms keeps changing (bodies coming to rest and waking).
  void WatchTransient();
  /// Ends every transient watch at once (of every watcher: each notices transientEpoch()).
  static void EndTransientWatches();
  static uint64_t transientWrites();
  /// Changes with each EndTransientWatches().
  static uint64_t transientEpoch();

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();
  uint64_t Chain() const;
  void UpdateWorld() const;
  void UpdateRotation() const;
  void AttachNew(Transform* parent);
  void DetachFromParent();
  void SetRootBelow(Transform* root);

  GameObject& owner_;
  Transform* parent_ = nullptr;
  Transform* root_ = this;  // top of the hierarchy this transform is in
  // Newest own-change stamp up the chain, as of the root's treeStamp_ == checkedAt_.
  mutable uint64_t chain_ = 0;
  mutable uint64_t checkedAt_ = ~uint64_t{0};
  mutable uint64_t worldChain_ = ~uint64_t{0};  // chain stamp world_ was computed at
  mutable uint64_t rotationChain_ = ~uint64_t{0};  // and worldRotation_
  uint64_t stamp_ = 0;      // gPoseStamp of this transform's last own change
  uint64_t treeStamp_ = 0;  // on a root: stamp of the last change anywhere in its hierarchy
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  const DrawCorrection* drawCorrection_ = nullptr;
  bool watched_ = false;  // a watched transform's parent is watched too
  // Watched transiently while this equals the current transient epoch (so is the parent).
  uint64_t transientEpoch_ = 0;
};

}  // namespace zn
