#include "services/Vibration.h"

#include <deque>

namespace Zembra {

namespace {

struct Record {
  std::deque<int> latest;
  long long count = 0;
};

Record& Recorded() {
  static Record record;
  return record;
}

}  // namespace

void Vibration::Vibrate(int durationMs) {
  Record& record = Recorded();
  record.latest.push_back(durationMs);
  if (record.latest.size() > kMaxRecorded) record.latest.pop_front();
  ++record.count;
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
