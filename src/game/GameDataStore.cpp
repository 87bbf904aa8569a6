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
  const std::string keptUnder = KeepDamaged(store, text, now);
  platform::Log::Warning("The stored player record cannot be read (" + reason + "); kept under \"" + keptUnder +
                         "\", starting a fresh record");
  return std::nullopt;
}

void GameDataStore::Write(platform::KeyValueStore& store, const GameData& data) {
  store.SetString(StoredKeys::kData, data.ToJson());
}

std::string GameDataStore::KeepDamaged(platform::KeyValueStore& store, const std::string& text,
                                       platform::DateTime now) {
  const std::string base = std::string(StoredKeys::kDataDamagedPrefix) + now.ToString("yyyyMMddHHmmss");
  std::string key = base;
  for (int suffix = 2; store.HasKey(key); ++suffix) key = base + "_" + std::to_string(suffix);
  store.SetString(key, text);
  return key;
}

}  // namespace deepdrill
