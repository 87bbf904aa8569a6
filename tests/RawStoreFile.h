#pragma once
// Reaches a store's SQLite file past KeyValueStore, the way another program could: to put
// values there that no setter writes (a blob, a real number, a null) and to read back how a
// value is stored; or to hold it open the way another program would, a lock included.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace deepdrill::test {

/// Runs sql on file; throws with SQLite's message when it fails.
inline void ExecOnStoreFile(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file.string());
  }
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string reason = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(sql + ": " + reason);
}

/// "<storage type>:<SQLite's hex() of the value>" of key in file ("blob:00FF", "integer:3335"
/// for 35), or "absent".
inline std::string StoredValueOf(const std::filesystem::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string result = "absent";
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT typeof(value) || ':' || hex(value) FROM kv WHERE key = ?1", -1, &statement,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

/// A connection of another program to a SQLite file of the data folder, open while it lives.
class OtherConnection {
 public:
  explicit OtherConnection(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~OtherConnection() { sqlite3_close(db_); }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;
  void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace deepdrill::test
