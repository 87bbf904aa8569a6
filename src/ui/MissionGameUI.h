#pragma once
// The one-line mission progress text of the HUD ("35/70", "50m/100m", "Die: 7").

#include <string>

#include "game/GameTypes.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class MissionGameUI : public platform::Component {
 public:
  platform::Ref<platform::Text> missionText;
  std::string MarkText;  // a pattern with one open "{0}"; empty shows an empty line
  CurMissionUIType myUIType = CurMissionUIType::none;

  // Keeps the counter to follow and the pattern; the line stays empty until the first value.
  void Initialize(CurMissionUIType type, std::string mark);
  // The character's per-frame values; the one myUIType follows fills the pattern.
  void MissionValueCallback(int distance, int score, int hp);
};

}  // namespace deepdrill
