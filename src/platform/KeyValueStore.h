#pragma once
// Ints and strings by key on a SQLite database. Each write is one transaction, synchronous,
// on a WAL journal: a crash never leaves half a value. A write that fails (a full disk, a
// damaged file, another process holding the lock) never waits long and is never dropped:
// the value is kept, reads see it, and it goes with the next write or retry. A staged
// store works on a copy in memory and reaches its file only when committed, so a scripted
// run that fails leaves the player's store as it was.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace deepdrill::platform {

/// A key holds one value, an int or a string; reading it as the other type gives the default.
class KeyValueStore {
 public:
  /// Opens (creating folders and file as needed) the store in file; throws
  /// std::runtime_error naming the file and the reason when it cannot.
  static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& file);
  /// A fresh store that lives in memory and dies with the object.
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  /// A store in memory holding a copy of file (empty when the file does not exist yet);
  /// the file is only read, never created or changed until CommitToFile. Throws
  /// std::runtime_error naming the file and the reason when it cannot be read.
  static std::unique_ptr<KeyValueStore> OpenFileStaged(const std::filesystem::path& file);

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();

  /// The int under key, or defaultValue when absent or a string.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The string under key, or defaultValue when absent or an int.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// True when key holds a value of either type.
  bool HasKey(std::string_view key) const;
  /// How key's value is stored (what was written and is not saved yet counts as stored).
  /// Other: a value no setter writes (a real number, a blob, a null), put there by another
  /// program; GetInt and GetString read it as absent.
  enum class ValueKind { Absent, Int, String, Other };
  ValueKind KindOf(std::string_view key) const;
  /// Copies key's value as it is stored, whatever its kind, under copyKey (replacing any
  /// value there); false when key is absent or the write fails, which is kept and reported
  /// like SetInt's.
  bool CopyValue(std::string_view key, std::string_view copyKey);
  /// Stores value under key, replacing any previous value. True once it is in the database;
  /// false when the write failed: it is then reported, kept as unsaved and read back as written.
  bool SetInt(std::string_view key, int value);
  /// Stores value under key like SetInt.
  bool SetString(std::string_view key, std::string_view value);
  /// Removes key (nothing happens when it is absent); a failure is kept and reported like SetInt's.
  bool DeleteKey(std::string_view key);

  /// True while some write has not reached the database.
  bool HasUnsavedWrites() const;
  /// Writes every unsaved value again in one transaction, waiting at most lockWait for another
  /// process's lock; true when nothing is left unsaved. A failed retry is not reported again.
  bool RetryUnsavedWrites(std::chrono::milliseconds lockWait = kWriteLockWait);
  /// Why the last write failed; empty once nothing is unsaved.
  std::string LastWriteError() const;

  /// Receives one line for each write that fails; called on the writing thread, with the
  /// store's lock held (it must not use the store).
  using FailureReporter = std::function<void(std::string_view line)>;
  /// Where failed writes are reported from now on; nullptr: the log's error lines (the default).
  void SetFailureReporter(FailureReporter reporter);

  /// Longest a write or a retry waits for a lock held by another process: well inside a
  /// frame, so a locked file costs the game a retry, never a stall. While something is
  /// unsaved, a write does not wait at all.
  static constexpr std::chrono::milliseconds kWriteLockWait{4};

  /// Every key with its value (ints as JSON numbers, strings as JSON strings), sorted by key.
  nlohmann::ordered_json ToJson() const;
  /// ToJson as compact text; bytes that are not UTF-8 become U+FFFD.
  std::string DumpJson() const;
  /// The database file (for a staged store the one it commits to), empty for an in-memory store.
  const std::filesystem::path& File() const { return file_; }
  /// True for a store made by OpenFileStaged.
  bool IsStaged() const { return staged_; }
  /// Staged store: replaces the file's content with the memory copy in one transaction
  /// (creating folders and file as needed); the store stays staged and usable. False with
  /// *error set when it cannot (the file then holds its old content). Any other store:
  /// nothing to do, true.
  bool CommitToFile(std::string* error = nullptr);

  /// The store that game code uses, set by start-up. When none was set, an in-memory store
  /// of the running engine's, made on first use and gone with it (main thread), or with no
  /// engine running one of the process's.
  static KeyValueStore& Active();
  /// The store set by SetActive, or nullptr while the fallback serves.
  static KeyValueStore* ActiveOrNull();
  /// Makes store the active one (not owned; it must outlive its use); nullptr: back to the fallback.
  static void SetActive(KeyValueStore* store);

 private:
  enum StatementId { kSelect, kUpsert, kDelete, kSelectAll, kStatementCount };

  // A value as SQLite keeps it: an int or a text as the setters write, or whatever another
  // program put there (a copy keeps it as it was).
  struct Value {
    int type = 0;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t integer = 0;
    double real = 0.0;
    std::string bytes;  // text or blob
  };
  // Writes not yet in the database: the value, or nullopt for a removal.
  using Unsaved = std::map<std::string, std::optional<Value>, std::less<>>;

  KeyValueStore(sqlite3* db, std::filesystem::path file, bool staged = false);
  static std::unique_ptr<KeyValueStore> Open(const std::string& name, const std::filesystem::path& file);
  sqlite3_stmt* Statement(StatementId id, std::string* error) const;
  bool ReadStoredLocked(std::string_view key, std::optional<Value>* value, std::string* error) const;
  bool ReadValue(std::string_view key, int* intValue, std::string* textValue, bool* isInt) const;
  bool Write(std::string_view key, std::optional<Value> value);
  bool FlushLocked(std::chrono::milliseconds lockWait, std::string* error);
  bool WriteOneLocked(const std::string& key, const std::optional<Value>& value, std::string* error);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool staged_ = false;
  mutable sqlite3_stmt* statements_[kStatementCount] = {};
  Unsaved unsaved_;
  std::string lastWriteError_;
  FailureReporter reporter_;
  mutable std::mutex mutex_;
};

}  // namespace deepdrill::platform
