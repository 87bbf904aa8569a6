#pragma once
// The ranking server's storage: one SQLite file (WAL) holding accounts, sessions, private
// table rows, rankings and accepted replays, with everything a read needs kept in memory
// beside it (sessions, nicknames, each ranking as a RankIndex), rebuilt from the file at
// start. A write is one transaction of the file first and reaches memory only once it has
// committed, so a server killed at any moment leaves the file whole and the next start
// answers exactly what the file holds.
//
// Every request answers a platform::BackendResult with the status codes and JSON shapes of
// the embedded backend the game already reads. Safe to call from many threads: reads share
// the memory, writes take the file in turn, and the slow steps (hashing a password,
// replaying a run) hold no lock at all.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/BackendResult.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/PasswordHash.h"
#include "server/RankIndex.h"
#include "server/RankingStorage.h"

struct sqlite3;

namespace deepdrill::server {

class RankingStore final : public RankingStorage {
 public:
  /// How the store is set up.
  struct Options {
    /// The SQLite file (made with its folders, readable by its owner only).
    std::filesystem::path file;
    /// The rankings the server keeps, in the order the ranking list answers them.
    std::vector<platform::BackendRankingDefinition> rankings = {{"Best score", "Score", "val"}};
    /// How long a session lasts from its sign-in, milliseconds.
    std::int64_t sessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
    /// What hashing a password costs; accounts hashed at another cost rehash at login.
    platform::PasswordHash::Cost passwordCost = platform::PasswordHash::Interactive();
    /// The server's UTC clock, milliseconds since 1970; empty: the system clock.
    std::function<std::int64_t()> nowMs;
    /// Replays the run that a best-raising score report carries; empty: no run can be
    /// verified, so no score that raises a best is accepted.
    ReplayVerifier verifier;
  };

  /// Opens (or makes) the file and rebuilds the memory from it; std::runtime_error with the
  /// reason when the file cannot be opened or read.
  explicit RankingStore(Options options);
  ~RankingStore();
  RankingStore(const RankingStore&) = delete;
  RankingStore& operator=(const RankingStore&) = delete;

  // RankingStorage, answered from memory where a read can be.
  platform::BackendResult SignUp(const std::string& id, const std::string& password,
                                 const std::string& extra) override;
  platform::BackendResult Login(const std::string& id, const std::string& password) override;
  std::optional<std::int64_t> SessionAccount(std::string_view token) const override;
  platform::BackendResult UserInfo(std::int64_t account) const override;
  platform::BackendResult CheckNickname(std::int64_t account, std::string_view nickname) const override;
  platform::BackendResult CreateNickname(std::int64_t account, std::string_view nickname) override;
  platform::BackendResult Insert(std::int64_t account, std::string_view table, const nlohmann::json& values) override;
  platform::BackendResult Update(std::int64_t account, std::string_view table, std::string_view inDate,
                                 const nlohmann::json& values) override;
  platform::BackendResult MyRows(std::int64_t account, std::string_view table) override;
  platform::BackendResult ReportScore(std::int64_t account, std::string_view table, std::string_view column,
                                      std::int64_t value, std::string_view inDate, std::string_view replay) override;
  platform::BackendResult RankTables() const override;
  platform::BackendResult MyRank(std::int64_t account, std::string_view uuid, std::int64_t gap) const override;
  platform::BackendResult RankList(std::string_view uuid, std::int64_t limit, std::int64_t offset) const override;
  std::optional<std::string> Replay(std::string_view digest) override;
  std::vector<TopEntry> Top(std::int64_t count) const override;
  platform::BackendResult ServerTime() const override;

  /// Digest of a replay's bytes as the store keys it.
  static std::string ReplayDigest(std::string_view replay) { return Digest(replay); }

 private:
  struct Account {
    std::string inDate;
    std::string nickname;  // empty before one is set
  };
  struct Session {
    std::int64_t account = 0;
    std::int64_t expiresMs = 0;
  };
  struct Ranking {
    platform::BackendRankingDefinition definition;
    std::string uuid;
    RankIndex index;
    std::unordered_map<std::int64_t, std::string> replays;  // account -> digest of its best
  };

  std::int64_t NowMs() const;
  void OpenLocked();
  void LoadLocked();
  std::string NewInDateLocked(const char* table, std::int64_t nowMs);
  // Writes the account's one session into the open transaction; the answer carries it.
  platform::BackendResult IssueSessionLocked(std::int64_t account, int statusCode, const char* message,
                                             std::int64_t nowMs);
  // Makes the committed session of answer the account's one session in memory.
  void CommitSessionLocked(std::int64_t account, const platform::BackendResult& answer, std::int64_t nowMs);
  // The data of the account's own row inDate of table; nullopt when it has no such row.
  // The ranked columns of table with the account's bests there; dbMutex_ held.
  std::vector<RankedColumn> RankedLocked(std::int64_t account, std::string_view table) const;
  std::optional<nlohmann::json> OwnRowLocked(std::int64_t account, std::string_view table, std::string_view inDate);
  platform::BackendResult NicknameVerdictLocked(std::int64_t account, std::string_view nickname) const;
  // The rankings fed from table's column in which value raises the account's best.
  std::vector<std::size_t> RaisedLocked(std::int64_t account, std::string_view table, std::string_view column,
                                        std::int64_t value) const;
  platform::BackendResult EntriesLocked(const Ranking& ranking, std::int64_t fromRank, std::int64_t toRank) const;
  // The ranking of that uuid; the list itself never changes after start-up.
  const Ranking* FindRanking(std::string_view uuid) const;

  Options options_;

  // The file, written by one request at a time. Taken before stateMutex_ when both are.
  std::mutex dbMutex_;
  sqlite3* db_ = nullptr;
  std::int64_t nextReached_ = 1;

  // What reads are answered from; changed only after the file has committed.
  mutable std::shared_mutex stateMutex_;
  std::unordered_map<std::string, Session> sessions_;  // by token digest
  std::unordered_map<std::int64_t, std::string> sessionOf_;  // account -> its session's digest
  std::unordered_map<std::int64_t, Account> accounts_;
  std::unordered_map<std::string, std::int64_t> nicknames_;
  std::vector<Ranking> rankings_;
};

}  // namespace deepdrill::server
