/*
 * Loads and saves the player record as one JSON text, and sets an unreadable text aside through
 * KeepDamaged, which Setting also uses for its date, so that callers get the same nullopt as for a
 * missing record.
 */
#include "game/GameDataStore.h"

#include "game/StoredKeys.h"
#include "platform/Log.h"

namespace deepdrill {

std::optional<GameData> GameDataStore::Read(platform::KeyValueStore& store, platform::DateTime now) {
  const std::string text = store.GetString(StoredKeys::kData);
  if (text.empty()) return std::nullopt;
  std::string reason;
  std::optional<GameData> data = GameData::FromJson(text, &reason);
  if (data) return data;
  const std::string keptUnder = KeepDamaged(store, StoredKeys::kData, text, now);
  platform::Log::Warning("The stored player record cannot be read (" + reason + "); kept under \"" + keptUnder +
                         "\", starting a fresh record");
  return std::nullopt;
}

void GameDataStore::Write(platform::KeyValueStore& store, const GameData& data) {
  store.SetString(StoredKeys::kData, data.ToJson());
}

std::string GameDataStore::KeepDamaged(platform::KeyValueStore& store, std::string_view key, const std::string& text,
                                       platform::DateTime now) {
  const std::string base = std::string(key) + std::string(StoredKeys::kDamagedSuffix) + now.ToString("yyyyMMddHHmmss");
  std::string keptKey = base;
  // Probes until a free key turns up, so a copy kept earlier in the same second is not
  // overwritten: with the base and base_2 taken, the text goes under base_3.
  for (int suffix = 2; store.HasKey(keptKey); ++suffix) keptKey = base + "_" + std::to_string(suffix);
  store.SetString(keptKey, text);
  return keptKey;
}

}  // namespace deepdrill
