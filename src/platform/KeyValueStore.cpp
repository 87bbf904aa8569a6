// KeyValueStore on SQLite.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Opening, staging and committing
//   [SECTION] Reads and writes
//   [SECTION] Listing and the active store

#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SqliteFile.h"

namespace deepdrill::platform {

// [SECTION] Helpers

namespace {

// Reads wait this long for another process holding the file (an inspector); with the WAL
// journal a reader is only ever held up by a checkpoint or a recovery. Writes wait far less
// (kWriteLockWait) and keep what they could not write.
constexpr int kBusyTimeoutMs = 5000;

// The value column has no declared type, so SQLite keeps each value as given: INTEGER for
// ints and TEXT for strings, which is how a key remembers its type.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

constexpr const char* kStatementSql[] = {
    "SELECT value FROM kv WHERE key = ?1",
    "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    "DELETE FROM kv WHERE key = ?1",
    "SELECT key, value FROM kv ORDER BY key",
};

std::mutex& ActiveMutex() {
  static std::mutex mutex;
  return mutex;
}
KeyValueStore* gActive = nullptr;

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  *error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement on every exit path, so a later call finds it ready.
struct StatementUse {
  sqlite3_stmt* statement;
  ~StatementUse() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// A connection to name, or a throw naming where and why.
sqlite3* OpenConnection(const std::string& name, int flags, const std::string& where) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw std::runtime_error("KeyValueStore: cannot open " + where + ": " + reason);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

std::string StoreLabel(const std::filesystem::path& file) { return "store \"" + file.string() + "\""; }

// True when file holds a database, or its log does: an empty file is what a store whose
// first write never happened leaves, but a store in its first minutes may still keep all it
// holds in the log beside an empty file.
bool HoldsDatabase(const std::filesystem::path& file) {
  for (const std::filesystem::path& part : {file, std::filesystem::path(file.string() + "-wal")}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(part, ec);
    if (!ec && size > 0) return true;
  }
  return false;
}

void CreateParentFolders(const std::filesystem::path& file) {
  if (!file.has_parent_path()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    throw std::runtime_error("KeyValueStore: cannot create folder \"" + file.parent_path().string() +
                             "\": " + ec.message());
  }
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

}  // namespace

// [SECTION] Opening, staging and committing

KeyValueStore::KeyValueStore(sqlite3* db, std::filesystem::path file, bool staged)
    : db_(db), file_(std::move(file)), staged_(staged) {}

KeyValueStore::~KeyValueStore() {
  {
    std::lock_guard lock(ActiveMutex());
    if (gActive == this) gActive = nullptr;
  }
  for (sqlite3_stmt*& statement : statements_) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  sqlite3_close(db_);
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& name, const std::filesystem::path& file) {
  const std::string where = file.empty() ? "in-memory store" : StoreLabel(file);
  sqlite3* db = OpenConnection(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, where);
  std::string error;
  // WAL with full sync: every committed write survives a crash or power loss, and readers
  // never see half of one.
  const bool ready = Exec(db, "PRAGMA journal_mode=WAL", &error) && Exec(db, "PRAGMA synchronous=FULL", &error) &&
                     Exec(db, kSchema, &error);
  if (!ready) {
    sqlite3_close(db);
    throw std::runtime_error("KeyValueStore: cannot open " + where + ": " + error);
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(db, file));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::filesystem::path& file) {
  if (file.empty()) throw std::runtime_error("KeyValueStore: cannot open a store without a file name");
  CreateParentFolders(file);
  if (!HoldsDatabase(file)) {
    // A first store: its empty table is made in memory and written whole in one sync, not
    // journalled into the file step by step.
    const std::unique_ptr<KeyValueStore> fresh = OpenInMemory();
    std::string error;
    if (!SqliteFile::WriteNewFile(fresh->db_, file, &error)) {
      throw std::runtime_error("KeyValueStore: cannot create " + StoreLabel(file) + ": " + error);
    }
  }
  CreateOwnerOnlyFile(file);
  return Open(file.string(), file);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() { return Open(":memory:", {}); }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFileStaged(const std::filesystem::path& file) {
  if (file.empty()) throw std::runtime_error("KeyValueStore: cannot open a store without a file name");
  const std::string where = StoreLabel(file);
  sqlite3* memory = OpenConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, where);
  std::string error;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    // Read-only, so the run cannot touch the file even by accident.
    sqlite3* source = SqliteFile::OpenReadOnly(file, &error);
    if (source == nullptr) {
      sqlite3_close(memory);
      throw std::runtime_error("KeyValueStore: cannot open " + where + ": " + error);
    }
    const bool copied = SqliteFile::CopyDatabase(source, memory, &error);
    sqlite3_close(source);
    if (!copied) {
      sqlite3_close(memory);
      throw std::runtime_error("KeyValueStore: cannot read " + where + ": " + error);
    }
  }
  if (!Exec(memory, kSchema, &error)) {
    sqlite3_close(memory);
    throw std::runtime_error("KeyValueStore: cannot open " + where + ": " + error);
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(memory, file, true));
}

bool KeyValueStore::CommitToFile(std::string* error) {
  if (!staged_) return true;
  std::string reason;
  sqlite3* destination = nullptr;
  try {
    CreateParentFolders(file_);
    if (!HoldsDatabase(file_)) {
      // A first store: made whole beside its name and moved there, one sync instead of a
      // journal's and a log's.
      std::lock_guard lock(mutex_);
      if (SqliteFile::WriteNewFile(db_, file_, &reason)) return true;
      if (error) *error = "KeyValueStore: cannot write " + StoreLabel(file_) + ": " + reason;
      return false;
    }
    CreateOwnerOnlyFile(file_);
    destination = OpenConnection(file_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 StoreLabel(file_));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  // The file keeps the journal every other opening of it uses; the copy is one write
  // transaction, so a crash leaves the old content or the new.
  bool done = Exec(destination, "PRAGMA journal_mode=WAL", &reason) &&
              Exec(destination, "PRAGMA synchronous=FULL", &reason);
  if (done) {
    std::lock_guard lock(mutex_);
    done = SqliteFile::CopyDatabase(db_, destination, &reason);
  }
  sqlite3_close(destination);
  if (!done && error) *error = "KeyValueStore: cannot write " + StoreLabel(file_) + ": " + reason;
  return done;
}

// [SECTION] Reads and writes

sqlite3_stmt* KeyValueStore::Statement(StatementId id, std::string* error) const {
  sqlite3_stmt*& statement = statements_[id];
  if (statement == nullptr &&
      sqlite3_prepare_v3(db_, kStatementSql[id], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    // A kv table of another shape, or a damaged schema: nothing of the store can be used.
    *error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_);
    statement = nullptr;
  }
  return statement;
}

bool KeyValueStore::ReadStoredLocked(std::string_view key, std::optional<Value>* value, std::string* error) const {
  // What could not be written yet is what the game last wrote.
  if (const auto unsaved = unsaved_.find(key); unsaved != unsaved_.end()) {
    *value = unsaved->second;
    return true;
  }
  sqlite3_stmt* statement = Statement(kSelect, error);
  if (statement == nullptr) return false;
  StatementUse use{statement};
  BindKey(statement, key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    value->reset();
    return true;
  }
  if (rc != SQLITE_ROW) {
    *error = sqlite3_errmsg(db_);
    return false;
  }
  Value stored;
  stored.type = sqlite3_column_type(statement, 0);
  if (stored.type == SQLITE_INTEGER) stored.integer = sqlite3_column_int64(statement, 0);
  if (stored.type == SQLITE_FLOAT) stored.real = sqlite3_column_double(statement, 0);
  if (stored.type == SQLITE_TEXT) stored.bytes = ColumnText(statement, 0);
  if (stored.type == SQLITE_BLOB) {
    const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    stored.bytes.assign(blob ? blob : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  *value = std::move(stored);
  return true;
}

bool KeyValueStore::ReadValue(std::string_view key, int* intValue, std::string* textValue, bool* isInt) const {
  std::lock_guard lock(mutex_);
  std::optional<Value> value;
  std::string error;
  if (!ReadStoredLocked(key, &value, &error)) {
    Log::Error("KeyValueStore: cannot read \"" + std::string(key) + "\": " + error);
    return false;
  }
  if (!value) return false;
  *isInt = value->type == SQLITE_INTEGER;
  // As SQLite reads a 64-bit integer as an int: its low 32 bits.
  if (*isInt && intValue) *intValue = static_cast<int>(value->integer);
  if (value->type == SQLITE_TEXT && textValue) *textValue = value->bytes;
  // A value of any other type (someone edited the file by hand) reads as neither.
  return value->type == SQLITE_INTEGER || value->type == SQLITE_TEXT;
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  int value = 0;
  bool isInt = false;
  return ReadValue(key, &value, nullptr, &isInt) && isInt ? value : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string value;
  bool isInt = false;
  return ReadValue(key, nullptr, &value, &isInt) && !isInt ? value : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
  bool isInt = false;
  return ReadValue(key, nullptr, nullptr, &isInt);
}

KeyValueStore::ValueKind KeyValueStore::KindOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  std::optional<Value> value;
  std::string error;
  if (!ReadStoredLocked(key, &value, &error)) {
    Log::Error("KeyValueStore: cannot read \"" + std::string(key) + "\": " + error);
    return ValueKind::Absent;
  }
  if (!value) return ValueKind::Absent;
  switch (value->type) {
    case SQLITE_INTEGER: return ValueKind::Int;
    case SQLITE_TEXT: return ValueKind::String;
    default: return ValueKind::Other;
  }
}

bool KeyValueStore::CopyValue(std::string_view key, std::string_view copyKey) {
  std::optional<Value> value;
  {
    std::lock_guard lock(mutex_);
    std::string error;
    // Read into memory, whatever its type, so the copy is kept like any write when the file
    // refuses it, and is taken before a later write of key replaces the original.
    if (!ReadStoredLocked(key, &value, &error)) {
      Log::Error("KeyValueStore: cannot copy \"" + std::string(key) + "\": " + error);
      return false;
    }
  }
  return value && Write(copyKey, std::move(value));
}

bool KeyValueStore::WriteOneLocked(const std::string& key, const std::optional<Value>& value, std::string* error) {
  sqlite3_stmt* statement = Statement(value ? kUpsert : kDelete, error);
  if (statement == nullptr) return false;
  StatementUse use{statement};
  BindKey(statement, key);
  if (value) {
    switch (value->type) {
      case SQLITE_INTEGER: sqlite3_bind_int64(statement, 2, value->integer); break;
      case SQLITE_FLOAT: sqlite3_bind_double(statement, 2, value->real); break;
      case SQLITE_TEXT:
        sqlite3_bind_text(statement, 2, value->bytes.data(), static_cast<int>(value->bytes.size()), SQLITE_TRANSIENT);
        break;
      case SQLITE_BLOB:
        sqlite3_bind_blob(statement, 2, value->bytes.data(), static_cast<int>(value->bytes.size()), SQLITE_TRANSIENT);
        break;
      default: sqlite3_bind_null(statement, 2); break;
    }
  }
  if (sqlite3_step(statement) == SQLITE_DONE) return true;
  *error = sqlite3_errmsg(db_);
  return false;
}

bool KeyValueStore::FlushLocked(std::chrono::milliseconds lockWait, std::string* error) {
  if (unsaved_.empty()) return true;
  // Everything unsaved goes in one transaction: the old values or all the new ones. The
  // write lock is taken up front, so another process's lock fails fast here and not
  // halfway through.
  sqlite3_busy_timeout(db_, static_cast<int>(lockWait.count()));
  bool done = Exec(db_, "BEGIN IMMEDIATE", error);
  if (done) {
    for (const auto& [key, value] : unsaved_) {
      done = WriteOneLocked(key, value, error);
      if (!done) break;
    }
    done = done && Exec(db_, "COMMIT", error);
    // A failed COMMIT may leave the transaction open; a rollback after an automatic one
    // only says there is none.
    if (!done && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (done) {
    unsaved_.clear();
    lastWriteError_.clear();
  } else {
    lastWriteError_ = *error;
  }
  return done;
}

bool KeyValueStore::Write(std::string_view key, std::optional<Value> value) {
  std::lock_guard lock(mutex_);
  // Once a write has been refused, the ones after it try without waiting: a frame that saves
  // several values while another process holds the file pays one wait, not one per value.
  // The retry waits again.
  const std::chrono::milliseconds lockWait = unsaved_.empty() ? kWriteLockWait : std::chrono::milliseconds{0};
  // The newest value of a key replaces an unsaved older one: only the latest is worth writing.
  unsaved_.insert_or_assign(std::string(key), std::move(value));
  std::string error;
  if (FlushLocked(lockWait, &error)) return true;
  const std::string line = "KeyValueStore: cannot write \"" + std::string(key) + "\"" +
                           (file_.empty() ? std::string() : " to " + StoreLabel(file_)) + ": " + error +
                           " (kept, written again later)";
  if (reporter_) {
    reporter_(line);
  } else {
    Log::Error(line);
  }
  return false;
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  Value stored;
  stored.type = SQLITE_INTEGER;
  stored.integer = value;
  return Write(key, std::move(stored));
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Value stored;
  stored.type = SQLITE_TEXT;
  stored.bytes = std::string(value);
  return Write(key, std::move(stored));
}

bool KeyValueStore::DeleteKey(std::string_view key) { return Write(key, std::nullopt); }

bool KeyValueStore::HasUnsavedWrites() const {
  std::lock_guard lock(mutex_);
  return !unsaved_.empty();
}

bool KeyValueStore::RetryUnsavedWrites(std::chrono::milliseconds lockWait) {
  std::lock_guard lock(mutex_);
  std::string error;
  return FlushLocked(lockWait, &error);
}

std::string KeyValueStore::LastWriteError() const {
  std::lock_guard lock(mutex_);
  return lastWriteError_;
}

void KeyValueStore::SetFailureReporter(FailureReporter reporter) {
  std::lock_guard lock(mutex_);
  reporter_ = std::move(reporter);
}

// [SECTION] Listing and the active store

nlohmann::ordered_json KeyValueStore::ToJson() const {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  std::lock_guard lock(mutex_);
  std::string error;
  sqlite3_stmt* statement = Statement(kSelectAll, &error);
  if (statement == nullptr) {
    Log::Error("KeyValueStore: cannot list keys: " + error);
  } else {
    StatementUse use{statement};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const std::string key = ColumnText(statement, 0);
      if (unsaved_.contains(key)) continue;
      switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER: all[key] = sqlite3_column_int(statement, 1); break;
        case SQLITE_TEXT: all[key] = ColumnText(statement, 1); break;
        default: break;
      }
    }
    if (rc != SQLITE_DONE) Log::Error(std::string("KeyValueStore: cannot list keys: ") + sqlite3_errmsg(db_));
  }
  if (unsaved_.empty()) return all;
  // Unsaved values are listed as the game sees them, in the same key order.
  std::map<std::string, nlohmann::ordered_json> merged;
  for (auto& [key, value] : all.items()) merged.emplace(key, value);
  for (const auto& [key, value] : unsaved_) {
    if (value && value->type == SQLITE_INTEGER) {
      merged.insert_or_assign(key, static_cast<int>(value->integer));
    } else if (value && value->type == SQLITE_TEXT) {
      merged.insert_or_assign(key, value->bytes);
    } else {
      // Removed, or of a type the listing leaves out as it does on file.
      merged.erase(key);
    }
  }
  nlohmann::ordered_json listed = nlohmann::ordered_json::object();
  for (auto& [key, value] : merged) listed[key] = std::move(value);
  return listed;
}

std::string KeyValueStore::DumpJson() const {
  return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

namespace {

struct FallbackStore {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
};

}  // namespace

KeyValueStore& KeyValueStore::Active() {
  {
    std::lock_guard lock(ActiveMutex());
    if (gActive) return *gActive;
  }
  // With none set, each engine keeps its own in memory, so no run reads what another left.
  if (Engine* engine = Engine::CurrentOrNull()) return *engine->FacadeState<FallbackStore>().store;
  static std::unique_ptr<KeyValueStore> withoutEngine = OpenInMemory();
  return *withoutEngine;
}

KeyValueStore* KeyValueStore::ActiveOrNull() {
  std::lock_guard lock(ActiveMutex());
  return gActive;
}

void KeyValueStore::SetActive(KeyValueStore* store) {
  std::lock_guard lock(ActiveMutex());
  gActive = store;
}

}  // namespace deepdrill::platform
