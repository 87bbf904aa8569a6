#pragma once
// The ranking server's requests, apart from how they travel: a request (method, path,
// bearer token, body, the peer's address) becomes a response (status, JSON body), by way of
// the rate limits, the session check and the store. Every refusal writes one log line that
// names the status, the request's method and path, the address and why; no line ever holds
// a token, a password, a custom id (the device's identifier) or a body.
//
// Requests (JSON bodies; a session as "Authorization: Bearer TOKEN"):
//   POST /v1/signup              {"customId", "password", "extra"}  201 {"token", "expiresAt"}
//   POST /v1/login               {"customId", "password"}           200 {"token", "expiresAt"}
//   GET  /v1/time                                                   200 {"utcTime"}
//   GET  /v1/user                                                   200 {"row": {"inDate", "nickname"}}
//   POST /v1/nickname/check      {"nickname"}                       204, 409 taken, 400 not a name
//   PUT  /v1/nickname            {"nickname"}                       204, 409, 400
//   POST /v1/tables/T            {column: value, ...}               200 {"inDate"}
//   PUT  /v1/tables/T/INDATE     {column: value, ...}               204, 404 no such row of mine
//   GET  /v1/tables/T                                               200 {"rows": [...]}
//   POST /v1/rankings/score      {"table", "column", "value", "inDate", "replay" (base64)}  204
//   GET  /v1/rankings                                               200 {"rows": [{"uuid", ...}]}
//   GET  /v1/rankings/UUID/me?gap=N                                 200 {"rows", "totalCount"}
//   GET  /v1/rankings/UUID?limit=N&offset=M                         200 {"rows", "totalCount"}
//   GET  /v1/replays/DIGEST                                         200 the replay's bytes
// Answers other than 204 carry a JSON object with "message" beside what the store returned.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/RankingStorage.h"
#include "server/RateLimiter.h"

namespace deepdrill::server {

/// One request as the transport read it.
struct ServiceRequest {
  std::string method;  // "GET", "POST", "PUT", ...
  std::string target;  // path and query, as sent
  std::string bearer;  // the token after "Bearer ", empty without one
  std::string body;
  std::string address;  // the peer's address, for the rate limit and the log
};

/// What to send back.
struct ServiceResponse {
  int status = 200;
  std::string body;  // empty for 204
  std::string contentType = "application/json";
};

class RankingService {
 public:
  struct Options {
    /// Requests a second per address and per session (0: no limit).
    double ratePerAddress = 50;
    double ratePerSession = 20;
    /// The clock of the rate limits, milliseconds; empty: a steady clock.
    std::function<std::int64_t()> nowMs;
    /// Where the refusals' lines go; empty: the standard error, one line each. Not the
    /// game's log, which a replayed run switches off while it plays.
    std::function<void(std::string_view line)> log;
  };

  RankingService(RankingStorage& store, Options options);

  /// Answers request; never throws.
  ServiceResponse Handle(const ServiceRequest& request);
  /// True for the requests that take long (password hashing, replaying a run), which the
  /// transport runs away from the threads that read and write connections.
  static bool IsSlow(const ServiceRequest& request);
  /// A refusal the transport decided on itself (a body over the limit, a request it could
  /// not read): its response, and its one log line.
  ServiceResponse Refuse(int status, std::string_view message, const ServiceRequest& request);

 private:
  ServiceResponse Route(const ServiceRequest& request, std::string_view path, std::string_view query);
  std::int64_t NowMs() const;
  void LogLine(const std::string& line);

  RankingStorage& store_;
  Options options_;
  RateLimiter perAddress_;
  RateLimiter perSession_;
};

}  // namespace deepdrill::server
