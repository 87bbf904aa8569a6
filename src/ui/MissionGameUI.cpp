/*
 * Turns one of three run counters into the mission line, using the pattern and counter choice that
 * Initialize stored for every later MissionValueCallback.
 */
#include "ui/MissionGameUI.h"

#include <utility>

#include "platform/Format.h"

namespace deepdrill {

void MissionGameUI::Initialize(CurMissionUIType type, std::string mark) {
  myUIType = type;
  MarkText = std::move(mark);
  if (missionText) missionText->SetText({});
}

void MissionGameUI::MissionValueCallback(int distance, int score, int hp) {
  int value = 0;
  switch (myUIType) {
    case CurMissionUIType::distance:
      value = distance;
      break;
    case CurMissionUIType::score:
      value = score;
      break;
    case CurMissionUIType::hp:
    // Both types show hp: with the pattern "Die: {0}" and hp 7 the line reads "Die: 7".
    case CurMissionUIType::die:
      value = hp;
      break;
    case CurMissionUIType::none:
      break;
  }
  if (missionText) missionText->SetText(platform::Format(MarkText, value));
}

}  // namespace deepdrill
