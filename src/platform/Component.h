#pragma once
// Component: the base of every behaviour. The engine calls its callbacks while its object
// is active in the hierarchy and the component is enabled. Its coroutines and scheduled
// calls follow the object alone: the component's own switch leaves them running.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Coroutine.h"
#include "platform/Object.h"

namespace deepdrill::platform {

class GameObject;
class Transform;
class Component;

/// One entry of a component's table of operations callable by name.
struct NamedOperation {
  std::string_view name;
  void (*invoke)(Component&);
};

template <class>
struct MemberOwner;
template <class C, class R>
struct MemberOwner<R (C::*)()> {
  using type = C;
};

/// Builds a NamedOperation for a member function without arguments:
/// `Op<&Popup::Close>("Close")`.
template <auto Member>
NamedOperation Op(std::string_view name) {
  return {name, [](Component& c) {
            using Owner = typename MemberOwner<decltype(Member)>::type;
            (static_cast<Owner&>(c).*Member)();
          }};
}

/// Identifies one running coroutine of a component; 0 is none.
using CoroutineId = std::uint64_t;

namespace internal {

/// The per-frame callbacks a component class has of its own, as bits: the engine walks
/// only the components that have a phase, so the many that never override it cost nothing.
enum FramePhase : std::uint8_t {
  kFixedUpdatePhase = 1 << 0,
  kUpdatePhase = 1 << 1,
  kLateUpdatePhase = 1 << 2,
  kEveryFramePhase = kFixedUpdatePhase | kUpdatePhase | kLateUpdatePhase,
};

/// What casting one concrete component class to each type asked for came to, by the type's
/// cast slot: finding a component by type is a look-up here instead of a walk of the class
/// tree (dynamic_cast compares type names along it) for every component passed over.
/// Entries are filled on first use from dynamic_cast's own answer; racing threads write the
/// same value.
struct ComponentClass {
  static constexpr int kSlots = 256;
  static constexpr std::int32_t kUnknown = 0;
  static constexpr std::int32_t kNotA = 1;
  // Offsets of the cast's subobject are stored plus this, clear of the two codes above.
  static constexpr std::int32_t kOffsetBias = 1 << 20;
  std::atomic<std::int32_t> casts[kSlots] = {};
};

/// The table of class T; one per class, shared by every engine and thread.
template <class T>
ComponentClass& ClassOf() {
  static ComponentClass table;
  return table;
}

/// A new cast slot, or ComponentClass::kSlots and above once they are all taken.
int NewCastSlot();
template <class T>
int CastSlotOf() {
  static const int slot = NewCastSlot();
  return slot;
}

}  // namespace internal

/// Base of every behaviour. Owned by its GameObject; hold it through Ref.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;

  /// The component's own switch; a disabled component gets no Update and no OnEnable.
  bool Enabled() const { return enabled_; }
  /// Switches the component (OnEnable/OnDisable when its object is active); its coroutines
  /// and scheduled calls run on either way.
  void SetEnabled(bool enabled);
  /// True once its Start has run.
  bool HasStarted() const { return started_; }
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Callbacks, in the engine's order (see Engine.h for the frame order).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// The application lost (true) or regained (false) focus.
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  /// The screen's size changed since the last frame (Screen holds the new one). Called at
  /// the frame's input step, before the UI sees the pointer, on every live component that
  /// has had Awake, active or not, in creation order.
  virtual void OnScreenResize() {}

  /// Runs a coroutine owned by this component, its first segment at once; it stops when
  /// its object is deactivated or destroyed (or the component destroyed), not when the
  /// component is disabled. Returns an id for StopCoroutine; 0 when it ended in that
  /// segment, or when the object is inactive or destroyed (refused with a log line).
  CoroutineId StartCoroutine(Coroutine coroutine);
  /// Stops one coroutine of this component; 0 or an ended one: nothing.
  void StopCoroutine(CoroutineId id);
  /// Stops every coroutine of this component.
  void StopAllCoroutines();

  /// Calls fn once after delaySec of game time; name identifies it for CancelInvoke. It is
  /// cancelled when its object is deactivated or destroyed; on an inactive or destroyed
  /// object it is refused with a log line.
  void Invoke(std::string name, double delaySec, std::function<void()> fn);
  /// Calls fn after firstSec, then every everySec of game time, until cancelled; cancelled
  /// and refused as Invoke.
  void InvokeRepeating(std::string name, double firstSec, double everySec, std::function<void()> fn);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;

  /// The operations this component offers by name; empty unless overridden.
  virtual std::span<const NamedOperation> Operations() const { return {}; }
  /// Calls the operation of that name. An unknown name is a programming error: asserts in
  /// debug builds, logs and returns false in release builds.
  bool CallOperation(std::string_view name);

 private:
  friend class Engine;
  friend class GameObject;

  // True when the object is alive and active in the hierarchy; otherwise logs that `what`
  // was refused.
  bool AcceptsTimedWork(const char* what) const;

  template <class T>
  friend T* ComponentCast(Component* component);

  GameObject* owner_ = nullptr;
  internal::ComponentClass* class_ = nullptr;  // of its concrete class; set on attachment
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool queued_ = false;         // added inside a build scope; Awake waits for its end
  bool destroyDelivered_ = false;
  bool inPhaseLists_ = false;   // in the engine's lists of the phases it has
  std::uint8_t phases_ = internal::kEveryFramePhase;
  std::uint64_t creationOrder_ = 0;  // the engine's count at attachment; orders the phase lists
};

namespace internal {

// True unless T's name lookup finds Component's own callback, that is, unless no class
// between Component and T overrides it. A callback that cannot be named from here (private,
// overloaded) counts as overridden: walking one more component is only slower.
#define DEEPDRILL_OVERRIDES_PHASE(T, Callback)                                                   \
  [] {                                                                                           \
    if constexpr (requires { &T::Callback; }) {                                                  \
      return !std::is_same_v<decltype(&T::Callback), void (Component::*)()>;                     \
    } else {                                                                                     \
      return true;                                                                               \
    }                                                                                            \
  }()

/// The frame phases a component class takes part in.
template <class T>
constexpr std::uint8_t PhasesOf() {
  std::uint8_t phases = 0;
  if (DEEPDRILL_OVERRIDES_PHASE(T, FixedUpdate)) phases |= kFixedUpdatePhase;
  if (DEEPDRILL_OVERRIDES_PHASE(T, Update)) phases |= kUpdatePhase;
  if (DEEPDRILL_OVERRIDES_PHASE(T, LateUpdate)) phases |= kLateUpdatePhase;
  return phases;
}

#undef DEEPDRILL_OVERRIDES_PHASE

}  // namespace internal

/// dynamic_cast<T*>(component), answered from the table of the component's class after
/// the first time. The component must be attached to an object.
template <class T>
T* ComponentCast(Component* component) {
  using Target = std::remove_const_t<T>;
  if (component == nullptr) return nullptr;
  const int slot = internal::CastSlotOf<Target>();
  if (component->class_ == nullptr || slot >= internal::ComponentClass::kSlots) {
    return dynamic_cast<Target*>(component);
  }
  std::atomic<std::int32_t>& entry = component->class_->casts[slot];
  std::int32_t known = entry.load(std::memory_order_relaxed);
  if (known == internal::ComponentClass::kUnknown) {
    Target* cast = dynamic_cast<Target*>(component);
    known = cast == nullptr ? internal::ComponentClass::kNotA
                            : static_cast<std::int32_t>(reinterpret_cast<const char*>(cast) -
                                                        reinterpret_cast<const char*>(component)) +
                                  internal::ComponentClass::kOffsetBias;
    entry.store(known, std::memory_order_relaxed);
    return cast;
  }
  if (known == internal::ComponentClass::kNotA) return nullptr;
  if constexpr (std::is_base_of_v<Component, Target>) {
    return static_cast<Target*>(component);
  } else {
    // An interface beside Component (Drawable): its subobject lies at the class's offset.
    return reinterpret_cast<Target*>(reinterpret_cast<char*>(component) +
                                     (known - internal::ComponentClass::kOffsetBias));
  }
}
template <class T>
const T* ComponentCast(const Component* component) {
  return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace deepdrill::platform
