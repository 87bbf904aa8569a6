#pragma once
// One prepared SQLite statement, finalised on every exit path, that throws on any fault.
// Values only ever reach SQL as bound parameters. The embedded backend and the ranking
// server both speak to their files through it.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace deepdrill::platform {

/// A statement of db, prepared from sql; std::runtime_error with SQLite's reason on a fault.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  /// Binds text to parameter index (1 for ?1).
  SqliteStatement& Bind(int index, std::string_view text);
  /// Binds an integer to parameter index.
  SqliteStatement& Bind(int index, std::int64_t value);
  /// Binds bytes as a blob to parameter index.
  SqliteStatement& BindBlob(int index, std::string_view bytes);
  /// Runs to the next row: true while a row is ready, false once done.
  bool Step();
  /// Runs to the end, rows ignored.
  void Run();
  /// Column of the current row, as an integer, as text or as the bytes of a blob.
  std::int64_t Int(int column) const;
  bool IsNull(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;

  /// Runs sql (one or several statements, no parameters); std::runtime_error on a fault.
  static void Exec(sqlite3* db, const char* sql);

 private:
  void Check(int rc) const;
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace deepdrill::platform
