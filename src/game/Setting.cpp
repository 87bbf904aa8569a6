/*
 * Reads and writes the player's options in the active key-value store and decides when the rating
 * request may show. No option is cached here, so a change counts from the next query. The three
 * switches share ReadSwitch and WriteSwitch and differ in their keys and event names.
 * IsValidShowStarRate both asks and records: a true answer uses up the day, whatever the caller
 * then does with it.
 */
#include "game/Setting.h"

#include <optional>

#include "game/GameDataStore.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "services/ExternalFunctions.h"
#include "services/StoredKeys.h"

namespace deepdrill {

namespace {

constexpr std::string_view kStarRateDateFormat = "yyyyMMdd";

}  // namespace

bool Setting::IsSound() { return ReadSwitch(StoredKeys::kSoundState); }
bool Setting::IsVibrate() { return ReadSwitch(StoredKeys::kVibrateState); }
bool Setting::IsLowHPAlert() { return ReadSwitch(StoredKeys::kLowHPAlert); }

void Setting::SetSound(bool on) { WriteSwitch(StoredKeys::kSoundState, on, "Option_SoundOn", "Option_SoundOff"); }

void Setting::SetVibrate(bool on) {
  WriteSwitch(StoredKeys::kVibrateState, on, "Option_VibrateOn", "Option_VibrateOff");
}

void Setting::SetLowHPAlert(bool on) {
  WriteSwitch(StoredKeys::kLowHPAlert, on, "Option_LowHPAlertOn", "Option_LowHPAlertOff");
}

std::string Setting::Language() { return platform::KeyValueStore::Active().GetString(StoredKeys::kLanguage); }

void Setting::SetLanguage(std::string_view name) {
  platform::KeyValueStore::Active().SetString(StoredKeys::kLanguage, name);
}

bool Setting::IsValidShowStarRate() {
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  const platform::DateTime now = platform::Clock::CorrectedNow();
  const platform::KeyValueStore::ValueKind kind = store.KindOf(StoredKeys::kLastShowStarrate);
  const std::string stored = store.GetString(StoredKeys::kLastShowStarrate);
  std::optional<platform::DateTime> lastDate = platform::DateTime::ParseExact(stored, kStarRateDateFormat);
  // A text is unreadable when it is not empty and fails to parse; a value of another kind is
  // unreadable unless it is absent. Absent and empty thus both mean "no date yet" and leave no
  // copy.
  const bool unreadable = kind == platform::KeyValueStore::ValueKind::String ? !lastDate && !stored.empty()
                                                                             : kind != platform::KeyValueStore::ValueKind::Absent;
  if (unreadable) {
    // A stored value that is not a real "yyyyMMdd" counts as absent, but is kept for a look.
    const std::string keptUnder = GameDataStore::KeepDamaged(store, StoredKeys::kLastShowStarrate, now);
    platform::Log::Warning("The stored star-rate date " +
                           (kind == platform::KeyValueStore::ValueKind::String ? "\"" + stored + "\"" : "value") +
                           " is not a date; kept under \"" + keptUnder + "\"");
  }
  // Without a date, yesterday's midnight stands in, which is at least a full day back and opens
  // the gate. At 10:00 that gives 34 hours, about 1.42 days; with today recorded it gives 10
  // hours, about 0.42, and the answer is false.
  const platform::DateTime lastMidnight = lastDate ? lastDate->Date() : now.AddDays(-1).Date();
  if (now.TotalDaysSince(lastMidnight) < 1.0) return false;
  // This overwrites an unreadable value as well, which is why the copy has to be made earlier.
  store.SetString(StoredKeys::kLastShowStarrate, now.ToString(kStarRateDateFormat));
  return true;
}

bool Setting::ReadSwitch(std::string_view key) { return platform::KeyValueStore::Active().GetInt(key, 1) > 0; }

void Setting::WriteSwitch(std::string_view key, bool on, std::string_view eventOn, std::string_view eventOff) {
  platform::KeyValueStore::Active().SetInt(key, on ? 1 : 0);
  // The choice is already stored here, so without a services instance only the event is lost.
  if (Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance()) {
    services->LogEvent(on ? eventOn : eventOff);
  }
}

}  // namespace deepdrill
