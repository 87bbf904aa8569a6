#pragma once
// EngineStatic: a static value that lasts one application run. It reads and writes like a
// plain static, but what it holds is the running engine's, so a new engine starts it at its
// first value and nothing of one run reaches the next (a test, a replay, a second session).

#include <utility>

#include "platform/Engine.h"

namespace deepdrill::platform {

namespace internal {
/// One line about an engine static used with no engine running (stops a debug build).
void ReportEngineStaticWithoutEngine();
}  // namespace internal

/// A T the running engine holds, kInitial in each new engine. Tag tells apart two values of
/// one type and first value. Main thread; with no engine running a read gives kInitial and a
/// write is lost, after one line about the mistake.
template <class T, class Tag, T kInitial = T{}>
class EngineStatic {
 public:
  EngineStatic() = default;
  EngineStatic(const EngineStatic&) = delete;
  EngineStatic& operator=(const EngineStatic&) = delete;

  T Get() const { return Slot(); }
  operator T() const { return Slot(); }  // NOLINT: reads as the plain static it stands for
  EngineStatic& operator=(T value) {
    Slot() = std::move(value);
    return *this;
  }
  EngineStatic& operator+=(const T& delta) {
    Slot() += delta;
    return *this;
  }
  EngineStatic& operator-=(const T& delta) {
    Slot() -= delta;
    return *this;
  }

 private:
  struct Holder {
    T value = kInitial;
  };

  static T& Slot() {
    if (Engine* engine = Engine::CurrentOrNull()) return engine->FacadeState<Holder>().value;
    internal::ReportEngineStaticWithoutEngine();
    static T stray;
    stray = kInitial;
    return stray;
  }
};

}  // namespace deepdrill::platform
