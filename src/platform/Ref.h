#pragma once
// Ref<T>: the weak handle everyone but the owning scene holds to an object or component.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/Object.h"

namespace deepdrill::platform {

/// A weak handle to a GameObject or Component. Reads as none once the target is destroyed;
/// never dangles. Cheap to copy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a none handle from nullptr reads naturally
  Ref(T* target) : ptr_(target), life_(target ? target->LifetimeToken() : nullptr) {}  // NOLINT
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.Get()), life_(ptr_ ? ptr_->LifetimeToken() : nullptr) {}  // NOLINT

  /// The target, or nullptr when none or destroyed.
  T* Get() const { return (ptr_ != nullptr && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

}  // namespace deepdrill::platform
