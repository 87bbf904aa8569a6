#pragma once
// Ints and strings by key on a SQLite database. Each write is one statement in its own
// transaction, synchronous, on a WAL journal: a crash never leaves half a value. A staged
// store works on a copy in memory and reaches its file only when committed, so a scripted
// run that fails leaves the player's store as it was.

#include <filesystem>
#include <memory>
#include <mutex>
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
  /// How key's value is stored. Other: a value no setter writes (a real number, a blob, a
  /// null), put there by another program; GetInt and GetString read it as absent.
  enum class ValueKind { Absent, Int, String, Other };
  ValueKind KindOf(std::string_view key) const;
  /// Copies key's value as it is stored, whatever its kind, under copyKey (replacing any
  /// value there); false when key is absent or the write fails (which logs an error).
  bool CopyValue(std::string_view key, std::string_view copyKey);
  /// Stores value under key, replacing any previous value; a failed write logs an error.
  void SetInt(std::string_view key, int value);
  /// Stores value under key, replacing any previous value; a failed write logs an error.
  void SetString(std::string_view key, std::string_view value);
  /// Removes key; nothing happens when it is absent.
  void DeleteKey(std::string_view key);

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

  /// The store that game code uses, set by start-up; an in-memory store made on first use
  /// when none was set.
  static KeyValueStore& Active();
  /// Makes store the active one (not owned; it must outlive its use); nullptr: back to the fallback.
  static void SetActive(KeyValueStore* store);

 private:
  enum StatementId { kSelect, kUpsert, kDelete, kSelectAll, kCopy, kStatementCount };

  KeyValueStore(sqlite3* db, std::filesystem::path file, bool staged = false);
  static std::unique_ptr<KeyValueStore> Open(const std::string& name, const std::filesystem::path& file);
  sqlite3_stmt* Statement(StatementId id) const;
  bool ReadValue(std::string_view key, int* intValue, std::string* textValue, bool* isInt) const;
  template <class BindValue>
  void Write(std::string_view key, BindValue bindValue);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool staged_ = false;
  mutable sqlite3_stmt* statements_[kStatementCount] = {};
  mutable std::mutex mutex_;
};

}  // namespace deepdrill::platform
