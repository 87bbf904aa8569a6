/*
 * Passes one sprite index on to a list of switchers.
 */
#include "ui/SeveralSpriteSwitcher.h"

#include "ui/SpriteSwitcher.h"

namespace deepdrill {

void SeveralSpriteSwitcher::SwitchSprite(int index) {
  for (const platform::Ref<SpriteSwitcher>& switcher : Switchers) {
    // An empty reference is skipped and the rest still switch.
    if (SpriteSwitcher* target = switcher.Get()) target->SwitchSprite(index);
  }
}

}  // namespace deepdrill
