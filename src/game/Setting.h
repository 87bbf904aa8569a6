#pragma once
// The stored option switches, the once-a-day gate of the store-rating request, and the
// counters that live for one application run (they survive scene reloads, not restarts):
// the running engine holds them, so each engine is a new run.

#include <string>
#include <string_view>

#include "platform/EngineStatic.h"

namespace deepdrill {

class Setting {
 public:
  Setting() = delete;

  // Options: stored ints read on every use (a value greater than 0 is on; absent is on).
  static bool IsSound();
  static bool IsVibrate();
  static bool IsLowHPAlert();
  // Each setter stores 1 or 0, then logs its option event.
  static void SetSound(bool on);
  static void SetVibrate(bool on);
  static void SetLowHPAlert(bool on);

  // The language the player chose in the options ("English", "Korean"); empty until a
  // choice is stored. The game starts in it; without one the system locale decides.
  static std::string Language();
  // Stores the player's language choice; the options popup logs its own event.
  static void SetLanguage(std::string_view name);

  // True on the first query of each calendar date of the corrected clock, and then records
  // that date; false for later queries the same date and while the clock stands before a
  // full day past the recorded date (a clock set back keeps it closed).
  static bool IsValidShowStarRate();

 private:
  struct PlayingCountTag;
  struct MissionFailTag;
  struct BGIndexTag;
  struct BGMIndexTag;
  struct ClearCountTag;

 public:
  // game scene reloads after a play
  static inline platform::EngineStatic<int, PlayingCountTag> GameContinuousPlayingCount;
  // mission lost just before the reload; -1 none
  static inline platform::EngineStatic<int, MissionFailTag, -1> MissionFailNumber;
  static inline platform::EngineStatic<int, BGIndexTag, -1> PastSelectedBGIndex;
  // -1: no music drawn for the current background
  static inline platform::EngineStatic<int, BGMIndexTag, -1> PlayedBGMIndex;
  // stages cleared in a row in this application run
  static inline platform::EngineStatic<int, ClearCountTag> ContinousClearCount;

 private:
  static bool ReadSwitch(std::string_view key);
  static void WriteSwitch(std::string_view key, bool on, std::string_view eventOn, std::string_view eventOff);
};

}  // namespace deepdrill
