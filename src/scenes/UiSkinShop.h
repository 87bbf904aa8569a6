#pragma once
// The skin shop: a pager of the drill in each skin, the middle page the one looked at,
// with the coin balance and the coin-gain burst over it, the skin's name and under it the
// buy button with the price, the equip button, the equipped mark or the condition of the
// skin earned by clearing missions; a back button and two step buttons beside the pager.

#include "platform/GameObject.h"

namespace deepdrill {

class SkinUI;

/// Builds the skin shop as a child of canvas (the root canvas's object, covering the
/// screen) with its SkinUI, pages (one per skin, in skin order, each with its SkUIContainer
/// and preview) and coin burst filled in and every press wired. Hidden until the UI
/// manager opens it.
SkinUI* BuildSkinShop(platform::GameObject& canvas);

}  // namespace deepdrill
