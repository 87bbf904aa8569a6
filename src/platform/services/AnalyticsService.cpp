#include "platform/services/AnalyticsService.h"

#include <charconv>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace deepdrill::platform {

namespace {

struct ServiceState {
  std::mutex mutex;
  std::filesystem::path folder;
  std::ofstream file;
  bool fileFailed = false;  // warned once for this folder; events stay in memory
  bool holding = false;     // lines wait in held until CommitHeld
  std::vector<std::string> held;
};

// The file the events go to is the program's, set before its engine starts and committed
// after the engine has gone.
ServiceState& State() {
  static ServiceState state;
  return state;
}

// What belongs to one run: whether its events count, and its latest ones.
struct RunEvents {
  std::mutex mutex;
  bool muted = false;  // events are dropped
  std::deque<std::string> recent;
};

std::shared_ptr<RunEvents> Run() { return Engine::SharedFacadeState<RunEvents>(); }

// A float written as its shortest decimal form, so 0.1f reads back as 0.1 and not as the
// double nearest to the float.
double ShortestDouble(float value) {
  // The shortest form of a float, such as -1.17549435e-38, is far below 32 characters, which
  // leaves room for the terminator.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  if (result.ec != std::errc()) return static_cast<double>(value);
  *result.ptr = '\0';
  return std::strtod(buffer, nullptr);
}

// Opens the events file of the current folder on first need. Called under the lock.
std::ofstream* EventsFile(ServiceState& state) {
  if (state.folder.empty() || state.fileFailed) return nullptr;
  if (state.file.is_open()) return &state.file;
  // The error code is not looked at: if the folder could not be made, the open below fails and
  // reports it.
  std::error_code ec;
  std::filesystem::create_directories(state.folder, ec);
  const std::filesystem::path path = state.folder / AnalyticsService::kFileName;
  // Append mode keeps the lines of earlier sessions, and binary mode stops '\n' from being
  // translated on Windows.
  state.file.open(path, std::ios::out | std::ios::app | std::ios::binary);
  if (!state.file.is_open()) {
    state.fileFailed = true;
    Log::Warning("Analytics events cannot be written to " + path.string() + "; keeping them in memory only");
    return nullptr;
  }
  return &state.file;
}

}  // namespace

void AnalyticsService::SetDataFolder(const std::filesystem::path& folder, bool holdUntilCommit) {
  ServiceState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file.is_open()) state.file.close();
  state.file.clear();
  state.folder = folder;
  state.fileFailed = false;
  state.holding = holdUntilCommit && !folder.empty();
  state.held.clear();
}

bool AnalyticsService::CommitHeld() {
  ServiceState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.held.empty()) return true;
  std::ofstream* file = EventsFile(state);
  if (file == nullptr) return false;
  for (const std::string& line : state.held) *file << line << '\n';
  file->flush();
  if (!*file) {
    state.fileFailed = true;
    state.file.close();
    Log::Warning("Analytics events cannot be written to " + (state.folder / kFileName).string());
    return false;
  }
  state.held.clear();
  return true;
}

std::filesystem::path AnalyticsService::DataFolder() {
  ServiceState& state = State();
  std::lock_guard lock(state.mutex);
  return state.folder;
}

void AnalyticsService::LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  event["time"] = Clock::DeviceNow().ToString("yyyy-MM-ddTHH:mm:ss.fff");
  event["name"] = std::string(name);
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& parameter : parameters) {
    if (const int* asInt = std::get_if<int>(&parameter.value)) {
      values[parameter.name] = *asInt;
    } else {
      values[parameter.name] = ShortestDouble(std::get<float>(parameter.value));
    }
  }
  event["parameters"] = std::move(values);
  // Names come from the game and texts from anywhere: bad UTF-8 must not throw here.
  std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  const std::shared_ptr<RunEvents> run = Run();
  if (run != nullptr && IsMuted()) return;
  ServiceState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.holding) {
    state.held.push_back(line);
  } else if (std::ofstream* file = EventsFile(state)) {
    *file << line << '\n';
    file->flush();
    if (!*file) {
      state.fileFailed = true;
      state.file.close();
      Log::Warning("Analytics events cannot be written to " + (state.folder / kFileName).string() +
                   "; keeping them in memory only");
    }
  }
  if (run == nullptr) return;
  // Under the file's lock too, so the latest lines stand in the file's order.
  std::lock_guard runLock(run->mutex);
  run->recent.push_back(std::move(line));
  if (run->recent.size() > kRecentCapacity) run->recent.pop_front();
}

void AnalyticsService::SetMuted(bool muted) {
  const std::shared_ptr<RunEvents> run = Run();
  if (run == nullptr) return;
  std::lock_guard lock(run->mutex);
  run->muted = muted;
}

bool AnalyticsService::IsMuted() {
  const std::shared_ptr<RunEvents> run = Run();
  if (run == nullptr) return false;
  std::lock_guard lock(run->mutex);
  return run->muted;
}

std::vector<std::string> AnalyticsService::RecentEvents() {
  const std::shared_ptr<RunEvents> run = Run();
  if (run == nullptr) return {};
  std::lock_guard lock(run->mutex);
  return {run->recent.begin(), run->recent.end()};
}

void AnalyticsService::ClearRecentEvents() {
  const std::shared_ptr<RunEvents> run = Run();
  if (run == nullptr) return;
  std::lock_guard lock(run->mutex);
  run->recent.clear();
}

}  // namespace deepdrill::platform
