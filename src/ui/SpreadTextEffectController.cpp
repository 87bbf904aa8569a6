#include "ui/SpreadTextEffectController.h"

#include "platform/Format.h"

namespace deepdrill {

void SpreadTextEffectController::Start() {
  for (EffectItem& item : items) {
    if (item._text) item._text->SetEnabled(false);
  }
}

void SpreadTextEffectController::Show(int hp) {
  for (EffectItem& item : items) {
    if (!item._text || item._text->Enabled()) continue;
    item._text->SetText(platform::Format("+{0}", hp));
    // Taken at once, not only when the animation first switches the text on, so that a
    // second heal in the same frame goes to the next item instead of replacing this one.
    item._text->SetEnabled(true);
    if (item._animator) item._animator->SetTrigger("play");
    return;
  }
}

}  // namespace deepdrill
