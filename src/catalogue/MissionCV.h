#pragma once
// The fixed table of the 27 missions and every rule question about a mission, asked by its
// number or of a row. A row's goal counter (`missionUIType`) is the mission's kind: none is a
// survival mission, die a mission won by dying, and distance, score and hp a goal to reach.
// Every answer below is read from the row, so a mission changes by changing its row alone.
// Numbers outside the table get neutral answers (empty record, empty text, not won).

#include <array>
#include <string>

#include "catalogue/MissionInformation.h"

namespace deepdrill {

class MissionCV {
 public:
  MissionCV() = delete;

  static constexpr int FullCount = 27;
  /// Rows in ascending number order; row i is mission i + 1.
  static const std::array<MissionInformation, FullCount> missions;

  /// The row with that number, or the all-zero record.
  static MissionInformation GetMission(int number);
  /// Localised "UI_MissionTitle" filled with the number (any number).
  static std::string Title(int number);
  /// Localised "UI_Mission01".."UI_Mission27"; empty outside 1 to 27.
  static std::string Description(int number);
  /// Missions won by losing every hit point in time.
  static bool IsDyingClear(int number);
  /// Whether the character tests the clear rule every frame (all but the survival missions);
  /// true outside the table.
  static bool IsRealTimeCheckMission(int number);
  /// The mission's win condition on the current counters; false outside the table.
  static bool IsClear(int number, int distance, int score, int hp);
  /// HUD progress format with "{0}" left open for the live value and maxValue as the goal;
  /// empty when the mission shows no mark.
  static std::string GetMarkText(int number, int maxValue);

  /// The same questions asked of a row, whatever its number.
  static bool IsDyingClear(const MissionInformation& row);
  static bool IsRealTimeCheckMission(const MissionInformation& row);
  static bool IsClear(const MissionInformation& row, int distance, int score, int hp);
  /// The mark with the row's own `MaxValue` as the goal.
  static std::string GetMarkText(const MissionInformation& row);
};

}  // namespace deepdrill
