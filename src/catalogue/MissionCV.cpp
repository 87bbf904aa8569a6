/*
 * Answers mission rules from one constant table plus three hand-written number lists for survival,
 * dying and distance missions. The win test reads the goal kind and threshold from the table row,
 * while the HUD text and the per-frame check choose their case from the lists. A change to a row's
 * goal kind therefore has to be matched in those lists, or the mark shown and the rule judged
 * drift apart.
 */
#include "catalogue/MissionCV.h"

#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {

namespace {

using M = GameMode;
using U = CurMissionUIType;

// These are the rows whose goal kind is none; they have no threshold.
bool IsSurvivalMission(int number) {
  return number == 3 || number == 11 || number == 19 || number == 27;
}

// Same numbers as the table's distance rows; they only decide whether the mark carries metres.
bool IsDistanceMission(int number) {
  switch (number) {
    case 6: case 8: case 14: case 16: case 22: case 24: return true;
    default: return false;
  }
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
const std::array<MissionInformation, MissionCV::FullCount> MissionCV::missions = {{
    {1, M::Normal, 0, 1.0f, true, 0, U::score, 70},
    {2, M::Normal, 0, 1.0f, true, 0, U::hp, 45},
    {3, M::Normal, 50, 1.0f, false, 50, U::none, 0},
    {4, M::Normal, 100, 1.0f, false, 15, U::die, 0},
    {5, M::Invincible, -1, 1.5f, false, 30, U::score, 650},
    {6, M::Normal, 1, 1.0f, false, 0, U::distance, 100},
    {7, M::CrazyBlock, 0, 1.0f, true, 0, U::score, 45},
    {8, M::LifeEqualSpeed, 0, 1.0f, true, 15, U::distance, 50},
    {9, M::Normal, 0, 1.0f, true, 0, U::score, 140},
    {10, M::Normal, 0, 1.0f, true, 0, U::hp, 70},
    {11, M::Normal, 50, 1.5f, false, 50, U::none, 0},
    {12, M::Normal, 125, 1.0f, false, 15, U::die, 0},
    {13, M::Invincible, -1, 1.8f, false, 30, U::score, 850},
    {14, M::Normal, 1, 1.3f, false, 0, U::distance, 200},
    {15, M::CrazyBlock, 0, 1.0f, true, 0, U::score, 80},
    {16, M::LifeEqualSpeed, 0, 1.0f, true, 25, U::distance, 95},
    {17, M::Normal, 0, 1.0f, true, 0, U::score, 300},
    {18, M::Normal, 0, 1.0f, true, 0, U::hp, 120},
    {19, M::Normal, 60, 2.0f, false, 50, U::none, 0},
    {20, M::Normal, 150, 1.0f, false, 20, U::die, 0},
    {21, M::Invincible, -1, 2.0f, false, 30, U::score, 1000},
    {22, M::Normal, 1, 1.5f, false, 0, U::distance, 300},
    {23, M::CrazyBlock, 0, 1.0f, true, 0, U::score, 120},
    {24, M::LifeEqualSpeed, 0, 1.0f, true, 30, U::distance, 125},
    {25, M::Normal, 0, 1.0f, true, 0, U::score, 350},
    {26, M::Normal, 0, 1.0f, true, 0, U::hp, 150},
    {27, M::Normal, 75, 2.5f, false, 50, U::none, 0},
}};

MissionInformation MissionCV::GetMission(int number) {
  for (const MissionInformation& row : missions) {
    if (row.number == number) return row;
  }
  return MissionInformation{};
}

std::string MissionCV::Title(int number) {
  return platform::Format(platform::Localization::Term("UI_MissionTitle"), number);
}

std::string MissionCV::Description(int number) {
  if (number < 1 || number > FullCount) return {};
  return platform::Localization::Term(platform::Format("UI_Mission{0:D2}", number));
}

// Matches the table's die rows, which are won at exactly 0 hit points.
bool MissionCV::IsDyingClear(int number) {
  return number == 4 || number == 12 || number == 20;
}

bool MissionCV::IsRealTimeCheckMission(int number) {
  // Survival missions are only judged when their time runs out.
  return !IsSurvivalMission(number);
}

// Time is not looked at here, so the caller has to apply the row's limit. Mission 6, for example,
// is won at distance 100 whatever the score or hit points.
bool MissionCV::IsClear(int number, int distance, int score, int hp) {
  if (number < 1 || number > FullCount) return false;
  // Relies on rows being in number order without gaps; the range check above keeps the index
  // within 0 to 26.
  const MissionInformation& row = missions[number - 1];
  // Each mission's goal counter and threshold are its HUD mark's, so the table decides.
  switch (row.missionUIType) {
    case U::score: return score >= row.MaxValue;
    case U::hp: return hp >= row.MaxValue;
    case U::distance: return distance >= row.MaxValue;
    case U::die: return hp == 0;
    // Already true while the run is going: mission 3 starts with 50 hit points, so testing it
    // every frame would win it at once.
    case U::none: return hp > 0;
  }
  return false;
}

std::string MissionCV::GetMarkText(int number, int maxValue) {
  // Mission 27 stops here too, with the same empty result the survival check would give.
  if (number < 1 || number > 26) return {};
  if (IsSurvivalMission(number)) return {};
  if (IsDyingClear(number)) return "Die: {0}";
  // "{0}" goes in as text so the HUD can fill in the live value later.
  if (IsDistanceMission(number)) return platform::Format("{0}m/{1}m", "{0}", maxValue);
  // Mission 1 with a maximum of 70 gives "{0}/70"; mission 6 with 100 gives "{0}m/100m" above.
  return platform::Format("{0}/{1}", "{0}", maxValue);
}

}  // namespace deepdrill
