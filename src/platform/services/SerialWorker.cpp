/*
 * Runs posted tasks one at a time, in order, on a thread started by the first Post. The queue,
 * flags and thread handle live in a State shared with that thread, so it can outlive the
 * SerialWorker. One condition variable signals both new work to the loop and finished work to
 * WaitIdle.
 */
#include "platform/services/SerialWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace deepdrill::platform {

struct SerialWorker::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> queue;
  bool running = false;  // inside a task
  bool stopping = false;
  std::thread thread;

  static void Loop(std::shared_ptr<State> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return self->stopping || !self->queue.empty(); });
      // Stopping alone does not end the loop: tasks still queued run first, so a Stop from another
      // thread waits for them.
      if (self->queue.empty()) return;
      std::function<void()> task = std::move(self->queue.front());
      self->queue.pop_front();
      self->running = true;
      lock.unlock();
      task();
      // The task's captures are destroyed while unlocked and before running is cleared: their
      // destructors can call Post without deadlock, and WaitIdle returns only after they are gone.
      task = nullptr;
      lock.lock();
      self->running = false;
      self->changed.notify_all();
    }
  }
};

SerialWorker::SerialWorker() : state_(std::make_shared<State>()) {}

SerialWorker::~SerialWorker() { Stop(); }

void SerialWorker::Post(std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(task));
    if (!state_->thread.joinable()) state_->thread = std::thread(&State::Loop, state_);
  }
  state_->changed.notify_all();
}

void SerialWorker::WaitIdle() {
  std::unique_lock lock(state_->mutex);
  // A task waiting for itself would never see running turn false.
  if (state_->thread.get_id() == std::this_thread::get_id()) return;
  state_->changed.wait(lock, [&] { return state_->queue.empty() && !state_->running; });
}

void SerialWorker::Stop() {
  const bool onWorker = state_->thread.get_id() == std::this_thread::get_id();
  {
    std::lock_guard lock(state_->mutex);
    // Released by one of its own tasks: what is still queued would run on a dead owner, so
    // it is dropped; the thread only sees its own state from here on.
    if (onWorker) state_->queue.clear();
    state_->stopping = true;
  }
  state_->changed.notify_all();
  if (state_->thread.joinable()) {
    if (onWorker) {
      // A thread cannot join itself; detached, it keeps State alive through its own shared
      // pointer.
      state_->thread.detach();
    } else {
      state_->thread.join();
    }
  }
}

}  // namespace deepdrill::platform
