#include "platform/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/DataFolder.h"

namespace deepdrill::platform {

namespace {

// How long a reading of a file whose log is in use waits for the writer's checkpoint.
constexpr int kReadBusyTimeoutMs = 5000;

// A file: URI of file, with the characters that would end the path escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view parameters) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

// Runs SQL that returns no rows; false with *error set when it fails.
bool Run(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// Flushes what was written to path (a file or a folder) to the disk.
bool SyncPath(const std::filesystem::path& path, bool folder, std::string* error) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool synced = (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
  if (!synced) *error = "cannot sync " + path.string() + ": " + std::strerror(errno);
  ::close(fd);
  return synced;
}

}  // namespace

sqlite3* SqliteFile::OpenReadOnly(const std::filesystem::path& file, std::string* error) {
  // Even a read-only opening of a database in WAL mode makes a log and an index beside it
  // and leaves them there. A file without a log holds everything, and the caller holds its
  // folder, so nobody writes it meanwhile: it can be read as immutable.
  std::error_code ec;
  const bool closedCleanly = !std::filesystem::exists(file.string() + "-wal", ec);
  const std::string uri = FileUri(file, closedCleanly ? "mode=ro&immutable=1" : "mode=ro");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kReadBusyTimeoutMs);
  return db;
}

bool SqliteFile::CopyDatabase(sqlite3* from, sqlite3* to, std::string* error) {
  sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
  if (backup == nullptr) {
    *error = sqlite3_errmsg(to);
    return false;
  }
  const int stepRc = sqlite3_backup_step(backup, -1);
  const int finishRc = sqlite3_backup_finish(backup);
  if (stepRc == SQLITE_DONE && finishRc == SQLITE_OK) return true;
  *error = finishRc != SQLITE_OK ? sqlite3_errmsg(to) : sqlite3_errstr(stepRc);
  return false;
}

bool SqliteFile::WriteNewFile(sqlite3* from, const std::filesystem::path& file, std::string* error) {
  const std::filesystem::path made = file.string() + ".new";
  std::error_code ec;
  std::filesystem::remove(made, ec);  // left by a run that died while making it
  if (!CreateOwnerOnlyFile(made)) {
    *error = "cannot create " + made.string() + ": " + std::strerror(errno);
    return false;
  }
  sqlite3* to = nullptr;
  bool done = sqlite3_open_v2(made.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
  if (!done) *error = to != nullptr ? sqlite3_errmsg(to) : "out of memory";
  // Nobody else knows the file yet, so a journal and syncs would guard nothing: the one
  // sync below, before it takes its name, makes it whole on the disk. The log mode is set
  // last, so the file leaves here with every other opening's journal.
  done = done && Run(to, "PRAGMA journal_mode=OFF", error) && Run(to, "PRAGMA synchronous=OFF", error) &&
         CopyDatabase(from, to, error) && Run(to, "PRAGMA journal_mode=WAL", error);
  if (to != nullptr && sqlite3_close(to) != SQLITE_OK && done) {
    *error = sqlite3_errmsg(to);
    done = false;
  }
  done = done && SyncPath(made, false, error);
  if (done && std::rename(made.c_str(), file.c_str()) != 0) {
    *error = "cannot rename " + made.string() + ": " + std::strerror(errno);
    done = false;
  }
  if (!done) {
    std::filesystem::remove(made, ec);
    std::filesystem::remove(made.string() + "-wal", ec);
    std::filesystem::remove(made.string() + "-shm", ec);
    return false;
  }
  // The new name must reach the disk too, or a power cut could forget the file.
  return SyncPath(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), true, error);
}

}  // namespace deepdrill::platform
