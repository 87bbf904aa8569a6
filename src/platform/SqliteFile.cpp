#include "platform/SqliteFile.h"

#include <sqlite3.h>

#include <string_view>
#include <system_error>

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

}  // namespace deepdrill::platform
