#pragma once
// One thread that runs tasks in the order they were posted, started with the first task.
// Its queue lives apart from the owner, so an owner released on its own worker (by a task
// dropping the last reference) lets the thread run down safely. The backend clients run
// their asynchronous requests on one.

#include <functional>
#include <memory>

namespace deepdrill::platform {

class SerialWorker {
 public:
  SerialWorker();
  /// Stop.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  /// Queues task; the thread starts with the first one.
  void Post(std::function<void()> task);
  /// Blocks until every task posted so far (and any it posted in turn) has run; returns at
  /// once on the worker itself, which would wait for ever.
  void WaitIdle();
  /// Lets the worker finish its queue and joins it; called on the worker itself (by a task
  /// releasing the owner), drops what is still queued and lets the thread end on its own.
  void Stop();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace deepdrill::platform
