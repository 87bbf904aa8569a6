#pragma once
// Ref<T>: the weak handle everyone but the owning scene holds to an object or component.

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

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

/// A callback for something that may call back after target is gone (a popup, a tween, a
/// store, a timer): it calls fn with target first, then the callback's own arguments,
/// while target lives, and does nothing once it is destroyed. fn is a member function of
/// T or anything callable as fn(T&, args...).
template <class T, class Fn>
auto WhileAlive(T* target, Fn fn) {
  return [ref = Ref<T>(target), fn = std::move(fn)](auto&&... args) mutable {
    if (T* alive = ref.Get()) std::invoke(fn, *alive, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace deepdrill::platform
