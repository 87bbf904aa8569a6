/*
 * Stores finished runs as numbered files and keeps the ladder and best files beside them. Save
 * drives the rest: it clears stale side files, takes the next number from Runs, writes through
 * Write and then prunes from the old end. A ladder run goes on to collect its earlier stages
 * through StagesBefore. No counter is held in memory, so numbers and stages are read back from
 * disk at each save.
 */
#include "replay/ReplayFolder.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "platform/DataFolder.h"

namespace deepdrill {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRunPrefix = "run-";
constexpr std::string_view kPartialSuffix = ".partial";
constexpr int kNumberDigits = 6;

// The number of a run's file name, or nullopt for any other name.
std::optional<long long> RunNumber(const fs::path& file) {
  const std::string name = file.filename().string();
  // The size test demands at least one character between prefix and extension, and keeps the
  // length subtracted below from wrapping round.
  if (name.size() <= kRunPrefix.size() + Replay::kExtension.size() || !name.starts_with(kRunPrefix) ||
      !name.ends_with(Replay::kExtension)) {
    return std::nullopt;
  }
  const std::string_view digits =
      std::string_view(name).substr(kRunPrefix.size(), name.size() - kRunPrefix.size() - Replay::kExtension.size());
  long long number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number must fill the whole middle of the name: for run-12a parsing stops at the a and the
  // name is refused. from_chars accepts a minus sign, hence the test for negatives.
  if (ec != std::errc() || end != digits.data() + digits.size() || number < 0) return std::nullopt;
  return number;
}

std::string RunName(long long number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kNumberDigits) digits.insert(0, kNumberDigits - digits.size(), '0');
  return std::string(kRunPrefix) + digits + std::string(Replay::kExtension);
}

}  // namespace

ReplayFolder::ReplayFolder(const fs::path& dataFolder) : folder_(dataFolder / kFolderName) {}

std::vector<fs::path> ReplayFolder::Runs() const {
  std::vector<std::pair<long long, fs::path>> numbered;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (const std::optional<long long> number = RunNumber(it->path())) numbered.emplace_back(*number, it->path());
  }
  // By number, not by name: past six digits the padding no longer lines names up, and run-1000000
  // would sort before run-999999.
  std::sort(numbered.begin(), numbered.end());
  std::vector<fs::path> runs;
  runs.reserve(numbered.size());
  for (auto& [number, path] : numbered) runs.push_back(std::move(path));
  return runs;
}

bool ReplayFolder::Write(const fs::path& file, std::string_view bytes, std::string* error) const {
  // The side file's name starts with a dot, so nothing that lists replays ever takes it.
  std::string name(".");
  name += file.filename().string();
  name += kPartialSuffix;
  const fs::path partial = folder_ / name;
  return platform::WriteFileAtomically(file, partial, bytes, error);
}

void ReplayFolder::RemoveLeftovers() const {
  // Side files of a game killed while writing: never a replay, only in the way.
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.') && name.ends_with(kPartialSuffix)) fs::remove(it->path(), ec);
  }
}

bool ReplayFolder::Save(const Replay& replay, bool ladder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot create " + folder_.string() + ": " + ec.message();
    return false;
  }
  RemoveLeftovers();
  std::vector<fs::path> runs = Runs();
  // One past the highest kept number, not the count: with runs 5 to 24 kept, the next is 25 and
  // the prune below drops 5. Runs returns only names RunNumber accepts, so there is a value to
  // dereference.
  const long long next = runs.empty() ? 1 : *RunNumber(runs.back()) + 1;
  const std::string bytes = replay.Encode();
  const fs::path file = folder_ / RunName(next);
  if (!Write(file, bytes, error)) return false;
  runs.push_back(file);
  while (runs.size() > static_cast<std::size_t>(kKeptRuns)) {
    fs::remove(runs.front(), ec);
    runs.erase(runs.begin());
  }

  if (!ladder) return true;
  Replay run = replay;
  // Must come before the ladder file is replaced or removed below, because the earlier stages are
  // read from it.
  run.earlier = StagesBefore(replay);
  const std::string runBytes = run.earlier.empty() ? bytes : run.Encode();
  // A stage not cleared ends the ladder run: the next starts afresh.
  if (run.outcome.cleared) {
    if (!Write(LadderPath(), runBytes, error)) return false;
  } else {
    fs::remove(LadderPath(), ec);
  }
  const std::optional<Replay> best = Replay::Load(BestPath().string(), nullptr);
  // A tie keeps the older best.
  if (best && best->outcome.score >= replay.outcome.score) return true;
  return Write(BestPath(), runBytes, error);
}

std::vector<Replay> ReplayFolder::StagesBefore(const Replay& stage) const {
  if (stage.start.wins == 0 || stage.start.mission != 0) return {};
  std::optional<Replay> so = Replay::Load(LadderPath().string(), nullptr);
  if (!so || !Replay::Follows(*so, stage.start) || so->earlier.size() >= Replay::kMaxEarlierStages) return {};
  std::vector<Replay> stages = std::move(so->earlier);
  // The result is one flat list: a stored stage 3 that carries 1 and 2 gives 1, 2, 3, and the last
  // no longer carries the others.
  so->earlier.clear();
  stages.push_back(*std::move(so));
  return stages;
}

}  // namespace deepdrill
