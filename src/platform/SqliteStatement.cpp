/*
 * Wraps one compiled SQLite statement: the constructor prepares it, the binds fill its parameters,
 * Step or Run executes it, and the column readers look at the row Step last stopped on. Failing
 * result codes become exceptions carrying the connection's latest error text, so the connection
 * must outlive the object. Parameters count from 1, columns from 0.
 */
#include "platform/SqliteStatement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace deepdrill::platform {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
  // A throw here skips the destructor, yet nothing leaks: SQLite leaves the handle null when
  // preparing fails.
  if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the view may end before Step.
  Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  Check(sqlite3_bind_int64(statement_, index, value));
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::string_view bytes) {
  Check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw std::runtime_error(sqlite3_errmsg(db_));
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The length is asked for after the text, because fetching text may convert the column and
  // change its byte count. NULL reads as an empty string; IsNull tells them apart.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::string SqliteStatement::Blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

void SqliteStatement::Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return;
  // Copied before the message buffer is freed.
  const std::string reason = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  throw std::runtime_error(reason);
}

void SqliteStatement::Check(int rc) const {
  if (rc != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
}

}  // namespace deepdrill::platform
