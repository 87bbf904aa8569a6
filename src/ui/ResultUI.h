#pragma once
// The result screen after a death in the stage ladder: the run's score against the best,
// and the one revive offer of the run, by a rewarded video or by a revive item (buying a
// pack first when none are left). The answer goes back through the retry callback.

#include <functional>
#include <span>

#include "game/GameTypes.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "services/ServiceTypes.h"

namespace deepdrill {

class ResultUI : public platform::Component {
 public:
  /// Seconds a video offer holds off giving up.
  static constexpr double kExitBlockSec = 2.5;
  /// Gap, canvas units, between the best-score icon and the left edge of the number.
  static constexpr float kBestScoreIconGap = 35.0f;
  /// The icon's leftmost local x, however short the number.
  static constexpr float kBestScoreIconMinX = -55.0f;

  platform::Ref<platform::GameObject> Tf_ScoreBoard;
  platform::Ref<platform::Text> Text_CurScore;
  platform::Ref<platform::GameObject> Go_NewBestMessage;
  platform::Ref<platform::GameObject> Go_ScoreMessage;
  platform::Ref<platform::GameObject> Tf_BestScoreIcon;
  platform::Ref<platform::Text> Text_BestScore;
  platform::Ref<platform::GameObject> Tf_PurchseBtn;  // revive-item button
  platform::Ref<platform::GameObject> Go_AdvertiseBtn;
  platform::Ref<platform::GameObject> Go_Taptocontinue;
  platform::Ref<platform::Text> Text_ReviveItemCount;
  platform::Ref<platform::Text> Text_Buy;
  std::function<void(RetryType)> RetryCallback;
  bool IsSelectVideo = false;
  bool IsSelectPurchase = false;
  bool IsBlockToExit = false;
  platform::Vector3 purchaseBtnDefaultPos;
  bool IsRetryComplete = false;

  // Remembers where the revive-item button was authored, then hides the screen.
  void Start() override;

  // Fills the screen for one death; bestScore already counts curScore.
  void Initialize(int curScore, int bestScore, std::function<void(RetryType)> retryCallback);
  // Revive-item button: spends an item, or buys a pack when none are left.
  void UseReviveItem();
  // Video button: revives when the video is watched to the end.
  void ShowVideo();
  // Tap catcher and back key: gives up.
  void GoFirstScene();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  platform::Coroutine DelayedExit();
  // A revive closes the screen: its back handler goes with it, or the key in the revived
  // run would give up.
  void DropBackHandler();
  void OnVideoResult(Zembra::RewardAdResult result);
  void OnPurchaseResult(Zembra::PurchaseResult result);
  // Shows the revive-item button, labelled with the stock, when the player owns any.
  void ShowOwnedReviveItems();

  bool initialized_ = false;  // Initialize ran at least once
  bool pushedHandler_ = false;  // the delayed exit pushed "GoFirstScene"
  platform::Vector3 purchaseBtnDefaultLocal_;  // its place in the layout, as made
};

}  // namespace deepdrill
