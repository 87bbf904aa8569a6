#pragma once
// Where BackendManager's requests run. For a client that answers from the device, at once
// on the frame's thread, as the sign-in Parts expect; for a remote one (a ranking server),
// on a thread of its own, so no frame waits for the network: each request's answer comes
// back as a step that a later frame runs on its own thread.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace deepdrill {

class BackendWorker {
 public:
  /// What a frame does with a request's answer, on the frame's thread.
  using Step = std::function<void()>;

  /// offFrame: run requests on the worker's thread (a remote client) or at once.
  explicit BackendWorker(bool offFrame);
  /// The requests asked still run, one after the other, on the worker's thread (a nickname
  /// or a best score asked for in the last frames must still reach the server); their
  /// steps are dropped, as no frame is left to take them.
  ~BackendWorker();
  BackendWorker(const BackendWorker&) = delete;
  BackendWorker& operator=(const BackendWorker&) = delete;

  /// Runs request (which must not touch the engine, the store or the scene) and hands the
  /// step it returns to the frame: at once when not off the frame, else at a later
  /// RunFinished. Requests run one at a time, in the order asked.
  void Run(std::function<Step()> request);
  /// Runs the steps of every request that has finished, in order (each frame).
  void RunFinished();
  /// True while a request has been asked and its step not yet run.
  bool Busy() const;
  /// Blocks until every request asked so far has been answered (its step waits for the
  /// next RunFinished). Headless runs use it, so a run against a server goes the same way
  /// each time; a window never waits.
  void WaitIdle();
  /// Blocks until the requests of every worker destroyed so far have run, or until limit
  /// has passed: the program waits for them before it ends. True when none is left.
  static bool WaitForLeftRequests(std::chrono::milliseconds limit);

 private:
  struct State;
  bool offFrame_;
  std::shared_ptr<State> state_;
};

}  // namespace deepdrill
