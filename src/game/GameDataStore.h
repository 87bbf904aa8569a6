#pragma once
// Reads and writes the player record under its key. A stored value that cannot be read is
// never thrown away: it is kept under a key of its own for a later look, and the game goes
// on as if no record had been stored.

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

  /// The stored record; nullopt when none is stored (absent or empty) or the stored text is
  /// damaged, in which case the text is first copied under KeepDamaged's key and one warning
  /// line is logged. now names that key.
  static std::optional<GameData> Read(platform::KeyValueStore& store, platform::DateTime now);
  /// Replaces the stored record with data's JSON.
  static void Write(platform::KeyValueStore& store, const GameData& data);
  /// Copies the damaged text of key under "<key>_damaged_<yyyyMMddHHmmss of now>" (with "_2",
  /// "_3" ... when that key is taken) and returns the key used.
  static std::string KeepDamaged(platform::KeyValueStore& store, std::string_view key, const std::string& text,
                                 platform::DateTime now);
};

}  // namespace deepdrill
