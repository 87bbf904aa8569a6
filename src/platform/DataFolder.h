#pragma once
// Where the game keeps its files (the store, the backend's file, the logs), who may read
// them, and the one game that may use a folder at a time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace deepdrill::platform {

/// The per-user preference folder of the application named folderName (created when
/// missing), e.g. ~/.local/share/<folderName>/. Falls back to ./<folderName>-data when the
/// system offers none.
std::filesystem::path DefaultDataFolder(std::string_view folderName);

/// Creates file empty and readable and writable by its owner only, when it does not exist
/// yet (an existing file is left as it is). False when it cannot be made.
bool CreateOwnerOnlyFile(const std::filesystem::path& file);

/// Puts bytes in file whole or not at all: written to a side file beside it (partialFile,
/// readable and writable by its owner only), flushed to the disk, renamed over file, and
/// the folder flushed, so a process killed at any point leaves the old file or the new one
/// and at most the side file, never part of a file. False with *error set when it could not.
bool WriteFileAtomically(const std::filesystem::path& file, const std::filesystem::path& partialFile,
                         std::string_view bytes, std::string* error);

/// Holds the data folder for one process: an advisory lock on the folder itself, which the
/// system releases when the process ends, however it ends. Taking it writes nothing.
class DataFolderLock {
 public:
  /// Takes the lock of folder (an existing folder) without waiting; nullopt with *error set
  /// when another process holds it or it cannot be taken.
  static std::optional<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  /// Releases the folder.
  ~DataFolderLock();

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace deepdrill::platform
