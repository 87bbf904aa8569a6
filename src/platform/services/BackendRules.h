#pragma once
// The rules every backend of the game holds to, the embedded one and the ranking server
// alike, so a name, a row or a time refused by one is refused by the other.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace deepdrill::platform {

/// Static checks and shapes shared by the backends.
class BackendRules {
 public:
  BackendRules() = delete;

  /// Longest table or column name, in bytes.
  static constexpr std::size_t kMaxNameBytes = 64;
  /// Longest nickname, in characters (code points).
  static constexpr int kMaxNicknameCharacters = 20;
  /// Most ranking entries one list request answers.
  static constexpr int kMaxRankListLimit = 100;
  /// How the backends write a moment (DateTime::ToString), always UTC.
  static constexpr const char* kTimeFormat = "yyyy-MM-ddTHH:mm:ss.fffZ";

  /// A table or column name: 1 to kMaxNameBytes bytes.
  static bool IsName(std::string_view name);
  /// A nickname: valid UTF-8 of 1 to kMaxNicknameCharacters characters, no blank at either
  /// end, no control, invisible or direction-changing character.
  static bool IsValidNickname(std::string_view nickname);
  /// Row values: an object of numbers and texts, none named like a row identifier.
  static bool AreRowValues(const nlohmann::json& values);
  /// A row value as the backends answer it: {"S": text} or {"N": number as text}.
  static nlohmann::json Wrap(const nlohmann::json& value);
};

}  // namespace deepdrill::platform
