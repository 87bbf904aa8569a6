// Index
//   [SECTION] Access and start-up
//   [SECTION] Screens
//   [SECTION] Popups
//   [SECTION] Level clear
//   [SECTION] Mission message, burst, fade

#include "ui/UIManager.h"

#include <array>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/Setting.h"
#include "platform/Canvas.h"
#include "platform/Format.h"
#include "platform/Instance.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "playfield/Character.h"
#include "screen/ObjectResolutionUI.h"
#include "services/ExternalFunctions.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_Pause.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::PlaySound;
using ui::SetShown;




}  // namespace

// [SECTION] Access and start-up

UIManager* UIManager::Instance() { return platform::FindInstance(_instance); }

// The climb starts at the element itself and does not stop at the first canvas: each canvas found
// replaces the last. For an element under an inner canvas inside an outer one, root is first the
// inner, then the outer, which is returned.
const platform::GameObject* UIManager::RootCanvasOf(const platform::GameObject& element) {
  if (const UIManager* ui = Instance(); ui != nullptr && ui->Tf_Canvas) return ui->Tf_Canvas.Get();
  const platform::GameObject* root = nullptr;
  for (const platform::Transform* t = &element.GetTransform(); t != nullptr; t = t->Parent()) {
    if (t->GetGameObject().GetComponent<platform::Canvas>() != nullptr) root = &t->GetGameObject();
  }
  return root;
}

void UIManager::Awake() {
  if (Text_GameClear) Text_GameClear->SetText({});
  SetShown(Text_GameClear, false);
  SetShown(Particle_Firecracker, false);
  SetShown(black, false);
}

// The array is static because the returned span only points at it and must stay valid after the
// call. BonusExitBlock hands the same string "GoFirstScene" to the back button manager, so the two
// spellings must stay equal.
std::span<const platform::NamedOperation> UIManager::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations = {
      platform::Op<&UIManager::GoFirstScene>("GoFirstScene"),
  };
  return kOperations;
}

// [SECTION] Screens

void UIManager::InitializeUI(int bestScore) {
  if (Text_GameClear) Text_GameClear->SetText({});
  SetShown(Text_GameClear, false);
  SetShown(Particle_Firecracker, false);
  SetShown(GetBonusRewardBtn, false);
  SetShown(SceneResetAllaroundBtn, false);

  SetShown(startUI, true);
  // Filled even when the mission screen is about to replace it, because OpenStartUI later only
  // switches the object back on and fills nothing.
  if (startUI) startUI->Initialize(bestScore);

  SetShown(gameUI, false);

  // Mission 0 counts as a failed mission too; only a negative number means there is none to return
  // to.
  if (Setting::MissionFailNumber >= 0) {
    // The player lost a mission just now: straight back to its confirmation for another try.
    CreateMissionUI();
    // Comes after CreateMissionUI, which has by then shown the mission screen, hidden the start
    // screen and run the mission screen's Initialize.
    if (missionUI) missionUI->OpenMissionStartUI(Setting::MissionFailNumber);
  } else {
    SetShown(missionUI, false);
  }

  SetShown(skinUI, false);

  SetBannerItemValue(true);
}

// Only switches the screen on: its labels and badges keep what they last held.
void UIManager::OpenStartUI() { SetShown(startUI, true); }

void UIManager::CreateMissionUI() {
  SetShown(missionUI, true);
  SetShown(startUI, false);
  if (missionUI) missionUI->Initialize(true);
}

void UIManager::CloseMissionUI() { SetShown(missionUI, false); }

void UIManager::CreateSkinUI() {
  SetShown(skinUI, true);
  SetShown(startUI, false);
  if (skinUI) skinUI->Initialize();
}

void UIManager::CloseSkinUI() { SetShown(skinUI, false); }

void UIManager::OpenGameUI(bool missionMode, int startHP, int curLevel, float fullMoveYDistance, int limitSecond,
                           CurMissionUIType missionUIType, std::string missionMarkText) {
  SetShown(gameUI, true);
  if (gameUI) {
    gameUI->Initialize(missionMode, startHP, curLevel, fullMoveYDistance, limitSecond, missionUIType,
                       std::move(missionMarkText));
  }
}

void UIManager::HideGameUI(bool state) { SetShown(gameUI, !state); }

void UIManager::CloseGameUI() { SetShown(gameUI, false); }

// The callback is handed on to the result screen; with no retryUI set it is dropped and never
// called.
void UIManager::CreateResultUI(int curScore, int bestScore, std::function<void(RetryType)> retryCallback) {
  SetShown(retryUI, true);
  if (retryUI) retryUI->Initialize(curScore, bestScore, std::move(retryCallback));
}

void UIManager::SetBannerItemValue(bool state) { SetShown(Tf_BannerBack, !state); }

// [SECTION] Popups

platform::GameObject* UIManager::CreatePopup(const platform::Template& popupTemplate) {
  // An unset template or a failed instantiation gives nullptr, which callers that go on to fill
  // the popup must check. Without Tf_PopupParent the popup is made with no parent.
  if (!popupTemplate) return nullptr;
  platform::Transform* parent = Tf_PopupParent ? &Tf_PopupParent->GetTransform() : nullptr;
  platform::GameObject* popup = platform::Instantiate(popupTemplate, parent);
  if (popup == nullptr) return nullptr;
  platform::Transform& tf = popup->GetTransform();
  // Scale and position are set after parenting, so they are relative to the popup parent: full
  // size at its origin, whatever the template held. Going last among the siblings puts the newest
  // popup after those already open.
  tf.SetLocalScale({1.0f, 1.0f, 1.0f});
  tf.SetLocalPosition({0.0f, 0.0f, 0.0f});
  tf.SetAsLastSibling();
  return popup;
}

// Returns nullptr when no popup could be made or when it holds no Popup_Message. In both cases the
// callback has gone nowhere and will not be called, so a caller waiting for an answer must check
// the result.
Popup_Message* UIManager::CreateConfirmPopup(std::string title, std::string message, std::string ok,
                                             std::string cancel, std::function<void(bool)> callback,
                                             bool DoBackBtnSequence) {
  platform::GameObject* popup = CreatePopup(messagePopupPrefab);
  if (popup == nullptr) return nullptr;
  auto* component = popup->GetComponentInChildren<Popup_Message>(true);
  if (component != nullptr) {
    component->Initialize(std::move(title), std::move(message), std::move(ok), std::move(cancel), std::move(callback),
                          DoBackBtnSequence);
  }
  return component;
}

void UIManager::CreateOptionPopup() { CreatePopup(optionPopupPrefab); }

void UIManager::CreateGetSkinPopup(int skinIndex) {
  platform::GameObject* popup = CreatePopup(getSkinPopupPrefab);
  if (popup == nullptr) return;
  if (auto* component = popup->GetComponentInChildren<Popup_GetSkin>(true)) component->Initialize(skinIndex);
}

void UIManager::CreateStarRatePopup() {
  if (!Setting::IsValidShowStarRate()) return;
  CreatePopup(starRatePopupPrefab);
}

void UIManager::CreatePausePopup() {
  platform::GameObject* popup = CreatePopup(pausePopupPrefab);
  if (popup == nullptr) return;
  if (auto* component = popup->GetComponentInChildren<Popup_Pause>(true)) component->Initialize();
}

// [SECTION] Level clear

void UIManager::LevelClearMessage(std::string message) {
  SetShown(SceneResetAllaroundBtn, true);

  // The message rides on the bonus button while the offer stands, so it moves with it.
  if (Go_TapToContinueMsg && GetBonusRewardBtn) {
    Go_TapToContinueMsg->GetTransform().SetParent(&GetBonusRewardBtn->GetTransform());
  }
  SetShown(Go_TapToContinueMsg, true);
  SetShown(GetBonusRewardBtn, true);

  PlaceBonusButton();

  // The label shows one more than the count ShowVideo passes to CoinToAdvertise: with a count of 4
  // it reads "x5" while 4 is passed.
  if (Text_BonusCount) Text_BonusCount->SetText(platform::Format("x{0}", CV::GetBonusCoinCount_Result + 1));

  if (Text_GameClear) {
    Text_GameClear->GetGameObject().SetActive(true);
    if (auto* layout = Text_GameClear->GetGameObject().GetComponent<ObjectResolutionUI>()) layout->DoResolutue(1.0f);
    Text_GameClear->SetText(std::move(message));
  }

  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  if (services != nullptr && services->IsRewardedAdReady()) {
    SetShown(Go_TapToContinueMsg, false);
    // While this is set GoFirstScene returns at once, so taps on the catcher shown above do
    // nothing. BonusExitBlock clears it and brings the hidden message back.
    IsBlockToExit = true;
    StartCoroutine(BonusExitBlock());
    return;
  }
  // No offer: the message stays where the button was and a tap leaves at once; the back
  // key stays blocked from the run start.
  if (Go_TapToContinueMsg && GetBonusRewardBtn) {
    // The message goes up to the button's own parent before the button is hidden; left as its
    // child it would disappear with it.
    Go_TapToContinueMsg->GetTransform().SetParent(GetBonusRewardBtn->GetTransform().Parent());
  }
  SetShown(GetBonusRewardBtn, false);
}

// Runs only when a video is on offer. Pressing the bonus button does not cancel the wait: the
// message, the tap and the back key still come back after kBonusExitBlockSec.
platform::Coroutine UIManager::BonusExitBlock() {
  co_await platform::WaitSeconds(kBonusExitBlockSec);
  SetShown(Go_TapToContinueMsg, true);
  IsBlockToExit = false;
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->BlockBackButton(false);
    back->Add(this, "GoFirstScene");
  }
}

void UIManager::ShowVideo() {
  PlaySound(sfx::kClick);
  if (Go_TapToContinueMsg && GetBonusRewardBtn) {
    Go_TapToContinueMsg->GetTransform().SetParent(GetBonusRewardBtn->GetTransform().Parent());
  }
  // Hidden before the video is requested, so one level clear gives one press of the offer. The
  // message was moved off the button first so that it can still be shown.
  SetShown(GetBonusRewardBtn, false);
  DigGameManager* manager = DigGameManager::Instance();
  if (manager == nullptr) return;
  manager->CoinToAdvertise(CV::GetBonusCoinCount_Result, platform::WhileAlive(this, &UIManager::OnBonusVideoWatched));
}

// Feedback only: the sound, the character's effect and the continue message. The coin count was
// already passed to CoinToAdvertise in ShowVideo.
void UIManager::OnBonusVideoWatched() {
  PlaySound(sfx::kBuy);
  if (DigGameManager* manager = DigGameManager::Instance()) {
    if (manager->character) manager->character->ShowAdvertiseToCoinEffect();
  }
  SetShown(Go_TapToContinueMsg, true);
}

void UIManager::GoFirstScene() {
  if (IsBlockToExit) return;
  // Set before leaving so that a second tap or back key during the change of scene is ignored.
  // Nothing here clears it again; the manager built with the next scene starts with it false.
  IsBlockToExit = true;
  PlaySound(sfx::kClick);
  if (DigGameManager* manager = DigGameManager::Instance()) manager->GoFirstScene(true);
}

// [SECTION] Mission message, burst, fade

void UIManager::PlaceBonusButton() {
  if (!GetBonusRewardBtn) return;
  // Without a canvas or its rectangle the height counts as 0, which puts the button at local y 0.
  // A canvas 1280 high gives 1280 * -0.2 = -256. Only y is replaced; x and z stay as laid out.
  const float canvasHeight = Tf_Canvas && Tf_Canvas->GetComponent<platform::RectTransform>() != nullptr
                                 ? Tf_Canvas->GetComponent<platform::RectTransform>()->Size().y
                                 : 0.0f;
  platform::Transform& tf = GetBonusRewardBtn->GetTransform();
  platform::Vector3 p = tf.LocalPosition();
  p.y = canvasHeight * kBonusButtonHeightRate;
  tf.SetLocalPosition(p);
}

void UIManager::PlaceMissionMessage() {
  if (!Text_GameClear) return;
  // Taken from the screen's pixels, not the canvas height used for the bonus button: a screen 1280
  // pixels high gives 128. The whole position is overwritten, so the text is also centred on its
  // parent's x.
  const float heightPx = static_cast<float>(platform::Screen::Height()) * kMissionMessageHeightRate;
  Text_GameClear->GetTransform().SetLocalPosition({0.0f, heightPx, 0.0f});
}

// Only raises a flag, so several resizes before the next LateUpdate lead to a single placing.
void UIManager::OnScreenResize() { placeAfterResize_ = true; }

void UIManager::LateUpdate() {
  if (!placeAfterResize_) return;
  placeAfterResize_ = false;
  // Hidden elements are skipped because LevelClearMessage and MissionMessage place them when they
  // show them. Level clear uses Text_GameClear too but leaves missionMessageShown_ alone, so its
  // text is not moved to the mission height here.
  if (GetBonusRewardBtn && GetBonusRewardBtn->GetGameObject().ActiveSelf()) PlaceBonusButton();
  if (missionMessageShown_) PlaceMissionMessage();
}

void UIManager::MissionClearMessageEffect(std::string message, std::function<void()> callback, float showingTime) {
  StartCoroutine(MissionMessage(std::move(message), std::move(callback), showingTime));
}

// The parameters are taken by value because the coroutine outlives the call that starts it:
// references could dangle after the first co_await. Without a text element the wait and the
// callback still happen.
platform::Coroutine UIManager::MissionMessage(std::string message, std::function<void()> callback, float showingTime) {
  if (Text_GameClear) {
    Text_GameClear->GetGameObject().SetActive(true);
    PlaceMissionMessage();
    Text_GameClear->SetText(std::move(message));
    missionMessageShown_ = true;
  }
  co_await platform::WaitSeconds(showingTime);
  missionMessageShown_ = false;
  if (Text_GameClear) {
    Text_GameClear->SetText({});
    Text_GameClear->GetGameObject().SetActive(false);
  }
  // Called last, after the text is cleared and hidden, so a callback that shows a new message in
  // the same text element does not have it wiped by this cleanup.
  if (callback) callback();
}

void UIManager::PlayFirecracker() {
  if (!Particle_Firecracker) return;
  // Awake and InitializeUI leave the burst's object inactive, so it is switched on before it is
  // played.
  Particle_Firecracker->GetGameObject().SetActive(true);
  Particle_Firecracker->Play(true);
}

void UIManager::DoBlackScene(bool fadeIn, float fadingTime, std::function<void()> completion) {
  StartCoroutine(BlackFade(fadeIn, fadingTime, std::move(completion)));
}

platform::Coroutine UIManager::BlackFade(bool fadeIn, float fadingTime, std::function<void()> completion) {
  const double startSec = platform::Time::TimeSec();
  if (black) {
    black->GetGameObject().SetActive(true);
    black->SetColor({0.0f, 0.0f, 0.0f, fadeIn ? 0.0f : 1.0f});
  }
  // Progress is measured from the start time rather than summed per step, so uneven steps do not
  // change the length. A fadingTime of 0 or less skips the loop, which also avoids dividing by
  // zero, and completion is called without a wait.
  while (platform::Time::TimeSec() - startSec < fadingTime) {
    const float rate = static_cast<float>((platform::Time::TimeSec() - startSec) / fadingTime);
    if (black) {
      platform::Color c = black->GetColor();
      // With fadingTime 0.5 and 0.2 seconds gone, rate is 0.4: alpha is 0.4 when fading to black
      // and 0.6 when fading out.
      c.a = fadeIn ? rate : 1.0f - rate;
      black->SetColor(c);
    }
    co_await platform::NextFixedStep();
  }
  // The last alpha stays as it was; only the cover's presence says which way it went.
  if (black && !fadeIn) black->GetGameObject().SetActive(false);
  if (completion) completion();
}

void UIManager::StarRateTest() {
  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  if (services == nullptr) return;
  services->OpenStarRate("title", "message", "lowRatingMessage", "highRatingMessage", "postponeButtonText",
                         "refuseButtonText", "rateButtonText", "cancelButtonText", "feedbackButtonText");
}

}  // namespace deepdrill
