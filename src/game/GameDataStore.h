#pragma once
// Reads and writes the player record under its key. A stored value that cannot be read is
// never thrown away: it is kept under a key of its own for a later look. The game goes on
// with what could be read: the record with its damaged members repaired, or a fresh record
// when the value as a whole is beyond reading.

#include <optional>
#include <string>
#include <string_view>

#include "game/GameData.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"

namespace deepdrill {

class GameDataStore {
 public:
  GameDataStore() = delete;

  /// The stored record; nullopt when none is stored (absent or empty) or the stored value is
  /// beyond reading (not text, not a JSON object, too large or too deep). A record with
  /// members it cannot take comes back with those members read as absent. Whenever the value
  /// was damaged, it is first copied under KeepDamaged's key (now names it), one warning
  /// line is logged and *keptDamaged, when given, is set to true (else to false).
  static std::optional<GameData> Read(platform::KeyValueStore& store, platform::DateTime now,
                                      bool* keptDamaged = nullptr);
  /// Replaces the stored record with data's JSON, keeping the stored BestScore when it is
  /// higher (a best score only ever rises); *bestScoreWritten, when given, is the BestScore
  /// written. False when the write failed: the store then keeps the record as unsaved,
  /// writes it again later and has reported the failure.
  static bool Write(platform::KeyValueStore& store, const GameData& data, int* bestScoreWritten = nullptr);
  /// Copies the value of key, as it is stored, under "<key>_damaged_<yyyyMMddHHmmss of now>"
  /// (with "_2", "_3" ... when that key is taken) and returns the key used.
  static std::string KeepDamaged(platform::KeyValueStore& store, std::string_view key, platform::DateTime now);
};

}  // namespace deepdrill
