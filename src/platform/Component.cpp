/*
 * Connects a component to the engine that runs its callbacks, coroutines and delayed calls.
 * Starting timed work first passes AcceptsTimedWork and then needs a current engine; stopping,
 * cancelling and asking look the engine up softly and do nothing, or answer false, without one.
 */
#include "platform/Component.h"

#include <string>

#include "platform/CoroutineScheduler.h"
#include "platform/Engine.h"
#include "platform/EngineInternal.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace deepdrill::platform {

int internal::NewCastSlot() {
  static std::atomic<int> next{0};
  // Relaxed order is enough because only the number itself must be unique. Counting runs on past
  // kSlots, and ComponentCast then falls back to dynamic_cast.
  return next.fetch_add(1, std::memory_order_relaxed);
}

Component::~Component() {
  // The engine stops sequences and calls at Destroy; this covers a component freed with
  // its object while the engine shuts down.
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->coroutines_->StopAll(*this);
    engine->ForgetScheduled(*this);
  }
}

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // enabled_ is already changed here, so the engine syncs against the new value. On a destroyed
  // component only the flag changes.
  if (IsAlive()) Engine::Current().SyncComponent(*this);
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

bool Component::AcceptsTimedWork(const char* what) const {
  // enabled_ is left out, so a disabled component on an active object may still start work.
  if (IsAlive() && owner_ != nullptr && owner_->ActiveInHierarchy()) return true;
  // Deactivation and destruction are what end this work: begun after them, nothing would
  // end it. Refuse it visibly.
  Log::Warning(std::string(what) + ": '" + (owner_ != nullptr ? owner_->Name() : std::string("?")) +
               "' is inactive or destroyed; refused");
  return false;
}

CoroutineId Component::StartCoroutine(Coroutine coroutine) {
  // An empty coroutine is turned away first and so returns 0 without a log line.
  if (!coroutine || !AcceptsTimedWork("StartCoroutine")) return 0;
  Engine& engine = Engine::Current();
  return engine.coroutines_->Start(*this, std::move(coroutine), engine.Clock());
}

void Component::StopCoroutine(CoroutineId id) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->coroutines_->Stop(*this, id);
}

void Component::StopAllCoroutines() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->coroutines_->StopAll(*this);
}

void Component::Invoke(std::string name, double delaySec, std::function<void()> fn) {
  if (!fn || !AcceptsTimedWork("Invoke")) return;
  // The false marks a single call, so the interval of 0.0 is just a filler; InvokeRepeating passes
  // true with a real one.
  Engine::Current().Schedule(*this, std::move(name), delaySec, 0.0, false, std::move(fn));
}

void Component::InvokeRepeating(std::string name, double firstSec, double everySec, std::function<void()> fn) {
  if (!fn || !AcceptsTimedWork("InvokeRepeating")) return;
  Engine::Current().Schedule(*this, std::move(name), firstSec, everySec, true, std::move(fn));
}

void Component::CancelInvoke() {
  if (Engine* engine = Engine::CurrentOrNull()) engine->CancelScheduled(*this, {}, true);
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine* engine = Engine::CurrentOrNull()) engine->CancelScheduled(*this, name, false);
}

bool Component::IsInvoking(std::string_view name) const {
  const Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr && engine->IsScheduled(*this, name);
}

bool Component::CallOperation(std::string_view name) {
  // The first entry with the name wins. Entries made by Op cast the component to the member's
  // class unchecked, so a table may only list operations its own class has.
  for (const NamedOperation& op : Operations()) {
    if (op.name == name) {
      op.invoke(*this);
      return true;
    }
  }
  DEEPDRILL_PROGRAMMING_ERROR("CallOperation: no operation '" + std::string(name) + "' on '" +
                              (owner_ != nullptr ? owner_->Name() : std::string("?")) + "'");
  return false;
}

}  // namespace deepdrill::platform
