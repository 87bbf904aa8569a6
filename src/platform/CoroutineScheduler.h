#pragma once
// CoroutineScheduler: the engine's list of running sequences and the frame steps that
// resume them. Engine-only; game code starts sequences through Component::StartCoroutine.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Coroutine.h"

namespace deepdrill::platform {

class Component;
class CoroutineScheduler;

/// One running sequence: its outermost frame, the innermost one waiting, and the wait.
struct CoroutineTask {
  CoroutineScheduler* scheduler = nullptr;
  std::uint64_t id = 0;
  Component* owner = nullptr;
  Coroutine::Handle root;
  Coroutine::Handle waiting;   // the frame to resume (the innermost awaited one)
  WaitInstruction wait;
  double dueSec = 0.0;         // Seconds / SecondsRealtime: when the wait ends
  std::int64_t waitFrame = 0;  // frame in which the wait began
  std::int64_t waitFixed = 0;  // fixed step count when the wait began
  std::uint64_t waitSeq = 0;   // order in which waits began, for steps that resume once
  bool running = false;        // inside resume() or its wait's condition: frames must live on
  bool finished = false;       // stopped or ended; the entry goes at the next compaction
};

/// The clock values a resume pass compares waits against.
struct SchedulerClock {
  std::int64_t frame = 0;
  std::int64_t fixedStep = 0;
  double timeSec = 0.0;
  double realtimeSec = 0.0;
};

/// Runs every coroutine of one engine in start order; safe against starts and stops from
/// inside the sequences it resumes.
class CoroutineScheduler {
 public:
  CoroutineScheduler() = default;
  CoroutineScheduler(const CoroutineScheduler&) = delete;
  CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;
  /// Destroys every frame still held.
  ~CoroutineScheduler();

  /// Runs the first segment of coroutine now; returns its id, or 0 when it ended in that
  /// segment or was empty.
  std::uint64_t Start(Component& owner, Coroutine coroutine, const SchedulerClock& clock);
  /// Stops one sequence of owner (id 0 or unknown: nothing). A sequence stopping itself
  /// ends at its next wait.
  void Stop(const Component& owner, std::uint64_t id);
  /// Stops every sequence of owner.
  void StopAll(const Component& owner);
  /// Stops every sequence.
  void StopEverything();

  /// Records the wait a frame suspended on (called from WaitInstruction::await_suspend).
  void Suspend(Coroutine::Handle waiting, const WaitInstruction& wait);

  /// Step 2: resumes sequences waiting for a fixed step that began after their wait.
  void ResumeFixedStep(const SchedulerClock& clock);
  /// Step 4: resumes sequences waiting for a frame, seconds or a condition that are due.
  void ResumeFrame(const SchedulerClock& clock);
  /// Step 8: resumes sequences waiting for the end of the frame.
  void ResumeEndOfFrame(const SchedulerClock& clock);

 private:
  template <class IsDue>
  void ResumeWhere(IsDue isDue);
  void Resume(CoroutineTask& task);
  void Finish(CoroutineTask& task);
  void Compact();

  std::vector<std::unique_ptr<CoroutineTask>> tasks_;
  // The entries of tasks_ per owner, in start order: switching a pooled object off must
  // not walk every sequence of the game.
  std::unordered_map<const Component*, std::vector<CoroutineTask*>> tasksByOwner_;
  std::uint64_t nextId_ = 1;
  std::uint64_t waitSeq_ = 0;
  int passDepth_ = 0;      // nesting of resume passes and starts; compaction waits for 0
  SchedulerClock clock_;   // the clock of the pass or start in progress
};

}  // namespace deepdrill::platform
