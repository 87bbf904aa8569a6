/*
 * Switches the ranking panel between a countdown and the player's rank. Initialize picks by the
 * hour, and both ways lead to LoadRank: at once from 01:00 on, otherwise when Countdown runs out.
 * The answer arrives in OnLoadRanking, which fills the labels and lets TopRate choose the medal
 * and glow. countdown_ holds the id of the running coroutine, 0 for none; hiding or pausing drops
 * it, so showing or resuming counts afresh from the current time.
 */
#include "online/GamecenterLeaderboardUI.h"

#include <cmath>
#include <string>
#include <vector>

#include "online/BackendManager.h"
#include "online/UserRank.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/LocalizedText.h"
#include "services/Utilities.h"

namespace deepdrill {

namespace {

void SetShown(const platform::Ref<platform::GameObject>& element, bool shown) {
  if (platform::GameObject* go = element.Get()) go->SetActive(shown);
}

void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
  if (platform::Text* t = label.Get()) t->SetText(std::move(text));
}

// The term in the label, refilled in whatever language is chosen later; an empty key
// leaves the label blank.
void ShowTerm(const platform::Ref<platform::Text>& label, std::string key, std::vector<platform::FormatArg> args = {}) {
  if (platform::Text* t = label.Get()) platform::LocalizedText::Show(*t, std::move(key), std::move(args));
}

}  // namespace

// The hour test in Initialize and the countdown both take their time from here, so they agree on
// when 01:00 is.
platform::DateTime GamecenterLeaderboardUI::Now() {
  if (const BackendManager* manager = BackendManager::Instance()) return manager->DateTimeNow();
  return platform::Clock::CorrectedNow();
}

void GamecenterLeaderboardUI::Start() {
  // The platform leaderboards are not offered: their buttons never show.
  SetShown(Go_IOSBtn, false);
  SetShown(Go_AOSBtn, false);
}

void GamecenterLeaderboardUI::ShowLeaderboard() { UserRank::ShowLeaderboard(); }

void GamecenterLeaderboardUI::Initialize(int score) {
  (void)score;
  SetShown(Go_InfoUI, false);
  const platform::DateTime now = Now();
  if (now.Hour() > 0) {
    SetShown(Go_TimerUI, false);
    SetShown(Go_MyUI, false);
    LoadRank();
    return;
  }
  SetShown(Go_TimerUI, true);
  StartCountdown(now);
}

// While Go_TimerUI is hidden, Countdown ends at once without loading a rank, so re-enabling a
// panel that shows its rank asks for nothing.
void GamecenterLeaderboardUI::OnEnable() { StartCountdown(Now()); }

void GamecenterLeaderboardUI::OnDisable() {
  StopAllCoroutines();
  countdown_ = 0;
}

void GamecenterLeaderboardUI::OnApplicationPause(bool paused) {
  StopAllCoroutines();
  countdown_ = 0;
  if (!paused) StartCountdown(Now());
}

void GamecenterLeaderboardUI::StartCountdown(platform::DateTime curTime) {
  // One countdown at a time: a restart replaces the running one rather than counting (and
  // loading the rank) twice.
  StopCoroutine(countdown_);
  countdown_ = 0;
  // An inactive object starts nothing; OnEnable calls again once it is shown.
  if (!GetGameObject().ActiveInHierarchy()) return;
  countdown_ = StartCoroutine(Countdown(curTime));
}

platform::Coroutine GamecenterLeaderboardUI::Countdown(platform::DateTime curTime) {
  const platform::GameObject* timer = Go_TimerUI.Get();
  if (timer == nullptr || !timer->ActiveInHierarchy()) co_return;
  const platform::DateTime oneOClock = curTime.Date().AddHours(1);
  // Whole seconds left until 01:00 of curTime's day: 3000 at 00:10:00. Past 01:00 this is zero or
  // less, so a panel re-enabled late with its timer still shown loads the rank at once.
  int remaining = static_cast<int>(std::trunc(oneOClock.TotalSecondsSince(curTime)));
  for (;;) {
    if (remaining <= 0) {
      SetShown(Go_TimerUI, false);
      countdown_ = 0;
      LoadRank();
      co_return;
    }
    SetLabel(Text_NextRefreshTimer, Zembra::Utilities::ConvertToTime(remaining));
    --remaining;
    co_await platform::WaitSeconds(1.0);
  }
}

void GamecenterLeaderboardUI::LoadRank() {
  BackendManager* manager = BackendManager::Instance();
  if (manager == nullptr) return;
  manager->LoadScore(platform::WhileAlive(this, &GamecenterLeaderboardUI::OnLoadRanking));
}

void GamecenterLeaderboardUI::OnLoadRanking(int myRank, int rankCount, int score, std::string id) {
  (void)id;
  SetShown(Go_MyUI, true);
  SetShown(Go_InfoUI, true);
  ShowTerm(Text_Rank, "UI_Label_Rank", {platform::FormatNumber(myRank, "N0")});
  SetLabel(Text_Name, "");
  SetLabel(Text_Score, platform::FormatNumber(score, "N0"));
  TopRate(myRank, rankCount);
}

void GamecenterLeaderboardUI::TopRate(int rank, int fullRankCount) {
  const int lastMedal = static_cast<int>(Medals.size()) - 1;
  int medal = lastMedal;
  if (rank == 1) {
    ShowTerm(Text_TopRate, "UI_Label_TopPlayer");
    UserRank::SetIsTopRanker(true);
    medal = 0;
  } else if (rank < fullRankCount) {
    // The share of players ahead, below 1. From rank 2 on, fullRankCount is at least 3 here, so
    // the divisor cannot be zero.
    const float x = static_cast<float>(rank - 1) / static_cast<float>(fullRankCount - 1);
    const bool top = x <= 0.05f;
    UserRank::SetIsTopRanker(top);
    // Two decimals inside the top 5 %, one outside it.
    const int n = top ? 5 : 3;
    const float scale = static_cast<float>(std::pow(10.0, n));
    // Rank 30 of 201 gives x = 0.145 and 145 / 10 = 14.5 percent; rank 2 of 801 gives x = 0.00125
    // and 125 / 1000 = 0.125 percent.
    const float percent = static_cast<float>(Zembra::Utilities::RoundToInt(x * scale)) /
                          static_cast<float>(std::pow(10.0, n - 2));
    ShowTerm(Text_TopRate, "TopNPercent", {percent});
    // Bounds are inclusive: x = 0.4 still takes medal 3.
    medal = x <= 0.05f ? 1 : x <= 0.1f ? 2 : x <= 0.4f ? 3 : 4;
  } else {
    // Last place or beyond: the line goes blank and medal keeps its preset, the last one.
    ShowTerm(Text_TopRate, "");
  }
  for (int i = 0; i <= lastMedal; ++i) SetShown(Medals[static_cast<std::size_t>(i)], i == medal);
  SetShown(Go_GlowEffect, medal == 0);
}

}  // namespace deepdrill
