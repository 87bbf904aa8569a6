#include "online/BackendWorker.h"

#include <condition_variable>
#include <thread>
#include <utility>

namespace deepdrill {

struct BackendWorker::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<Step()>> requests;
  std::deque<Step> finished;
  int outstanding = 0;  // asked and whose step has not run
  bool running = false;  // a request is under way
  bool abandoned = false;
  bool started = false;

  static void Loop(std::shared_ptr<State> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return self->abandoned || !self->requests.empty(); });
      if (self->abandoned) return;
      std::function<Step()> request = std::move(self->requests.front());
      self->requests.pop_front();
      self->running = true;
      lock.unlock();
      Step step = request();
      request = nullptr;
      lock.lock();
      self->running = false;
      self->changed.notify_all();
      if (self->abandoned) return;
      self->finished.push_back(std::move(step));
    }
  }
};

BackendWorker::BackendWorker(bool offFrame) : offFrame_(offFrame), state_(std::make_shared<State>()) {}

BackendWorker::~BackendWorker() {
  std::lock_guard lock(state_->mutex);
  state_->abandoned = true;
  state_->requests.clear();
  state_->finished.clear();
  state_->changed.notify_all();
}

void BackendWorker::Run(std::function<Step()> request) {
  if (!offFrame_) {
    if (Step step = request()) step();
    return;
  }
  std::lock_guard lock(state_->mutex);
  state_->requests.push_back(std::move(request));
  ++state_->outstanding;
  if (!state_->started) {
    state_->started = true;
    // The thread holds the state, not the worker: a manager destroyed mid-request leaves a
    // thread that finishes its request, sees it abandoned and ends.
    std::thread(&State::Loop, state_).detach();
  }
  state_->changed.notify_all();
}

void BackendWorker::RunFinished() {
  for (;;) {
    Step step;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->finished.empty()) return;
      step = std::move(state_->finished.front());
      state_->finished.pop_front();
      --state_->outstanding;
    }
    if (step) step();
  }
}

void BackendWorker::WaitIdle() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->requests.empty() && !state_->running; });
}

bool BackendWorker::Busy() const {
  std::lock_guard lock(state_->mutex);
  return state_->outstanding > 0;
}

}  // namespace deepdrill
