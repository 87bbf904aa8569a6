#include "platform/services/AnalyticsKit.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace deepdrill::platform {

namespace {

struct Worker {
  std::shared_ptr<std::atomic<bool>> done;
  std::jthread thread;
};

struct Checks {
  std::mutex mutex;
  std::vector<Worker> workers;  // joined when a later check starts, by WaitForChecks, or at exit
};

Checks& Workers() {
  static Checks checks;
  return checks;
}

// The running engine's switch: on unless the app switches it off, as the SDK ships.
struct Collection {
  std::atomic<bool> enabled{true};
};

std::shared_ptr<Collection> CollectionOfRun() { return Engine::SharedFacadeState<Collection>(); }

}  // namespace

void AnalyticsKit::CheckAndFixDependenciesAsync(DependencyHandler handler) {
  Checks& checks = Workers();
  std::lock_guard lock(checks.mutex);
  // Finished workers are joined here so a long session does not keep them around.
  std::erase_if(checks.workers, [](const Worker& worker) { return worker.done->load(); });
  auto done = std::make_shared<std::atomic<bool>>(false);
  // This machine has everything the SDK needs, so the check always finds it available.
  std::jthread thread([handler = std::move(handler), done] {
    if (handler) handler(std::string(kAvailable));
    *done = true;
  });
  checks.workers.push_back({std::move(done), std::move(thread)});
}

void AnalyticsKit::WaitForChecks() {
  std::vector<Worker> finished;
  {
    Checks& checks = Workers();
    std::lock_guard lock(checks.mutex);
    finished.swap(checks.workers);
  }
  // Joined outside the lock: a handler may start another check.
  for (Worker& worker : finished) worker.thread.join();
}

void AnalyticsKit::SetAnalyticsCollectionEnabled(bool enabled) {
  if (const std::shared_ptr<Collection> collection = CollectionOfRun()) collection->enabled = enabled;
}

void AnalyticsKit::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  const std::shared_ptr<Collection> collection = CollectionOfRun();
  if (collection != nullptr && !collection->enabled) return;
  AnalyticsService::LogEvent(name, parameters);
}

}  // namespace deepdrill::platform
