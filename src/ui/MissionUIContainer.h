#pragma once
// One row of the mission list: three tiles side by side.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "ui/MissionUIItem.h"

namespace deepdrill {

class MissionUIContainer : public platform::Component {
 public:
  platform::Ref<MissionUIItem> item1;
  platform::Ref<MissionUIItem> item2;
  platform::Ref<MissionUIItem> item3;

  // Sets up the three tiles with their zero-based mission indexes and band colours.
  void Initialize(int index1, int index2, int index3, platform::Color c1, platform::Color c2, platform::Color c3,
                  platform::Color textColor1, platform::Color textColor2);
};

}  // namespace deepdrill
