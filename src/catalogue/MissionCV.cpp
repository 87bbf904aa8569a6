/*
 * Answers questions about a mission from one compile-time table. The functions that take a number
 * look the row up through Row and hand it to the overloads that take a row, so each rule is
 * written once; a null row becomes the neutral answer. The row's missionUIType selects both the
 * HUD text and the win test, which keeps what the player is shown in step with what is judged.
 */
#include "catalogue/MissionCV.h"

#include <cstddef>

#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {

namespace {

using M = GameMode;
using U = CurMissionUIType;

// "{0}" goes in as text so the HUD can fill in the live value later.
std::string MarkFormat(CurMissionUIType goal, int maxValue) {
  switch (goal) {
    case U::none: return {};
    case U::die: return platform::Localization::Term("UI_Label_DieMark");  // the live HP fills its "{0}"
    // Format fills its own slot 0 with the literal "{0}", so a goal of 100 gives "{0}m/100m",
    // still open for the live distance.
    case U::distance: return platform::Format("{0}m/{1}m", "{0}", maxValue);
    case U::score:
    case U::hp: return platform::Format("{0}/{1}", "{0}", maxValue);
  }
  return {};
}

// Adding a mission is adding its row here (and its "UI_MissionNN" description term).
constexpr std::array<MissionInformation, MissionCV::FullCount> kMissions = {{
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

// A row left out or out of place shows as a number that is not its position.
constexpr bool NumberedInOrder() {
  // The array size is fixed, so a forgotten row leaves a zeroed element at the end: with 26 rows
  // the last number would be 0 where 27 is expected, and the build stops.
  for (std::size_t i = 0; i < kMissions.size(); ++i) {
    if (kMissions[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(NumberedInOrder(), "row i is mission i + 1, every mission up to FullCount");

// Turns the 1-based number into a 0-based index, so 27 reads element 26. A normal run has mission
// index -1 and therefore asks for number 0, which gets null here.
const MissionInformation* Row(int number) {
  if (number < 1 || number > MissionCV::FullCount) return nullptr;
  return &kMissions[static_cast<std::size_t>(number - 1)];
}

}  // namespace

// Constant-initialised, so the table is complete before any code runs.
const std::array<MissionInformation, MissionCV::FullCount> MissionCV::missions = kMissions;

MissionInformation MissionCV::GetMission(int number) {
  const MissionInformation* row = Row(number);
  return row == nullptr ? MissionInformation{} : *row;
}

std::string MissionCV::Title(int number) {
  return platform::Localization::FormatTerm("UI_MissionTitle", {number});
}

std::string MissionCV::Description(int number) {
  // Checked before the term name is built, so no lookup is made for a mission that has no text.
  // Inside the range D2 pads the number: 3 becomes "UI_Mission03".
  if (number < 1 || number > FullCount) return {};
  return platform::Localization::Term(platform::Format("UI_Mission{0:D2}", number));
}

bool MissionCV::IsDyingClear(int number) {
  const MissionInformation* row = Row(number);
  return row != nullptr && IsDyingClear(*row);
}

bool MissionCV::IsRealTimeCheckMission(int number) {
  const MissionInformation* row = Row(number);
  // The null case answers true, unlike the other yes-or-no questions: a normal run passes number 0
  // to this when it starts its character.
  return row == nullptr || IsRealTimeCheckMission(*row);
}

bool MissionCV::IsClear(int number, int distance, int score, int hp) {
  const MissionInformation* row = Row(number);
  return row != nullptr && IsClear(*row, distance, score, hp);
}

std::string MissionCV::GetMarkText(int number, int maxValue) {
  const MissionInformation* row = Row(number);
  // The goal comes from the caller and only the format from the row; the overload that takes a row
  // uses the row's own MaxValue instead.
  return row == nullptr ? std::string{} : MarkFormat(row->missionUIType, maxValue);
}

bool MissionCV::IsDyingClear(const MissionInformation& row) {
  return row.missionUIType == U::die;
}

bool MissionCV::IsRealTimeCheckMission(const MissionInformation& row) {
  // Survival missions are only judged when their time runs out.
  return row.missionUIType != U::none;
}

bool MissionCV::IsClear(const MissionInformation& row, int distance, int score, int hp) {
  // Each mission's goal counter and threshold are its HUD mark's, so the row decides.
  switch (row.missionUIType) {
    // Reaching the goal exactly is enough: mission 1 is won at a score of 70 but not at 69.
    case U::score: return score >= row.MaxValue;
    case U::hp: return hp >= row.MaxValue;
    case U::distance: return distance >= row.MaxValue;
    case U::die: return hp == 0;
    // Survival has no goal value, so any hit points left count as a win. This holds at any moment
    // of the run, which is why the test must wait for the timer.
    case U::none: return hp > 0;
  }
  return false;
}

std::string MissionCV::GetMarkText(const MissionInformation& row) {
  return MarkFormat(row.missionUIType, row.MaxValue);
}

}  // namespace deepdrill
