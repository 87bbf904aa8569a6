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

#include "platform/Log.h"

namespace deepdrill::platform {

// [SECTION] Helpers

namespace {

// Lock waits of another process holding the file (a second game instance, an inspector).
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
    "INSERT INTO kv (key, value) SELECT ?2, value FROM kv WHERE key = ?1 "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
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

// Copies every page of from's main database over to's in one step; to's busy timeout covers
// a reader of the destination file in another process.
bool CopyDatabase(sqlite3* from, sqlite3* to, std::string* error) {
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

void CreateParentFolders(const std::filesystem::path& file) {
  if (!file.has_parent_path()) return;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) {
    throw std::runtime_error("KeyValueStore: cannot create folder \"" + file.parent_path().string() +
                             "\": " + ec.message());
  }
}

// A "file:" URI naming file read-only and unchanging; the characters a URI gives a meaning
// are escaped.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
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
    // Read-only, so the run cannot touch the file even by accident. Without a journal beside
    // it the file is the whole store and no one has it open: it is read as immutable, since a
    // read-only reader of a WAL file would otherwise leave an empty journal and its index behind.
    const bool journalBeside = std::filesystem::exists(file.string() + "-wal", ec);
    sqlite3* source = nullptr;
    try {
      source = journalBeside ? OpenConnection(file.string(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, where)
                             : OpenConnection(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX |
                                                                      SQLITE_OPEN_URI, where);
    } catch (...) {
      sqlite3_close(memory);
      throw;
    }
    const bool copied = CopyDatabase(source, memory, &error);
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
    done = CopyDatabase(db_, destination, &reason);
  }
  sqlite3_close(destination);
  if (!done && error) *error = "KeyValueStore: cannot write " + StoreLabel(file_) + ": " + reason;
  return done;
}

// [SECTION] Reads and writes

sqlite3_stmt* KeyValueStore::Statement(StatementId id) const {
  sqlite3_stmt*& statement = statements_[id];
  if (statement == nullptr &&
      sqlite3_prepare_v3(db_, kStatementSql[id], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    Log::Error(std::string("KeyValueStore: cannot prepare a statement: ") + sqlite3_errmsg(db_));
    statement = nullptr;
  }
  return statement;
}

bool KeyValueStore::ReadValue(std::string_view key, int* intValue, std::string* textValue, bool* isInt) const {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = Statement(kSelect);
  if (statement == nullptr) return false;
  StatementUse use{statement};
  BindKey(statement, key);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) {
    Log::Error("KeyValueStore: cannot read \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
    return false;
  }
  const int type = sqlite3_column_type(statement, 0);
  *isInt = type == SQLITE_INTEGER;
  if (*isInt && intValue) *intValue = sqlite3_column_int(statement, 0);
  if (type == SQLITE_TEXT && textValue) *textValue = ColumnText(statement, 0);
  // A value of any other type (someone edited the file by hand) reads as neither.
  return type == SQLITE_INTEGER || type == SQLITE_TEXT;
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
  sqlite3_stmt* statement = Statement(kSelect);
  if (statement == nullptr) return ValueKind::Absent;
  StatementUse use{statement};
  BindKey(statement, key);
  if (sqlite3_step(statement) != SQLITE_ROW) return ValueKind::Absent;
  switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER: return ValueKind::Int;
    case SQLITE_TEXT: return ValueKind::String;
    default: return ValueKind::Other;
  }
}

bool KeyValueStore::CopyValue(std::string_view key, std::string_view copyKey) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = Statement(kCopy);
  if (statement == nullptr) return false;
  StatementUse use{statement};
  BindKey(statement, key);
  sqlite3_bind_text(statement, 2, copyKey.data(), static_cast<int>(copyKey.size()), SQLITE_TRANSIENT);
  // Done in the database, so a blob or a real number keeps its bytes and its type.
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Log::Error("KeyValueStore: cannot copy \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
    return false;
  }
  return sqlite3_changes(db_) > 0;
}

template <class BindValue>
void KeyValueStore::Write(std::string_view key, BindValue bindValue) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = Statement(kUpsert);
  if (statement == nullptr) return;
  StatementUse use{statement};
  BindKey(statement, key);
  bindValue(statement);
  // One statement in autocommit mode is one transaction: the old value or the new, never half.
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Log::Error("KeyValueStore: cannot write \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
  }
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Write(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 2, value); });
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Write(key, [value](sqlite3_stmt* statement) {
    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

void KeyValueStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = Statement(kDelete);
  if (statement == nullptr) return;
  StatementUse use{statement};
  BindKey(statement, key);
  if (sqlite3_step(statement) != SQLITE_DONE) {
    Log::Error("KeyValueStore: cannot delete \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
  }
}

// [SECTION] Listing and the active store

nlohmann::ordered_json KeyValueStore::ToJson() const {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  std::lock_guard lock(mutex_);
  sqlite3_stmt* statement = Statement(kSelectAll);
  if (statement == nullptr) return all;
  StatementUse use{statement};
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const std::string key = ColumnText(statement, 0);
    switch (sqlite3_column_type(statement, 1)) {
      case SQLITE_INTEGER: all[key] = sqlite3_column_int(statement, 1); break;
      case SQLITE_TEXT: all[key] = ColumnText(statement, 1); break;
      default: break;
    }
  }
  if (rc != SQLITE_DONE) Log::Error(std::string("KeyValueStore: cannot list keys: ") + sqlite3_errmsg(db_));
  return all;
}

std::string KeyValueStore::DumpJson() const {
  return ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

KeyValueStore& KeyValueStore::Active() {
  std::lock_guard lock(ActiveMutex());
  if (gActive) return *gActive;
  static std::unique_ptr<KeyValueStore> fallback = OpenInMemory();
  return *fallback;
}

void KeyValueStore::SetActive(KeyValueStore* store) {
  std::lock_guard lock(ActiveMutex());
  gActive = store;
}

}  // namespace deepdrill::platform
