#pragma once
// The templates of the popups the UI manager creates under its popup parent: the message
// popup, the options, the new-skin presentation, the rating request and the pause. Each
// builds a full-screen dim that takes every press, and a panel with its controls wired to
// the popup's operations.

#include "platform/Template.h"

namespace deepdrill {

/// A Popup_Message: title, message, an ok button and a cancel choice drawn as its caption
/// alone, so a popup without a cancel text shows the ok button only.
platform::Template MessagePopupTemplate();
/// A Popup_Option: sound, vibration and low-HP warning switches, the language toggle, the
/// version and a close button.
platform::Template OptionPopupTemplate();
/// A Popup_GetSkin: the drill in its new skin over a glow, its name and an ok button.
platform::Template GetSkinPopupTemplate();
/// A Popup_StarRate: five stars, a request, a rate button and a later choice.
platform::Template StarRatePopupTemplate();
/// A Popup_Pause: a title, a resume button and a give-up choice.
platform::Template PausePopupTemplate();

}  // namespace deepdrill
