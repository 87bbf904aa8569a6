#pragma once
// The notice that the player's progress could not be saved: a strip at the foot of the
// screen, above the popups, hidden while every save goes through.

#include "platform/GameObject.h"

namespace deepdrill {

class SaveFailNotice;

/// Builds the notice as a child of canvas (the root canvas) with its SaveFailNotice filled
/// in; make it after the popup parent so it lies over the popups.
SaveFailNotice* BuildSaveFailNotice(platform::GameObject& canvas);

}  // namespace deepdrill
