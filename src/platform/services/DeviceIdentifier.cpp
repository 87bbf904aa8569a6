#include "platform/services/DeviceIdentifier.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/services/SecureRandom.h"

namespace deepdrill::platform {

namespace {

constexpr std::size_t kIdentifierBytes = 16;

struct IdentifierState {
  std::mutex mutex;
  std::filesystem::path folder;
  std::string cached;  // the identifier of folder, once known
  bool holding = false;
  bool heldUnwritten = false;  // cached was made while holding and is not in the file yet
};

IdentifierState& State() {
  static IdentifierState state;
  return state;
}

// Accepts exactly 32 hexadecimal digits, two for each of the 16 bytes. A truncated or edited file
// fails here and is replaced by a new identifier.
bool IsIdentifier(const std::string& text) {
  if (text.size() != 2 * kIdentifierBytes) return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Writes state.cached to the folder's file; under the state's lock.
bool WriteIdentifier(IdentifierState& state) {
  const std::filesystem::path file = state.folder / DeviceIdentifier::kFileName;
  std::error_code error;
  std::filesystem::create_directories(state.folder, error);
  // Written to a side file and renamed, so a crash never leaves half an identifier that
  // would bind the device to a new account on the next start. The side file is made anew,
  // readable by its owner only: the identifier is the online account's credential.
  const std::filesystem::path partial = state.folder / (std::string(DeviceIdentifier::kFileName) + ".partial");
  std::filesystem::remove(partial, error);
  bool written = CreateOwnerOnlyFile(partial);
  if (written) {
    std::ofstream out(partial, std::ios::trunc);
    out << state.cached << '\n';
    out.flush();
    written = static_cast<bool>(out);
  }
  if (written) {
    std::filesystem::rename(partial, file, error);
    written = !error;
  }
  if (!written) {
    std::filesystem::remove(partial, error);
    Log::Warning("(DeviceIdentifier) could not keep the device identifier in " + state.folder.string() +
                 "; it lasts for this run only");
  }
  return written;
}

}  // namespace

void DeviceIdentifier::SetDataFolder(const std::filesystem::path& folder, bool holdUntilCommit) {
  IdentifierState& state = State();
  std::lock_guard lock(state.mutex);
  state.holding = holdUntilCommit && !folder.empty();
  if (state.folder == folder) return;
  state.folder = folder;
  state.cached.clear();
  state.heldUnwritten = false;
}

bool DeviceIdentifier::CommitHeld() {
  IdentifierState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.heldUnwritten) return true;
  state.heldUnwritten = false;
  return WriteIdentifier(state);
}

std::string DeviceIdentifier::Get() {
  IdentifierState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.cached.empty()) return state.cached;
  if (state.folder.empty()) {
    state.cached = SecureRandom::Hex(kIdentifierBytes);
    return state.cached;
  }
  const std::filesystem::path file = state.folder / kFileName;
  {
    std::ifstream in(file);
    std::string text;
    if (in && std::getline(in, text) && IsIdentifier(text)) {
      state.cached = text;
      return state.cached;
    }
  }
  state.cached = SecureRandom::Hex(kIdentifierBytes);
  if (state.holding) {
    state.heldUnwritten = true;
  } else {
    WriteIdentifier(state);
  }
  return state.cached;
}

}  // namespace deepdrill::platform
