#include "ui/Popup_Option.h"

#include <array>

#include "audio/SoundManager.h"
#include "game/Setting.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "replay/ReplayWatch.h"
#include "services/ExternalFunctions.h"
#include "services/Utilities.h"
#include "ui/BackButtonManager.h"
#include "ui/PopupParent.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::PlaySound;
using ui::SetShown;

// Where the option buttons sit inside the popup, canvas units.
constexpr platform::Vector3 kOtherBtnsLocalPosition{0.0f, -30.0f, 0.0f};

constexpr std::string_view kEnglish = "English";
constexpr std::string_view kKorean = "Korean";

}  // namespace

void Popup_Option::Start() {
  if (Tf_OtherBtns) Tf_OtherBtns->GetTransform().SetLocalPosition(kOtherBtnsLocalPosition);
  ShowPair(Go_OnSoundBtn, Go_OffSoundBtn, Setting::IsSound());
  ShowPair(Go_OnAlertBtn, Go_OffAlertBtn, Setting::IsLowHPAlert());
  ShowPair(Go_OnVibrateBtn, Go_OffVibrateBtn, Setting::IsVibrate());
  Zembra::ExternalFunctions::LogEventIfPresent("Option_Enter");
  if (Text_Version) Text_Version->SetText(platform::Format("v{0}", platform::Application::Version()));
  SetShown(Go_WatchBestRunBtn, ReplayWatch::CanWatchBest());
}

void Popup_Option::OnEnable() {
  // Pushed as the popup shows, not when it starts a frame later: a popup opened over it
  // in the same frame must hold the key above it, as it is drawn above it.
  if (pushedHandler_) return;
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->Add(this, "Exit");
    pushedHandler_ = true;
  }
}

void Popup_Option::SetSound(bool on) {
  ShowPair(Go_OnSoundBtn, Go_OffSoundBtn, on);
  Setting::SetSound(on);
  // The music follows the stored option; the click after it is heard only when on.
  if (SoundManager* sound = SoundManager::Instance()) sound->SetBGM();
  PlayClick();
}

void Popup_Option::SetVibration(bool on) {
  ShowPair(Go_OnVibrateBtn, Go_OffVibrateBtn, on);
  Setting::SetVibrate(on);
  // A short buzz tells the player what "on" feels like.
  if (on) Zembra::Utilities::Vibrate(false);
  PlayClick();
}

void Popup_Option::SetLowHPAlert(bool on) {
  ShowPair(Go_OnAlertBtn, Go_OffAlertBtn, on);
  Setting::SetLowHPAlert(on);
  PlayClick();
}

void Popup_Option::SetLanguage(bool left) {
  (void)left;
  const std::string_view next = platform::Localization::CurrentLanguage() == kEnglish ? kKorean : kEnglish;
  // A table that lacks the language keeps the current one, and nothing changed to report.
  if (platform::Localization::SetCurrentLanguage(next)) {
    Setting::SetLanguage(next);
    Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Option_Language_{0}", next));
  }
}

void Popup_Option::WatchBestRun() {
  if (!ReplayWatch::WatchBest()) return;
  Zembra::ExternalFunctions::LogEventIfPresent("Option_WatchBestRun");
  Exit();
}

void Popup_Option::Exit() {
  if (closed_) return;
  closed_ = true;
  // One shown with no back-key manager about holds no handler and must not take another's.
  if (BackButtonManager* back = BackButtonManager::Instance(); back != nullptr && pushedHandler_) back->Remove(1);
  PlayClick();
  platform::Destroy(&PopupParent::PopupRoot(GetGameObject()));
}

void Popup_Option::ShowPair(const platform::Ref<platform::GameObject>& onBtn,
                            const platform::Ref<platform::GameObject>& offBtn, bool on) {
  if (onBtn) onBtn->SetActive(on);
  if (offBtn) offBtn->SetActive(!on);
}

std::span<const platform::NamedOperation> Popup_Option::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations{platform::Op<&Popup_Option::Exit>("Exit")};
  return kOperations;
}

}  // namespace deepdrill
