#include "ui/ResultUI.h"

#include <algorithm>
#include <array>
#include <utility>

#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "platform/Format.h"
#include "platform/LocalizedText.h"
#include "platform/Screen.h"
#include "services/ExternalFunctions.h"
#include "ui/BackButtonManager.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::PlaySound;
using ui::SetShown;

void SetMusicMuted(bool muted) {
  if (SoundManager* sound = SoundManager::Instance()) sound->SetBGMMute(muted);
}

}  // namespace

void ResultUI::Start() {
  if (Tf_PurchseBtn) {
    purchaseBtnDefaultPos = Tf_PurchseBtn->GetTransform().Position();
    purchaseBtnDefaultLocal_ = Tf_PurchseBtn->GetTransform().LocalPosition();
  }
  // A screen filled before its first frame is already in use; only the idle one hides.
  if (!initialized_) GetGameObject().SetActive(false);
}

void ResultUI::Initialize(int curScore, int bestScore, std::function<void(RetryType)> retryCallback) {
  initialized_ = true;
  IsSelectVideo = false;
  IsSelectPurchase = false;
  // A revive taken while the video offer still held off giving up leaves the hold behind;
  // it must not outlive that death, or the next one could never be given up.
  IsBlockToExit = false;
  RetryCallback = std::move(retryCallback);

  if (Text_CurScore) Text_CurScore->SetText(platform::FormatNumber(curScore, "N0"));
  if (Text_BestScore) Text_BestScore->SetText(platform::FormatNumber(bestScore, "N0"));

  const bool newBest = curScore >= bestScore;
  SetShown(Go_NewBestMessage, newBest);
  SetShown(Go_ScoreMessage, !newBest);

  if (Tf_BestScoreIcon && Text_BestScore) {
    const float textX = Text_BestScore->GetTransform().LocalPosition().x;
    platform::Transform& icon = Tf_BestScoreIcon->GetTransform();
    platform::Vector3 p = icon.LocalPosition();
    p.x = std::max(textX - Text_BestScore->PreferredWidth() * 0.5f - kBestScoreIconGap, kBestScoreIconMinX);
    icon.SetLocalPosition(p);
  }

  SetShown(Tf_PurchseBtn, false);

  if (IsRetryComplete) {
    SetShown(Go_AdvertiseBtn, false);
    SetShown(Go_Taptocontinue, true);
    return;
  }
  IsRetryComplete = true;
  ShowOwnedReviveItems();
  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  if (services != nullptr && services->IsRewardedAdReady()) {
    if (Go_AdvertiseBtn) {
      platform::Transform& tf = Go_AdvertiseBtn->GetTransform();
      platform::Vector3 p = tf.LocalPosition();
      p.x = 0.0f;
      tf.SetLocalPosition(p);
      Go_AdvertiseBtn->SetActive(true);
    }
    SetShown(Go_Taptocontinue, false);
    IsBlockToExit = true;
    StartCoroutine(DelayedExit());
  } else {
    SetShown(Go_AdvertiseBtn, false);
    SetShown(Go_Taptocontinue, true);
  }
}

platform::Coroutine ResultUI::DelayedExit() {
  co_await platform::WaitSeconds(kExitBlockSec);
  SetShown(Go_Taptocontinue, true);
  IsBlockToExit = false;
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->Add(this, "GoFirstScene");
    pushedHandler_ = true;
    back->BlockBackButton(false);
  }
}

void ResultUI::DropBackHandler() {
  if (!pushedHandler_) return;
  pushedHandler_ = false;
  if (BackButtonManager* back = BackButtonManager::Instance()) back->Remove(1);
}

void ResultUI::UseReviveItem() {
  if (IsSelectPurchase || IsSelectVideo) return;
  PlayClick();
  DigGameManager* manager = DigGameManager::Instance();
  if (manager == nullptr) return;

  if (manager->data.ReviveItemCount > 0) {
    StopAllCoroutines();
    manager->AddReviveItem(-1);
    DropBackHandler();
    if (RetryCallback) RetryCallback(RetryType::UseItem);
    GetGameObject().SetActive(false);
    return;
  }

  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  if (services == nullptr) return;
  IsSelectPurchase = true;
  services->LogEvent("Touch_PurchaseReviveItem");
  // The facade forgets a declined request without a word (store not ready, offline): the
  // handler it keeps tells whether this one was taken. A declined one must not leave the
  // screen waiting for an answer that never comes.
  services->iapResult = nullptr;
  services->Purchase("Revive", platform::WhileAlive(this, &ResultUI::OnPurchaseResult));
  if (!services->iapResult) IsSelectPurchase = false;
}

void ResultUI::OnPurchaseResult(Zembra::PurchaseResult result) {
  IsSelectPurchase = false;
  if (result != Zembra::PurchaseResult::PurchaseSuccess) return;
  if (DigGameManager* manager = DigGameManager::Instance()) {
    if (Text_ReviveItemCount) Text_ReviveItemCount->SetText(platform::FormatNumber(manager->data.ReviveItemCount, "N0"));
  }
  if (Text_Buy) platform::LocalizedText::Show(*Text_Buy, "UI_Label_Use");
  Zembra::ExternalFunctions::LogEventIfPresent("Success_PurchaseReviveItem");
}

void ResultUI::ShowOwnedReviveItems() {
  const DigGameManager* manager = DigGameManager::Instance();
  const int owned = manager != nullptr ? manager->data.ReviveItemCount : 0;
  // Items bought in the store are spent here and nowhere else; the button stands with the
  // offer whenever there is one to spend.
  if (owned <= 0) return;
  if (Text_ReviveItemCount) Text_ReviveItemCount->SetText(platform::FormatNumber(owned, "N0"));
  if (Text_Buy) platform::LocalizedText::Show(*Text_Buy, "UI_Label_Use");
  SetShown(Tf_PurchseBtn, true);
}

void ResultUI::ShowVideo() {
  if (IsSelectPurchase || IsSelectVideo) return;
  IsSelectVideo = true;
  PlayClick();
  SetMusicMuted(true);
  StopAllCoroutines();

  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  // The facade turns a request away silently while another video is pending or the device
  // is offline; such a request never reports back, so it counts as a video not watched.
  bool accepted = false;
  if (services != nullptr) {
    platform::Ref<ResultUI> self(this);
    accepted = services->ShowVideo([self](Zembra::RewardAdResult result) {
      if (ResultUI* screen = self.Get()) {
        screen->OnVideoResult(result);
      } else {
        SetMusicMuted(false);
      }
    });
    services->LogEvent("Advertise_Revive");
  }
  if (!accepted) OnVideoResult(Zembra::RewardAdResult::Cancel);
}

void ResultUI::OnVideoResult(Zembra::RewardAdResult result) {
  IsBlockToExit = false;
  if (result == Zembra::RewardAdResult::Complete) {
    DropBackHandler();
    if (RetryCallback) RetryCallback(RetryType::ShowVideo);
    GetGameObject().SetActive(false);
  } else {
    if (Tf_PurchseBtn) {
      // From its place in the layout, which follows the screen: the height it had at the
      // start on the screen of now.
      platform::Transform& tf = Tf_PurchseBtn->GetTransform();
      tf.SetLocalPosition(purchaseBtnDefaultLocal_);
      const platform::Vector3 home = tf.Position();
      const float centreXPx = static_cast<float>(platform::Screen::Width()) * 0.5f;
      tf.SetPosition({centreXPx, home.y, home.z});
    }
    SetShown(Go_AdvertiseBtn, false);
    // The hint was hidden for the offer; giving up is open again, so say so.
    SetShown(Go_Taptocontinue, true);
    ShowOwnedReviveItems();
  }
  SetMusicMuted(false);
  IsSelectVideo = false;
}

void ResultUI::GoFirstScene() {
  if (IsSelectPurchase || IsSelectVideo || IsBlockToExit) return;
  PlayClick();
  StopAllCoroutines();
  if (RetryCallback) RetryCallback(RetryType::NoRetry);
  IsRetryComplete = false;
  GetGameObject().SetActive(false);
}

std::span<const platform::NamedOperation> ResultUI::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations = {
      platform::Op<&ResultUI::GoFirstScene>("GoFirstScene"),
  };
  return kOperations;
}

}  // namespace deepdrill
