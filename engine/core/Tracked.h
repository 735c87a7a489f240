#pragma once
#include <cstddef>
#include <cstdint>

namespace zn {

/// Identity of a live engine object: a slot and the generation it had when the object was made.
struct LifeId {
  uint32_t slot = 0;
  uint32_t generation = 0;
};

/// Base of everything a weak reference may point at (objects, components). Acquires a slot on
/// construction and bumps its generation on destruction, so references read as empty afterwards.
class Tracked {
 public:
  Tracked();
  virtual ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  LifeId lifeId() const { return life_; }
  /// True while the object with this identity has not been destroyed.
  static bool IsAlive(LifeId id) {
    return id.slot != 0 && id.slot < gSlots && gGenerations[id.slot] == id.generation;
  }

 private:
  // The life table's generations, mirrored here so that every weak read is one inline load.
  static inline constinit const uint32_t* gGenerations = nullptr;
  static inline constinit uint32_t gSlots = 0;
  LifeId life_;
};

/// A reference that reads as empty once its target is destroyed (generation-checked).
template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* target) : ptr_(target), id_(target ? target->lifeId() : LifeId{}) {}
  template <class U>
  Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.get())) {}
  /// The target, or nullptr once it has been destroyed.
  T* get() const { return ptr_ && Tracked::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Weak& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { ptr_ = nullptr; id_ = {}; }

 private:
  T* ptr_ = nullptr;
  LifeId id_;
};

}  // namespace zn
