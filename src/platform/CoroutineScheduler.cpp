#include "platform/CoroutineScheduler.h"

#include "platform/Time.h"

namespace deepdrill::platform {

CoroutineScheduler::~CoroutineScheduler() { StopEverything(); }

std::uint64_t CoroutineScheduler::Start(Component& owner, Coroutine coroutine, const SchedulerClock& clock) {
  Coroutine::Handle root = coroutine.Release();
  if (!root) return 0;
  auto task = std::make_unique<CoroutineTask>();
  task->scheduler = this;
  task->id = nextId_++;
  task->owner = &owner;
  task->root = root;
  task->waiting = root;
  root.promise().task = task.get();
  CoroutineTask& started = *task;
  tasksByOwner_[&owner].push_back(task.get());
  tasks_.push_back(std::move(task));

  const SchedulerClock outer = clock_;
  clock_ = clock;
  ++passDepth_;
  Resume(started);
  --passDepth_;
  clock_ = outer;
  const std::uint64_t id = started.finished ? 0 : started.id;
  if (passDepth_ == 0) Compact();
  return id;
}

void CoroutineScheduler::Stop(const Component& owner, std::uint64_t id) {
  if (id == 0) return;
  const auto found = tasksByOwner_.find(&owner);
  if (found == tasksByOwner_.end()) return;
  for (CoroutineTask* task : found->second) {
    if (task->id == id && !task->finished) {
      Finish(*task);
      return;
    }
  }
}

void CoroutineScheduler::StopAll(const Component& owner) {
  // Finishing destroys frames, whose locals may start or stop sequences: look the owner up
  // afresh each step, and hold compaction off so the positions stay put.
  ++passDepth_;
  for (std::size_t i = 0;; ++i) {
    const auto found = tasksByOwner_.find(&owner);
    if (found == tasksByOwner_.end() || i >= found->second.size()) break;
    CoroutineTask& task = *found->second[i];
    if (!task.finished) Finish(task);
  }
  --passDepth_;
}

void CoroutineScheduler::StopEverything() {
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (!tasks_[i]->finished) Finish(*tasks_[i]);
  }
  if (passDepth_ == 0) Compact();
}

void CoroutineScheduler::Suspend(Coroutine::Handle waiting, const WaitInstruction& wait) {
  CoroutineTask& task = *waiting.promise().task;
  task.waiting = waiting;
  task.wait = wait;
  task.waitFrame = clock_.frame;
  task.waitFixed = clock_.fixedStep;
  task.waitSeq = ++waitSeq_;
  if (wait.kind == WaitKind::Seconds) task.dueSec = clock_.timeSec + wait.seconds;
  if (wait.kind == WaitKind::SecondsRealtime) task.dueSec = clock_.realtimeSec + wait.seconds;
}

void CoroutineScheduler::ResumeFixedStep(const SchedulerClock& clock) {
  clock_ = clock;
  ResumeWhere([&](const CoroutineTask& t) {
    return t.wait.kind == WaitKind::NextFixedStep && t.waitFixed < clock.fixedStep;
  });
}

void CoroutineScheduler::ResumeFrame(const SchedulerClock& clock) {
  clock_ = clock;
  ResumeWhere([&](const CoroutineTask& t) {
    if (t.waitFrame >= clock.frame) return false;  // waits begun this frame end in a later one
    switch (t.wait.kind) {
      case WaitKind::NextFrame:
        return true;
      case WaitKind::Seconds:
        return clock.timeSec + kClockSlackSec >= t.dueSec;
      case WaitKind::SecondsRealtime:
        return clock.realtimeSec + kClockSlackSec >= t.dueSec;
      case WaitKind::Until:
        return !t.wait.until || t.wait.until();
      default:
        return false;
    }
  });
}

void CoroutineScheduler::ResumeEndOfFrame(const SchedulerClock& clock) {
  clock_ = clock;
  const std::uint64_t seqLimit = waitSeq_;  // waits begun during this pass belong to the next frame
  ResumeWhere([&](const CoroutineTask& t) { return t.wait.kind == WaitKind::EndOfFrame && t.waitSeq <= seqLimit; });
}

template <class IsDue>
void CoroutineScheduler::ResumeWhere(IsDue isDue) {
  ++passDepth_;
  // Sequences started during the pass are appended; they had their first segment already.
  const std::size_t count = tasks_.size();
  const std::uint64_t seqLimit = waitSeq_;
  for (std::size_t i = 0; i < count; ++i) {
    CoroutineTask& task = *tasks_[i];
    if (task.finished || task.running || task.waitSeq > seqLimit) continue;
    // A condition is game code: it may stop this very sequence, whose frames (and the
    // condition itself) must outlive the call.
    task.running = true;
    const bool due = isDue(task);
    task.running = false;
    if (task.finished) {
      task.finished = false;  // let Finish destroy the frames now that the condition returned
      Finish(task);
      continue;
    }
    if (due) Resume(task);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void CoroutineScheduler::Resume(CoroutineTask& task) {
  task.running = true;
  task.waitSeq = ++waitSeq_;  // no pass may pick it again before it waits anew
  task.wait = {};
  task.waiting.resume();
  task.running = false;
  if (task.root.done() || task.finished) {
    task.finished = false;  // let Finish destroy the frames now that nothing runs inside them
    Finish(task);
  }
}

void CoroutineScheduler::Finish(CoroutineTask& task) {
  task.finished = true;
  if (task.running) return;  // stopped from inside: the frames go once it next waits
  if (task.root) {
    Coroutine::Handle root = std::exchange(task.root, {});
    task.waiting = {};
    task.wait = {};
    root.destroy();
  }
}

void CoroutineScheduler::Compact() {
  std::erase_if(tasks_, [this](const auto& task) {
    if (!task->finished || task->running || task->root) return false;
    const auto found = tasksByOwner_.find(task->owner);
    if (found != tasksByOwner_.end()) {
      std::erase(found->second, task.get());
      if (found->second.empty()) tasksByOwner_.erase(found);
    }
    return true;
  });
}

}  // namespace deepdrill::platform
