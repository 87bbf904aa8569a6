/*
 * Turns a progress rate into a bar fill and end-marker colours.
 */
#include "ui/ProgressBarUI.h"

#include <algorithm>

namespace deepdrill {

void ProgressBarUI::SetProgress(float rate) {
  if (mask) mask->fillAmount = std::min(rate, 1.0f);
  // Decided anew on each call, so a rate back under 1 restores the waiting colours.
  const bool complete = rate >= 1.0f;
  if (nextLevelText) nextLevelText->SetColor(complete ? completeTextColor : waitTextColor);
  if (nextLevelImage) nextLevelImage->SetColor(complete ? completeProgressColor : waitProgressColor);
}

}  // namespace deepdrill
