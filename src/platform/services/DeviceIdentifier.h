#pragma once
// The device's unique identifier: 32 random hexadecimal characters made the first time
// they are asked for and kept in the data folder, so they survive the game's store being
// wiped (a reinstall keeps the identifier; the online account is bound to it). The value
// is a credential of the online account: it is never written to the log.

#include <filesystem>
#include <string>

namespace deepdrill::platform {

/// Process-wide device identifier; safe to call from any thread.
class DeviceIdentifier {
 public:
  DeviceIdentifier() = delete;

  /// Name of the identifier's file inside the data folder.
  static constexpr const char* kFileName = "device_id";

  /// Keeps the identifier in folder/device_id from now on; an empty path keeps one for
  /// the process only. With holdUntilCommit an identifier made from now on is written only
  /// by CommitHeld, so a run that fails leaves the folder as it was.
  static void SetDataFolder(const std::filesystem::path& folder, bool holdUntilCommit = false);
  /// The identifier: read from the folder's file, or made and written there (readable by
  /// its owner only) when the file is missing or does not hold one. When the file cannot
  /// be written the identifier made lasts for the process (one warning line, without the value).
  static std::string Get();
  /// Writes an identifier made while held; true when it was written or none waits.
  static bool CommitHeld();
};

}  // namespace deepdrill::platform
