#pragma once
// The result screen after a death in the stage ladder: the score board with its banners
// and best score, the video revive and revive-item buttons, the tap-to-continue hint and
// the full-screen tap catcher.

#include "platform/GameObject.h"

namespace deepdrill::platform {
class RectTransform;
}

namespace deepdrill {

class ResultUI;

/// Builds the result screen as a child of parent (a rectangle covering the canvas), with
/// its ResultUI filled in and its buttons wired; canvasRect is the root canvas's rectangle
/// a pad's shrink refers to. Active as built: the screen notes where its revive-item button
/// stands and hides itself on its first frame.
ResultUI* BuildResultScreen(platform::GameObject& parent, platform::RectTransform& canvasRect);

}  // namespace deepdrill
