#pragma once
// The backend service of this build, embedded in the game and kept in its own SQLite file
// (backend.db in the data folder). It keeps custom accounts (ids and extra fields as
// SHA-256 digests, passwords as Argon2id strings), sign-in sessions
// (random tokens, kept as digests), nicknames, private tables whose rows carry inDate
// identifiers, real-time rankings fed from a table column, and the server clock shifted by
// a fixed offset. Initialisation, account creation and login run on one worker thread in
// the order they were asked for; the other requests answer on the caller's thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/services/BackendClient.h"
#include "platform/services/PasswordHash.h"
#include "platform/services/SerialWorker.h"

struct sqlite3;

namespace deepdrill::platform {

/// One real-time ranking: its title and the table column that feeds it.
struct BackendRankingDefinition {
  std::string title;
  std::string table;
  std::string column;
};

/// BackendClient answered from a local SQLite file; one signed-in session per client.
class EmbeddedBackend final : public BackendClient {
 public:
  /// Name of the backend's file inside the data folder.
  static constexpr const char* kFileName = "backend.db";

  /// How the service is set up; every field has the game's value.
  struct Options {
    /// The database file; empty: a database in memory that dies with the client.
    std::filesystem::path file;
    /// Works on a copy of file in memory that reaches the file only through CommitToFile, so
    /// a run that fails leaves the file as it was.
    bool staged = false;
    /// Server clock minus device clock, seconds (the --server-offset option).
    double serverOffsetSec = 0.0;
    /// What hashing a password costs from now on (Argon2id); an account hashed at another
    /// cost, or with the earlier PBKDF2 digest, is rehashed at its next login.
    PasswordHash::Cost passwordCost = PasswordHash::Interactive();
    /// The rankings the service keeps, in the order GetRankTableList answers them.
    std::vector<BackendRankingDefinition> rankings = {{"Best score", "Score", "val"}};
    /// The UTC clock the server runs on before the offset; empty: the device's clock (the
    /// simulated one while that runs, which counts as UTC, else the system clock).
    std::function<DateTime()> utcNow;
  };

  /// A client on options; nothing is opened before Initialize.
  explicit EmbeddedBackend(Options options);
  /// Lets the worker finish what was asked of it, then closes the file.
  ~EmbeddedBackend() override;
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  /// Opens (creating folders, file and schema) on the worker; a file that cannot be opened
  /// leaves the client uninitialised, with the reason in InitializationError.
  void Initialize(std::function<void()> onInitialized) override;
  bool IsInitialized() const override { return initialized_.load(); }
  /// Why the last Initialize failed; empty after a success.
  std::string InitializationError() const;

  /// The requests of BackendClient, answered from the file with the codes documented there.
  void CustomSignUp(std::string id, std::string password, std::string extra, Completion done) override;
  void CustomLogin(std::string id, std::string password, std::string extra, Completion done) override;
  BackendResult SaveToken(const BackendResult& signInResult) override;

  BackendResult GetUserInfo() override;
  BackendResult CheckNicknameDuplication(std::string_view nickname) override;
  BackendResult CreateNickname(std::string_view nickname) override;

  BackendResult Insert(std::string_view table, const nlohmann::json& values) override;
  BackendResult Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) override;
  BackendResult GetMyData(std::string_view table) override;

  BackendResult UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                   std::string_view inDate) override;
  BackendResult GetRankTableList() override;
  BackendResult GetMyRank(std::string_view uuid, int gap) override;
  BackendResult GetRankList(std::string_view uuid, int limit, int offset) override;

  BackendResult GetServerTime() override;

  /// Staged client: replaces the file's content with the copy in memory in one transaction
  /// (creating the file, readable by its owner only, as needed); true when done, or when
  /// there is nothing to write (not staged, never opened). False with *error set otherwise.
  /// Call once the worker is idle.
  bool CommitToFile(std::string* error);

  /// Blocks until every asynchronous request asked so far (and any its handler asked in
  /// turn) has completed and its handler returned. Shutdown and tests use it.
  void WaitIdle();

  /// The server's UTC clock now, offset included. It reads the device clock, which may read
  /// the engine: callers on the worker use a moment read when their request was asked for.
  DateTime ServerUtcNow() const;

 private:
  // Worker
  void Post(std::function<void()> task);

  // Requests, with dbMutex_ held
  void OpenLocked();
  BackendResult SignUpLocked(const std::string& id, const std::string& password, const std::string& extra,
                             DateTime now);
  BackendResult LoginLocked(const std::string& id, const std::string& password, DateTime now);
  BackendResult IssueSessionLocked(std::int64_t account, int statusCode, const char* message, DateTime now);
  std::optional<std::int64_t> SessionAccountLocked();
  BackendResult NicknameVerdictLocked(std::string_view nickname, std::int64_t account);
  std::string NewInDateLocked(const char* table, const char* column, DateTime now);
  BackendResult RankEntriesLocked(const std::string& uuid, std::int64_t fromRank, std::int64_t toRank);

  Options options_;

  mutable std::mutex dbMutex_;
  sqlite3* db_ = nullptr;
  std::atomic<bool> initialized_{false};
  std::string initializationError_;
  std::string sessionToken_;  // the saved session; never logged

  SerialWorker worker_;
};

}  // namespace deepdrill::platform
