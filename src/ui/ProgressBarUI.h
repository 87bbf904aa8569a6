#pragma once
// The stage progress bar of the HUD: a fill from the current level to the next, whose
// end label and image change colour once the goal depth is reached.

#include "platform/Component.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class ProgressBarUI : public platform::Component {
 public:
  platform::Ref<platform::Image> mask;  // drawn with a fill amount
  platform::Ref<platform::Text> nextLevelText;
  platform::Ref<platform::Image> nextLevelImage;
  platform::Color waitTextColor = platform::Color::White();
  platform::Color completeTextColor = platform::Color::White();
  platform::Color waitProgressColor = platform::Color::White();
  platform::Color completeProgressColor = platform::Color::White();

  // rate is the share of the stage dug, 0..1 (more than 1 fills the bar and counts as done).
  void SetProgress(float rate);
};

}  // namespace deepdrill
