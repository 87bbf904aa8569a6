#pragma once
// The one interface through which the game talks to its online backend: EmbeddedBackend
// (its own SQLite file) by default, HttpBackend (a ranking server) with --server.
// Initialisation, account creation and login complete asynchronously and call their
// handlers on the client's worker thread; every other request is synchronous.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/BackendResult.h"

namespace deepdrill::platform {

/// Client of the backend service: accounts, nickname, private tables, rankings, time.
/// Row values are answered wrapped as {"S": text} or {"N": number as text}.
class BackendClient {
 public:
  /// Receives the answer of an asynchronous request, on the client's worker thread.
  using Completion = std::function<void(BackendResult)>;

  virtual ~BackendClient() = default;

  // Start-up and sign-in ------------------------------------------------------------

  /// Starts the client; onInitialized runs on the worker thread once it is ready or has
  /// failed (IsInitialized tells which). Starting a started client answers again.
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  /// True once Initialize succeeded.
  virtual bool IsInitialized() const = 0;
  /// True when the requests travel to another machine and may take long: a caller on a
  /// frame's thread makes them from a thread of its own. False for a client that answers
  /// from the device at once.
  virtual bool IsRemote() const { return false; }
  /// Creates an account (201) and signs it in; "409" when the id exists already.
  virtual void CustomSignUp(std::string id, std::string password, std::string extra, Completion done) = 0;
  /// Signs an existing account in (200); 401 for an unknown id or a wrong password.
  virtual void CustomLogin(std::string id, std::string password, std::string extra, Completion done) = 0;
  /// Makes the session of a successful sign-in result the client's own (200); 400 when
  /// the result carries none, 401 when its session has ended.
  virtual BackendResult SaveToken(const BackendResult& signInResult) = 0;

  // The signed-in player (401 without a session) ----------------------------------------

  /// {"row": {"inDate", "nickname" (absent before one is set)}}.
  virtual BackendResult GetUserInfo() = 0;
  /// 204 when nickname is free, 409 when another player holds it, 400 when it is not a
  /// valid name (empty, over 20 characters, blanks at either end, control characters).
  virtual BackendResult CheckNicknameDuplication(std::string_view nickname) = 0;
  /// Sets or replaces the player's nickname (204); 409 and 400 as the check.
  virtual BackendResult CreateNickname(std::string_view nickname) = 0;

  /// Adds a private row of values (an object of numbers and texts) to table; 200 with the
  /// new row's {"inDate"}, 400 for values of another shape.
  virtual BackendResult Insert(std::string_view table, const nlohmann::json& values) = 0;
  /// Merges values into the player's row inDate of table (204); 404 for no such row.
  virtual BackendResult Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) = 0;
  /// The player's own rows of table, oldest first: {"rows": [{"inDate": {"S"}, column: ...}]}.
  virtual BackendResult GetMyData(std::string_view table) = 0;

  /// Writes value into column of the player's row inDate of table and into every ranking
  /// fed from that column (204); 404 when the row or such a ranking does not exist.
  virtual BackendResult UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                           std::string_view inDate) = 0;
  /// {"rows": [{"uuid", "title", "table", "column"}]}, in the rankings' configured order.
  virtual BackendResult GetRankTableList() = 0;
  /// The player's entry of ranking uuid with up to gap neighbours on either side:
  /// {"rows": [{"rank", "score", "nickname", "gamerInDate"}], "totalCount": n}; 404 when
  /// the player has no entry there or the ranking does not exist.
  virtual BackendResult GetMyRank(std::string_view uuid, int gap) = 0;
  /// Up to limit (1 to 100) entries of ranking uuid from offset on, best first, shaped as
  /// GetMyRank's answer; 404 for an unknown ranking, 400 for a bad limit or offset.
  virtual BackendResult GetRankList(std::string_view uuid, int limit, int offset) = 0;

  // Without a session -----------------------------------------------------------------

  /// {"utcTime": "YYYY-MM-DDTHH:MM:SS.fffZ"}, the server's clock.
  virtual BackendResult GetServerTime() = 0;

  /// The client the game uses, set by start-up; when none was set, an EmbeddedBackend in
  /// memory made on first use.
  static std::shared_ptr<BackendClient> Default();
  /// Makes client the one Default returns (nullptr: the next Default makes one in memory).
  static void SetDefault(std::shared_ptr<BackendClient> client);
};

}  // namespace deepdrill::platform
