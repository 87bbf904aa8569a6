#pragma once
// The ranking panel of the start screen: the player's rank, score, a top-N-percent line and
// a medal; during the first hour of the (server-corrected) day a countdown to one o'clock
// instead, after which the rank loads. It also decides the top-ranker flag of UserRank.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class GamecenterLeaderboardUI : public platform::Component {
 public:
  // Set with the scene.
  platform::Ref<platform::GameObject> Go_MyUI;     // rank line (rank, name, score)
  platform::Ref<platform::GameObject> Go_InfoUI;   // top-rate text and medal
  platform::Ref<platform::GameObject> Go_TimerUI;  // countdown between 00:00 and 01:00
  platform::Ref<platform::Text> Text_Rank;
  platform::Ref<platform::Text> Text_Name;
  platform::Ref<platform::Text> Text_Score;
  platform::Ref<platform::Text> Text_TopRate;
  platform::Ref<platform::Text> Text_NextRefreshTimer;
  /// Medal images, index 0 the best; the last one also serves ranks at or past the table's
  /// size. At least five.
  std::vector<platform::Ref<platform::GameObject>> Medals;
  platform::Ref<platform::GameObject> Go_GlowEffect;  // shown with medal 0 only
  platform::Ref<platform::GameObject> Go_IOSBtn;
  platform::Ref<platform::GameObject> Go_AOSBtn;

  /// Hides the rank face and either loads the rank (from 01:00) or shows the countdown.
  /// score is the best score, which the panel does not show.
  void Initialize(int score);
  /// Fills the rank face from one ranking entry of the player.
  void OnLoadRanking(int myRank, int rankCount, int score, std::string id);
  /// Button action: opens the platform leaderboard.
  void ShowLeaderboard();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void StartCountdown(platform::DateTime curTime);
  platform::Coroutine Countdown(platform::DateTime curTime);
  void LoadRank();
  void TopRate(int rank, int fullRankCount);
  static platform::DateTime Now();

  platform::CoroutineId countdown_ = 0;
};

}  // namespace deepdrill
