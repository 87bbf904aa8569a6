#pragma once
// The few things the store and the embedded backend both do with a SQLite file when a run
// works on a copy in memory: read the file without leaving a trace beside it, and copy one
// database over another in one step.

#include <filesystem>
#include <string>

struct sqlite3;

namespace deepdrill::platform {

class SqliteFile {
 public:
  SqliteFile() = delete;

  /// A read-only connection to file (which must exist), or nullptr with *error set. A file
  /// closed cleanly (no write-ahead log beside it) is read as it stands, so no journal
  /// files appear beside it; after a crash its log is read too.
  static sqlite3* OpenReadOnly(const std::filesystem::path& file, std::string* error);
  /// Replaces every page of to's main database with from's, as one write transaction of to;
  /// false with *error set when it cannot.
  static bool CopyDatabase(sqlite3* from, sqlite3* to, std::string* error);
  /// Writes from's main database as file, a new database in write-ahead-log mode readable
  /// only by its owner: made beside it under a temporary name in one transaction without a
  /// journal, synced once, then renamed over file (which may be absent or empty) and the
  /// folder synced, so a crash leaves file as it was or whole. False with *error set (and
  /// nothing left beside file) when it cannot.
  static bool WriteNewFile(sqlite3* from, const std::filesystem::path& file, std::string* error);
};

}  // namespace deepdrill::platform
