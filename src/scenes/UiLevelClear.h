#pragma once
// The overlay of a cleared level: the big message (shared with the mission messages), the
// tap-anywhere catcher, the bonus-video button with its multiplier, and the
// tap-to-continue message.

#include "platform/GameObject.h"

namespace deepdrill::platform {
class RectTransform;
}

namespace deepdrill {

class UIManager;

/// Share of the canvas height below its middle where the bonus button stands on level clear.
inline constexpr float kBonusButtonHeightShare = -0.2f;

/// Builds the overlay as children of canvas (the root canvas's object, whose rectangle is
/// canvasRect) and sets the manager's Text_GameClear, SceneResetAllaroundBtn,
/// GetBonusRewardBtn, Text_BonusCount and Go_TapToContinueMsg, the buttons wired to its
/// GoFirstScene and ShowVideo. Everything starts hidden.
void BuildLevelClear(platform::GameObject& canvas, platform::RectTransform& canvasRect, UIManager& manager);

}  // namespace deepdrill
