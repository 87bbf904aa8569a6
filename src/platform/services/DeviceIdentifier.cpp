/*
 * Supplies one identifier per data folder and remembers it for the process. A request is answered
 * from the cached value, then from the folder's file, and failing both from fresh random bytes
 * that are written back to that file. Folder and cached value share one mutex, held through the
 * file work as well, so threads asking at the same moment get the same identifier.
 */
#include "platform/services/DeviceIdentifier.h"

#include <cctype>
#include <fstream>
#include <mutex>
#include <system_error>

#include "platform/Log.h"
#include "platform/services/SecureRandom.h"

namespace deepdrill::platform {

namespace {

constexpr std::size_t kIdentifierBytes = 16;

struct IdentifierState {
  std::mutex mutex;
  std::filesystem::path folder;
  std::string cached;  // the identifier of folder, once known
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

}  // namespace

void DeviceIdentifier::SetDataFolder(const std::filesystem::path& folder) {
  IdentifierState& state = State();
  std::lock_guard lock(state.mutex);
  // Setting the same folder again keeps the cached value; otherwise an identifier that could not
  // be written to disk would change in the middle of a run.
  if (state.folder == folder) return;
  state.folder = folder;
  state.cached.clear();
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
  std::error_code error;
  std::filesystem::create_directories(state.folder, error);
  // Written to a side file and renamed, so a crash never leaves half an identifier that
  // would bind the device to a new account on the next start.
  const std::filesystem::path partial = state.folder / (std::string(kFileName) + ".partial");
  bool written = false;
  {
    std::ofstream out(partial, std::ios::trunc);
    out << state.cached << '\n';
    out.flush();
    // The flush comes before this test so that a failed write, such as on a full disk, shows in
    // the stream state and the rename is skipped.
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
  return state.cached;
}

}  // namespace deepdrill::platform
