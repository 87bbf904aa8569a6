#pragma once
// What the ranking server's requests need of its storage, in either mode: one SQLite file
// with the ranks in memory (RankingStore, one server process), or PostgreSQL with the ranks
// in Redis sorted sets (SharedRankingStore, several processes behind a load balancer). Both
// answer platform::BackendResults with the status codes and JSON shapes of the embedded
// backend, and both rank equal scores by who reached them first, every entry its own rank.
// The rules both keep are here too, so the two modes cannot drift apart.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/BackendResult.h"

namespace deepdrill::server {

/// What replaying a run showed: whether it replays, the score it ends on, and why not.
struct ReplayVerdict {
  bool replays = false;
  std::int64_t score = 0;
  std::string reason;
};

/// Replays the bytes of a run and tells its score; called with no lock held.
using ReplayVerifier = std::function<ReplayVerdict(std::string_view replay)>;

class RankingStorage {
 public:
  /// One line of the --top listing.
  struct TopEntry {
    std::int64_t rank = 0;
    std::string nickname;
    std::int64_t score = 0;
  };

  virtual ~RankingStorage() = default;

  // Accounts and sessions: a sign-in answer carries its token (BackendResult::SessionToken)
  // and, in its JSON, "expiresAt" (the session's end, UTC). A new sign-in ends the
  // account's earlier session.
  virtual platform::BackendResult SignUp(const std::string& id, const std::string& password,
                                         const std::string& extra) = 0;
  virtual platform::BackendResult Login(const std::string& id, const std::string& password) = 0;
  /// The account a live session token belongs to; nullopt for an unknown or ended one.
  virtual std::optional<std::int64_t> SessionAccount(std::string_view token) const = 0;

  // The signed-in account's own requests, shaped as the embedded backend's.
  virtual platform::BackendResult UserInfo(std::int64_t account) const = 0;
  virtual platform::BackendResult CheckNickname(std::int64_t account, std::string_view nickname) const = 0;
  virtual platform::BackendResult CreateNickname(std::int64_t account, std::string_view nickname) = 0;
  virtual platform::BackendResult Insert(std::int64_t account, std::string_view table,
                                         const nlohmann::json& values) = 0;
  virtual platform::BackendResult Update(std::int64_t account, std::string_view table, std::string_view inDate,
                                         const nlohmann::json& values) = 0;
  virtual platform::BackendResult MyRows(std::int64_t account, std::string_view table) = 0;
  /// Writes value into column of the account's row inDate and into every ranking fed from
  /// that column (204). A value that raises the account's best in one of them needs replay,
  /// the run that set it: 422 without one or for one that does not replay to value, 409 for
  /// a replay already accepted (for anyone). A value at or under the best changes no rank.
  virtual platform::BackendResult ReportScore(std::int64_t account, std::string_view table, std::string_view column,
                                              std::int64_t value, std::string_view inDate,
                                              std::string_view replay) = 0;

  // Rankings.
  virtual platform::BackendResult RankTables() const = 0;
  virtual platform::BackendResult MyRank(std::int64_t account, std::string_view uuid, std::int64_t gap) const = 0;
  virtual platform::BackendResult RankList(std::string_view uuid, std::int64_t limit, std::int64_t offset) const = 0;
  /// The bytes of the accepted replay with that digest (lower-case hexadecimal SHA-256,
  /// as ranking entries name it under "replay"); nullopt when none was accepted.
  virtual std::optional<std::string> Replay(std::string_view digest) = 0;
  /// The first ranking's best count entries.
  virtual std::vector<TopEntry> Top(std::int64_t count) const = 0;
  /// {"utcTime": "YYYY-MM-DDTHH:MM:SS.fffZ"}.
  virtual platform::BackendResult ServerTime() const = 0;

  /// Digest of a replay's bytes (and of ids and tokens) as the stores key them.
  static std::string Digest(std::string_view bytes);
  /// The data of a stored row (an empty object for anything that is not one).
  static nlohmann::json ParsedRow(const std::string& text);
  /// One entry of the ranking list as the game reads it.
  static nlohmann::json RankTableJson(const std::string& uuid, const std::string& title, const std::string& table,
                                      const std::string& column);

 protected:
  /// Longest custom id and password taken: longer ones are no device's, and hashing them
  /// is work the server does for nobody.
  static constexpr std::size_t kMaxCredentialBytes = 1024;
  /// Bytes of a session token and of a ranking's id.
  static constexpr int kTokenBytes = 32;
  static constexpr int kRankingIdBytes = 16;

  /// A moment as the stores write it (inDate, utcTime, expiresAt).
  static std::string TimeText(std::int64_t ms);
  /// The system's UTC clock, milliseconds since 1970.
  static std::int64_t SystemNowMs();
  /// The refusal of a sign-up's credentials, or nullopt when they may go on.
  static std::optional<platform::BackendResult> RefusedCredentials(const std::string& id, const std::string& password);
  /// The refusal of a nickname by its own rules (not whether it is taken), or nullopt.
  static std::optional<platform::BackendResult> RefusedNickname(std::string_view nickname);
  /// Whether the run replay sets value: nullopt when it does, else the refusal.
  static std::optional<platform::BackendResult> RefusedRun(const ReplayVerifier& verifier, std::string_view replay,
                                                           std::int64_t value);
  /// A column of a table that feeds a ranking, with the player's accepted best there
  /// (nullopt: none yet; the lowest when it feeds several).
  struct RankedColumn {
    std::string column;
    std::optional<std::int64_t> best;
  };
  /// column with the player's best in one more ranking it feeds, into ranked.
  static void AddRankedColumn(std::vector<RankedColumn>& ranked, const std::string& column,
                              std::optional<std::int64_t> best);
  /// values for a plain write of a row whose data was earlier (an empty object for a new
  /// row): a ranked column takes only a number at or under the player's accepted best, and
  /// none while he has none. Anything more keeps the row's earlier value (or stays out of
  /// it): a best comes into the row only by its score report, once its run replays, so a
  /// refused run leaves the row as it was, and a fresh player's row holds no score unproven.
  static nlohmann::json WithoutUnverifiedBests(nlohmann::json values, const nlohmann::json& earlier,
                                               const std::vector<RankedColumn>& ranked);
  /// One ranking entry as the game reads it.
  static nlohmann::json EntryJson(std::int64_t rank, std::int64_t score, const std::string& nickname,
                                  const std::string& inDate, const std::string& replay);
};

}  // namespace deepdrill::server
