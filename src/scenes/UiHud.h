#pragma once
// The in-game HUD: the level progress bar with the level numbers at its ends, the score,
// the mission countdown and progress line, and the pulsing low-HP warning.

#include "platform/GameObject.h"

namespace deepdrill::platform {
class AnimatorController;
class RectTransform;
}  // namespace deepdrill::platform

namespace deepdrill {

class GameUI;

/// Length of one beat of the low-HP warning at animator speed 1, seconds.
inline constexpr float kHPAlertBeatSec = 0.9f;

/// The low-HP warning's state machine: one looping "Pulse" state whose clip beats the
/// alpha of the CanvasGroup on the animator's object between a faint and a full glow.
platform::AnimatorController HPAlertController();

/// Builds the HUD as a child of parent (a rectangle covering the canvas), with its GameUI,
/// ProgressBarUI, DigGameTimer and MissionGameUI filled in; canvasRect is the root canvas's
/// rectangle the mission line is placed against. Hidden until a run opens it.
GameUI* BuildHud(platform::GameObject& parent, platform::RectTransform& canvasRect);

}  // namespace deepdrill
