/*
 * Looks skins up by index through Row, whose null for an index outside the table becomes 0 or
 * empty text, so callers may pass -1 for no skin. A compile-time check guards the reward row that
 * the mission queries rely on.
 */
#include "catalogue/SkinCV.h"

#include <cstddef>

#include "catalogue/MissionCV.h"
#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {

namespace {

// The shop shows one reward skin with one condition text, and only missions that exist
// can be won.
constexpr bool OneRewardSkinWithinTheMissions() {
  int rewards = 0;
  for (const SkinRow& row : SkinCV::skins) {
    if (row.missionsToWin == 0) continue;
    // The price must be 0 because the game grants the reward through BuySkin, which would charge
    // for it or refuse it when coins are short.
    if (row.missionsToWin < 0 || row.missionsToWin > MissionCV::FullCount || row.price != 0) return false;
    ++rewards;
  }
  return rewards == 1;
}
static_assert(OneRewardSkinWithinTheMissions(), "one free reward skin, won by missions of the table");

const SkinRow* Row(int index) {
  if (index < 0 || index >= SkinCV::SkinFullCount) return nullptr;
  return &SkinCV::skins[static_cast<std::size_t>(index)];
}

}  // namespace

int SkinCV::GetPrice(int index) {
  const SkinRow* row = Row(index);
  return row == nullptr ? 0 : row->price;
}

int SkinCV::GetBgIndex(int index) {
  const SkinRow* row = Row(index);
  return row == nullptr ? 0 : row->bgIndex;
}

std::string SkinCV::GetName(int index) {
  if (Row(index) == nullptr) return {};
  return platform::Localization::Term(platform::Format("UI_SkinName{0:D2}", index));
}

bool SkinCV::IsMissionClearCondition(int index) {
  // Every row but the reward has a target of 0, as has an unknown index, so both answer false.
  return GetMissionClearTargetLevel(index) > 0;
}

int SkinCV::GetMissionClearTargetLevel(int index) {
  const SkinRow* row = Row(index);
  return row == nullptr ? 0 : row->missionsToWin;
}

}  // namespace deepdrill
