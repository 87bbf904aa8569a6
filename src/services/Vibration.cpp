/*
 * Both other Vibrate overloads end in the single-duration one, which appends to a bounded queue
 * and raises a total that trimming leaves alone; the static readers and ClearRecorded work on that
 * same record.
 */
#include "services/Vibration.h"

#include <deque>

#include "platform/Engine.h"

namespace Zembra {

namespace {

struct Record {
  std::deque<int> latest;
  long long count = 0;
};

// The running engine's record: each application run starts with none. With no engine
// running nothing is kept.
Record& Recorded() {
  if (deepdrill::platform::Engine* engine = deepdrill::platform::Engine::CurrentOrNull()) {
    return engine->FacadeState<Record>();
  }
  static Record idle;
  // Wiped on every call, so what is written here is gone by the next call.
  idle = {};
  return idle;
}

}  // namespace

void Vibration::Vibrate(int durationMs) {
  Record& record = Recorded();
  record.latest.push_back(durationMs);
  if (record.latest.size() > kMaxRecorded) record.latest.pop_front();
  ++record.count;
}

void Vibration::Vibrate(int durationMs, [[maybe_unused]] int amplitude) { Vibrate(durationMs); }

void Vibration::Vibrate(const std::vector<int>& patternMs, [[maybe_unused]] int repeat) {
  // Odd indices are the on lengths: {0, 100, 50, 20} records 100, then 20; fewer than two entries
  // record nothing.
  for (std::size_t i = 1; i < patternMs.size(); i += 2) Vibrate(patternMs[i]);
}

std::vector<int> Vibration::Requests() {
  const Record& record = Recorded();
  return {record.latest.begin(), record.latest.end()};
}

int Vibration::LastDurationMs() {
  const Record& record = Recorded();
  return record.latest.empty() ? 0 : record.latest.back();
}

long long Vibration::RequestCount() {
  return Recorded().count;
}

void Vibration::ClearRecorded() {
  Recorded() = Record{};
}

}  // namespace Zembra
