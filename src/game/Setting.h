#pragma once
// The stored option switches, the once-a-day gate of the store-rating request, and the
// counters that live for one application run (they survive scene reloads, not restarts).

#include <string>
#include <string_view>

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

  static inline int GameContinuousPlayingCount = 0;  // game scene reloads after a play
  static inline int MissionFailNumber = -1;          // mission lost just before the reload; -1 none
  static inline int PastSelectedBGIndex = -1;
  static inline int PlayedBGMIndex = -1;             // -1: no music drawn for the current background
  static inline int ContinousClearCount = 0;         // stages cleared in a row in this application run

  // Puts the per-run counters back to the values an application run starts with.
  static void ResetRunValues();

 private:
  static bool ReadSwitch(std::string_view key);
  static void WriteSwitch(std::string_view key, bool on, std::string_view eventOn, std::string_view eventOff);
};

}  // namespace deepdrill
