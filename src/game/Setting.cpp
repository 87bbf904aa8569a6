#include "game/Setting.h"

#include <optional>

#include "game/StoredKeys.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"
#include "services/ExternalFunctions.h"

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

bool Setting::IsValidShowStarRate() {
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  const platform::DateTime now = platform::Clock::CorrectedNow();
  // A stored date that is not a real "yyyyMMdd" counts as never shown: the gate opens.
  std::optional<platform::DateTime> lastDate =
      platform::DateTime::ParseExact(store.GetString(StoredKeys::kLastShowStarrate), kStarRateDateFormat);
  const platform::DateTime lastMidnight = lastDate ? lastDate->Date() : now.AddDays(-1).Date();
  if (now.TotalDaysSince(lastMidnight) < 1.0) return false;
  store.SetString(StoredKeys::kLastShowStarrate, now.ToString(kStarRateDateFormat));
  return true;
}

void Setting::ResetRunValues() {
  GameContinuousPlayingCount = 0;
  MissionFailNumber = -1;
  PastSelectedBGIndex = -1;
  PlayedBGMIndex = -1;
  ContinousClearCount = 0;
}

bool Setting::ReadSwitch(std::string_view key) { return platform::KeyValueStore::Active().GetInt(key, 1) > 0; }

void Setting::WriteSwitch(std::string_view key, bool on, std::string_view eventOn, std::string_view eventOff) {
  platform::KeyValueStore::Active().SetInt(key, on ? 1 : 0);
  if (Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance()) {
    services->LogEvent(on ? eventOn : eventOff);
  }
}

}  // namespace deepdrill
