#include "online/BackendWorker.h"

#include <condition_variable>
#include <thread>
#include <utility>

namespace deepdrill {

namespace {

// The threads of destroyed workers still running what they were asked.
struct LeftRequests {
  std::mutex mutex;
  std::condition_variable done;
  int running = 0;
};

LeftRequests& Left() {
  static LeftRequests left;
  return left;
}

}  // namespace

struct BackendWorker::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<Step()>> requests;
  std::deque<Step> finished;
  int outstanding = 0;  // asked and whose step has not run
  bool running = false;  // a request is under way
  bool abandoned = false;  // the worker is gone: the requests run, their steps are dropped
  bool started = false;

  static void Loop(std::shared_ptr<State> self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return self->abandoned || !self->requests.empty(); });
      if (self->requests.empty()) break;
      std::function<Step()> request = std::move(self->requests.front());
      self->requests.pop_front();
      self->running = true;
      lock.unlock();
      Step step = request();
      request = nullptr;
      lock.lock();
      self->running = false;
      self->changed.notify_all();
      if (!self->abandoned) self->finished.push_back(std::move(step));
    }
    // Only an abandoned worker's thread gets here; its destructor counted it.
    lock.unlock();
    LeftRequests& left = Left();
    std::lock_guard leftLock(left.mutex);
    --left.running;
    left.done.notify_all();
  }
};

BackendWorker::BackendWorker(bool offFrame) : offFrame_(offFrame), state_(std::make_shared<State>()) {}

BackendWorker::~BackendWorker() {
  std::lock_guard lock(state_->mutex);
  state_->abandoned = true;
  state_->finished.clear();
  if (state_->started) {
    LeftRequests& left = Left();
    std::lock_guard leftLock(left.mutex);
    ++left.running;
  }
  state_->changed.notify_all();
}

bool BackendWorker::WaitForLeftRequests(std::chrono::milliseconds limit) {
  LeftRequests& left = Left();
  std::unique_lock lock(left.mutex);
  return left.done.wait_for(lock, limit, [&] { return left.running == 0; });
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
    // thread that runs what it was asked, drops the steps and ends.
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
