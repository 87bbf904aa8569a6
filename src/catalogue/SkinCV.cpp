/*
 * Looks up skins by index in a constant table, with neutral answers outside it; the mission-reward
 * rule sits in separate constants.
 */
#include "catalogue/SkinCV.h"

#include <array>

#include "platform/Format.h"
#include "platform/Localization.h"

namespace deepdrill {

namespace {

struct SkinRow {
  int price;
  int bgIndex;
};

// The position is the skin index, so inserting a row shifts every later skin, and the reward index
// below must follow.
constexpr std::array<SkinRow, SkinCV::SkinFullCount> kSkins = {{
    {0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}, {25, 0}, {30, 0}, {35, 0},
    {40, 0}, {45, 0}, {50, 0}, {55, 0}, {0, 0}, {40, 1}, {40, 1}, {40, 1},
}};

constexpr int kMissionRewardSkin = 12;
constexpr int kMissionRewardTargetLevel = 7;

// Guards the array reads; -1, meaning no skin, fails here and gets 0 or empty text.
bool InTable(int index) { return index >= 0 && index < SkinCV::SkinFullCount; }

}  // namespace

int SkinCV::GetPrice(int index) {
  return InTable(index) ? kSkins[index].price : 0;
}

int SkinCV::GetBgIndex(int index) {
  return InTable(index) ? kSkins[index].bgIndex : 0;
}

std::string SkinCV::GetName(int index) {
  if (!InTable(index)) return {};
  return platform::Localization::Term(platform::Format("UI_SkinName{0:D2}", index));
}

bool SkinCV::IsMissionClearCondition(int index) {
  return index == kMissionRewardSkin;
}

int SkinCV::GetMissionClearTargetLevel(int index) {
  return index == kMissionRewardSkin ? kMissionRewardTargetLevel : 0;
}

}  // namespace deepdrill
