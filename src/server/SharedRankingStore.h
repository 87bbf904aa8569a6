#pragma once
// The ranking server's storage for several server processes behind a load balancer:
// accounts, sessions, private rows, rankings and replays in PostgreSQL (libpqxx), the ranks
// in Redis sorted sets (hiredis), one per ranking. A write commits to PostgreSQL first and
// then moves the player's member of the sorted set; a ranking whose set is missing (a fresh
// Redis, a flushed one) is rebuilt from PostgreSQL when a server starts, and so is a best
// whose server died between its commit and Redis (a mark kept in PostgreSQL until Redis has it).
//
// Equal scores rank by who reached them first, as in the SQLite mode: a member is the
// reach sequence counted down, then the account and the digest of the best's replay, so
// Redis's own order among equal scores (by member) puts the earlier one first, and every
// entry has a rank of its own. A best moves into the set by one script that keeps the
// higher of the player's member there and the new one, and a name into Redis's copy only
// when it is no older than the one there, so servers that reach Redis out of their commits'
// order still leave one entry per player, the best, under his last name.
//
// A rank lookup is one Redis round trip and no PostgreSQL: a script answers the player's
// place, the total and the entries around it (or, for the player's own entry alone with its
// member known from an earlier lookup, three plain commands sent together), with each player's inDate and nickname from a
// copy Redis keeps beside the ranks (written after PostgreSQL commits; a player missing from
// it is read from PostgreSQL). A session token once found live in PostgreSQL is trusted by
// this process for sessionCheckMs before it asks again, so a sign-in on another server
// process ends an earlier session there within that time, and on this one at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/EmbeddedBackend.h"
#include "platform/services/PasswordHash.h"
#include "server/RankingStorage.h"

namespace deepdrill::server {

class SharedRankingStore final : public RankingStorage {
 public:
  struct Options {
    /// libpq connection text, e.g. "host=127.0.0.1 port=5432 dbname=deepdrill user=deepdrill".
    std::string postgres;
    /// Redis's address.
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    /// Connections kept to each, at most as many requests at once.
    int connections = 8;
    /// Redis connections the rank lookups take (beside the connections above), each kept by
    /// the threads that take it: as many as the threads that answer lookups gives each its
    /// own; fewer, and the threads on one send their lookups together.
    int lookupPipes = 4;
    /// As RankingStore's.
    std::vector<platform::BackendRankingDefinition> rankings = {{"Best score", "Score", "val"}};
    std::int64_t sessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;
    /// How long a session found live stays trusted without asking PostgreSQL again: the
    /// longest another server process may still take the token of a session a sign-in
    /// ended. 0 asks every time.
    std::int64_t sessionCheckMs = 1000;
    platform::PasswordHash::Cost passwordCost = platform::PasswordHash::Interactive();
    std::function<std::int64_t()> nowMs;
    ReplayVerifier verifier;
    /// Called on the request's thread after a best or a name commits to PostgreSQL and
    /// before Redis hears of it: the moment another server process may overtake this one,
    /// which the tests drive with it. Empty: nothing.
    std::function<void()> afterCommit;
  };

  /// Connects, makes the schema and the rankings as needed and rebuilds a missing sorted
  /// set; std::runtime_error with the reason when either service cannot be reached.
  explicit SharedRankingStore(Options options);
  ~SharedRankingStore() override;
  SharedRankingStore(const SharedRankingStore&) = delete;
  SharedRankingStore& operator=(const SharedRankingStore&) = delete;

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

 private:
  struct Ranking {
    platform::BackendRankingDefinition definition;
    std::string uuid;
  };
  struct Services;
  class SessionCache;
  class MemberCache;

  std::int64_t NowMs() const;
  static void MirrorPlayer(Services& services, std::int64_t account, const std::string& text, std::int64_t version);
  const Ranking* FindRanking(std::string_view uuid) const;
  // The ranked columns of table, each with the lowest of the player's bests bestOf tells
  // for the rankings it feeds (by uuid).
  std::vector<RankedColumn> RankedColumns(
      std::string_view table, const std::function<std::optional<std::int64_t>(const std::string& uuid)>& bestOf) const;
  // The entries from fromRank to toRank, or with account's own entry and gap on each side
  // of it when account is given (404 when it has none), in one Redis round trip.
  platform::BackendResult Window(const Ranking& ranking, std::optional<std::int64_t> account, std::int64_t gap,
                                 std::int64_t fromRank, std::int64_t toRank) const;

  Options options_;
  std::vector<Ranking> rankings_;  // fixed after start-up
  std::unique_ptr<Services> services_;
  std::unique_ptr<SessionCache> sessions_;
  std::unique_ptr<MemberCache> members_;
};

}  // namespace deepdrill::server
