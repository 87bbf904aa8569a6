// Fuzz target: a store file as the game loads it at start, the player record and the
// stored options read from it. Beyond not crashing, loading never loses a stored key: a
// value the game cannot read is kept aside, not dropped.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "game/GameDataStore.h"
#include "game/Setting.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using deepdrill::platform::KeyValueStore;

// One folder for the whole run, gone when the process ends normally. It sits in the working
// folder beside the fuzzer's own findings, so a crash leaves nothing in the temporary folder.
struct ScratchFolder {
  ScratchFolder() {
    path = fs::current_path() / ("StoredValuesFuzz-scratch-" + std::to_string(::getpid()));
    fs::create_directories(path);
    deepdrill::platform::Log::SetEnabled(false);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ScratchFolder scratch;
  const fs::path file = scratch.path / "store.db";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  std::unique_ptr<KeyValueStore> store;
  try {
    store = KeyValueStore::OpenFileStaged(file);
  } catch (const std::runtime_error&) {
    return 0;  // not a store the game can open: it says so and stops
  }
  const nlohmann::json before = nlohmann::json::parse(store->DumpJson(), nullptr, false);
  deepdrill::fuzz::Check(before.is_object(), "the dump of a store is not a JSON object");

  KeyValueStore::SetActive(store.get());
  const auto now = deepdrill::platform::DateTime::FromCivil(2026, 12, 22, 9, 30, 0);
  deepdrill::GameDataStore::Read(*store, now);
  deepdrill::Setting::IsSound();
  deepdrill::Setting::IsVibrate();
  deepdrill::Setting::IsLowHPAlert();
  KeyValueStore::SetActive(nullptr);

  const nlohmann::json after = nlohmann::json::parse(store->DumpJson(), nullptr, false);
  for (const auto& [key, value] : before.items()) {
    deepdrill::fuzz::Check(after.contains(key) && after[key] == value, "loading the store lost or changed a value");
  }
  return 0;
}
