#pragma once
// What one backend request answered: a status code in the HTTP manner (2xx a success), a
// message, the returned JSON and, for an insert, the new row's inDate. A sign-in result
// also carries the session token, which appears in neither the JSON nor the text form, so
// logging a result can never leak it.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace deepdrill::platform {

/// One answer of a BackendClient; an empty result (default-made or cleared) is no answer.
class BackendResult {
 public:
  /// An empty result: not a success, no status code.
  BackendResult() = default;
  /// An answer with status code, message and returned JSON (an object unless given).
  BackendResult(int statusCode, std::string message, nlohmann::json returnValue = nlohmann::json::object());

  /// True for a status code from 200 to 299.
  bool IsSuccess() const { return statusCode_ >= 200 && statusCode_ <= 299; }
  /// The status code as text ("200", "409"); empty for an empty result.
  std::string GetStatusCode() const;
  /// The status code as a number; 0 for an empty result.
  int StatusCode() const { return statusCode_; }
  /// The message that came with the status code.
  const std::string& GetMessage() const { return message_; }
  /// The returned JSON (an empty object for an empty result).
  const nlohmann::json& GetReturnValuetoJSON() const { return returnValue_; }
  /// The "inDate" the returned JSON names at its top level (an insert's new row); else empty.
  std::string GetInDate() const;
  /// A text form for logs: status code, message and the returned JSON.
  std::string ToString() const;
  /// True for a default-made or cleared result.
  bool IsEmpty() const { return statusCode_ == 0; }
  /// Makes this an empty result again, forgetting any session token.
  void Clear();

  /// The session token of a sign-in answer, for the client that issued it; empty otherwise.
  const std::string& SessionToken() const { return sessionToken_; }
  /// Attaches a session token (the issuing client only).
  void SetSessionToken(std::string token) { sessionToken_ = std::move(token); }

 private:
  int statusCode_ = 0;
  std::string message_;
  nlohmann::json returnValue_ = nlohmann::json::object();
  std::string sessionToken_;
};

}  // namespace deepdrill::platform
