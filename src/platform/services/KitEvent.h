#pragma once
// KitEvent: a multicast event of a services kit. Kits raise their events on the main
// thread, but handlers may be added or removed from any thread (an SDK's start-up runs
// on a worker), so the handler list is guarded. Each event is the running engine's, so its
// handlers go with the run they were added in.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace deepdrill::platform {

/// Handlers taking Args, called in the order they were added.
template <class... Args>
class KitEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; the id removes it again. An empty function adds nothing (id 0).
  int Add(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
  }
  /// Removes the handler of that id; an unknown id or 0: nothing.
  void Remove(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }
  /// Calls every handler present when the raise began; a handler may add or remove others.
  void Raise(Args... args) const {
    std::vector<std::pair<int, Handler>> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& entry : snapshot) entry.second(args...);
  }
  /// How many handlers are added.
  int Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(handlers_.size());
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

/// The running engine's event Event of the kit member Tag names (two events of one type
/// need two tags), made on first use; with no engine running, one that is never raised.
/// Any thread; the event goes with its engine, so a thread must not keep it past the run.
template <class Tag, class Event>
Event& RunKitEvent() {
  struct Holder {
    Event event;
  };
  // The engine holds the state until it ends, so the event outlives this call.
  if (const std::shared_ptr<Holder> holder = Engine::SharedFacadeState<Holder>()) return holder->event;
  static Event detached;
  return detached;
}

}  // namespace deepdrill::platform
