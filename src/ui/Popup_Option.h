#pragma once
// The options popup: sound, vibration and low-HP warning switches, the language toggle,
// the entry that plays the best run back, and the version label.

#include <span>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class Popup_Option : public platform::Component {
 public:
  platform::Ref<platform::GameObject> Tf_OtherBtns;  // group of the option buttons
  platform::Ref<platform::GameObject> Go_OnSoundBtn;
  platform::Ref<platform::GameObject> Go_OffSoundBtn;
  platform::Ref<platform::GameObject> Go_OnVibrateBtn;
  platform::Ref<platform::GameObject> Go_OffVibrateBtn;
  platform::Ref<platform::GameObject> Go_OnAlertBtn;
  platform::Ref<platform::GameObject> Go_OffAlertBtn;
  platform::Ref<platform::Text> Text_Version;
  platform::Ref<platform::GameObject> Go_WatchBestRunBtn;  // shown while there is a best run to watch

  // Shows the stored state of every option and the version.
  void Start() override;
  // Pushes the handler "Exit" the first time the popup shows.
  void OnEnable() override;

  void SetSound(bool on);
  void SetVibration(bool on);
  void SetLowHPAlert(bool on);
  // Both language buttons toggle between the two languages; left is not looked at.
  void SetLanguage(bool left);
  // Plays the best run of the ladder back, then closes the popup.
  void WatchBestRun();
  void Exit();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  static void ShowPair(const platform::Ref<platform::GameObject>& onBtn, const platform::Ref<platform::GameObject>& offBtn,
                       bool on);
  bool closed_ = false;
  bool pushedHandler_ = false;  // only a handler this popup pushed is popped on closing
};

}  // namespace deepdrill
