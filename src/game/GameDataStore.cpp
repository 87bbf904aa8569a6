/*
 * Moves the player record between the key-value store and a GameData. Read sorts the stored value
 * by kind, then parses it, and passes a damaged one to a local helper that copies it aside and
 * logs before the caller goes on. Write parses the old text again before replacing it, because the
 * higher BestScore has to survive. KeepDamaged finds a free key for the copy, and the star-rate
 * date in Setting relies on it too.
 */
#include "game/GameDataStore.h"

#include <algorithm>
#include <vector>

#include "platform/Log.h"
#include "services/StoredKeys.h"

namespace deepdrill {

namespace {

// Read calls this once Absent and String are ruled out, so whatever is not Int gets the second
// wording.
std::string KindName(platform::KeyValueStore::ValueKind kind) {
  return kind == platform::KeyValueStore::ValueKind::Int ? "an integer" : "neither text nor a number";
}

}  // namespace

std::optional<GameData> GameDataStore::Read(platform::KeyValueStore& store, platform::DateTime now,
                                            bool* keptDamaged) {
  if (keptDamaged != nullptr) *keptDamaged = false;
  const platform::KeyValueStore::ValueKind kind = store.KindOf(StoredKeys::kData);
  if (kind == platform::KeyValueStore::ValueKind::Absent) return std::nullopt;
  // The copy comes first because the warning names the key it ended up under.
  const auto keep = [&](const std::string& what, const std::string& outcome) {
    const std::string keptUnder = KeepDamaged(store, StoredKeys::kData, now);
    if (keptDamaged != nullptr) *keptDamaged = true;
    platform::Log::Warning("The stored player record " + what + "; kept under \"" + keptUnder + "\", " + outcome);
  };
  if (kind != platform::KeyValueStore::ValueKind::String) {
    keep("is stored as " + KindName(kind) + ", not as text", "starting a fresh record");
    return std::nullopt;
  }
  const std::string text = store.GetString(StoredKeys::kData);
  // An empty text counts as no record, so it leaves no copy, no warning and *keptDamaged false.
  if (text.empty()) return std::nullopt;
  std::string reason;
  std::vector<std::string> repairs;
  std::optional<GameData> data = GameData::FromJson(text, &reason, &repairs);
  if (!data) {
    keep("cannot be read (" + reason + ")", "starting a fresh record");
    return std::nullopt;
  }
  if (!repairs.empty()) {
    // A few are enough to find the damage; the kept copy holds the rest.
    constexpr std::size_t kNamed = 5;
    std::string list;
    for (std::size_t i = 0; i < repairs.size() && i < kNamed; ++i) list += (i == 0 ? "" : ", ") + repairs[i];
    // Seven repairs name the first five and end in " and 2 more".
    if (repairs.size() > kNamed) list += " and " + std::to_string(repairs.size() - kNamed) + " more";
    keep("has members it cannot take (" + list + ")", "reading them as absent and keeping the rest");
  }
  return data;
}

bool GameDataStore::Write(platform::KeyValueStore& store, const GameData& data, int* bestScoreWritten) {
  // Whatever reset the live copy (a damaged read, a record from elsewhere), the best score
  // the player reached stays. A stored text that cannot be read has no best to keep.
  int storedBest = 0;
  if (const std::string stored = store.GetString(StoredKeys::kData); !stored.empty()) {
    if (const std::optional<GameData> previous = GameData::FromJson(stored)) storedBest = previous->BestScore;
  }
  const int best = std::max(data.BestScore, storedBest);
  // Taken before the record is written: bestScoreWritten may be the live record's own.
  std::string json;
  if (best == data.BestScore) {
    json = data.ToJson();
  } else {
    // With 900 stored and 700 in data, the copy carries 900 into the JSON and data stays at 700;
    // the caller learns of the 900 through bestScoreWritten.
    GameData kept = data;
    kept.BestScore = best;
    json = kept.ToJson();
  }
  // Set whether or not the store then manages to write.
  if (bestScoreWritten) *bestScoreWritten = best;
  return store.SetString(StoredKeys::kData, json);
}

std::string GameDataStore::KeepDamaged(platform::KeyValueStore& store, std::string_view key,
                                       platform::DateTime now) {
  const std::string base = std::string(key) + std::string(StoredKeys::kDamagedSuffix) + now.ToString("yyyyMMddHHmmss");
  std::string keptKey = base;
  // The plain key is the first candidate, so the numbering starts at 2: a second copy within the
  // same second gets "_2", a third "_3".
  for (int suffix = 2; store.KindOf(keptKey) != platform::KeyValueStore::ValueKind::Absent; ++suffix) {
    keptKey = base + "_" + std::to_string(suffix);
  }
  store.CopyValue(key, keptKey);
  return keptKey;
}

}  // namespace deepdrill
