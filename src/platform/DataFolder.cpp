#include "platform/DataFolder.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/QuotedInput.h"

namespace deepdrill::platform {

std::filesystem::path DefaultDataFolder(std::string_view folderName) {
  const std::string name(folderName);
  // An empty organisation keeps the folder at the top of the user's data folder.
  if (char* pref = SDL_GetPrefPath("", name.c_str())) {
    std::filesystem::path path(pref);
    SDL_free(pref);
    return path;
  }
  std::filesystem::path fallback = std::filesystem::current_path() / (name + "-data");
  std::error_code ec;
  std::filesystem::create_directories(fallback, ec);
  return fallback;
}

bool CreateOwnerOnlyFile(const std::filesystem::path& file) {
  // The files hold the player's progress and the online account's credential. SQLite gives
  // a database's journal files the mode of the database, so this covers those too.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  return errno == EEXIST;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::filesystem::path& partialFile,
                         std::string_view bytes, std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error != nullptr) *error = what + " " + QuotedInput(partialFile.string()) + ": " + std::strerror(errno);
    ::unlink(partialFile.c_str());
    return false;
  };
  const int fd = ::open(partialFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create");
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return fail("cannot write");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot flush");
  }
  if (::close(fd) != 0) return fail("cannot close");
  if (::rename(partialFile.c_str(), file.c_str()) != 0) return fail("cannot rename");
  // The rename is in the folder's entries: flushed too, it survives a power cut.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
  // The folder itself carries the lock rather than a file in it, so a game that is turned
  // away, or a run that fails, leaves the folder exactly as it found it.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open the data folder " + QuotedInput(folder.string()) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int reason = errno;
    ::close(fd);
    *error = reason == EWOULDBLOCK ? "another game is already running on the data folder " + QuotedInput(folder.string())
                                   : "cannot lock the data folder " + QuotedInput(folder.string()) + ": " + std::strerror(reason);
    return std::nullopt;
  }
  return DataFolderLock(fd);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace deepdrill::platform
