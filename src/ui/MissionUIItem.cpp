#include "ui/MissionUIItem.h"

#include <cmath>
#include <string>

#include "game/DigGameManager.h"
#include "online/BackendManager.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "services/Utilities.h"
#include "ui/MissionUI.h"
#include "ui/UIManager.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::SetLabel;
using ui::SetShown;

constexpr double kCountdownStepSec = 1.0;

platform::Color Tinted(platform::Color c, platform::Color tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

platform::DateTime CorrectedNow() {
  if (const BackendManager* backend = BackendManager::Instance()) return backend->DateTimeNow();
  return platform::Clock::CorrectedNow();
}

}  // namespace

void MissionUIItem::Initialize(int index, platform::Color c, platform::Color textColor1,
                               platform::Color textColor2) {
  // A list refresh re-initialises every tile; a countdown left running would count twice.
  StopCoroutine(countdown_);
  countdown_ = 0;
  initialized_ = true;

  MyIndex = index;
  const int number = index + 1;
  SetLabel(Text_Number, std::to_string(number));
  SetLabel(Text_NextOpenTimeCounter, {});

  const DigGameManager* manager = DigGameManager::Instance();
  platform::Color tint = platform::Color::White();
  if (manager != nullptr && manager->IsExistMission(number)) {
    IsExist = true;
    const bool cleared = manager->IsClearedMission(number);
    SetShown(Go_ClearCheck, cleared);
    SetShown(Go_NotClearCheck, !cleared);
  } else {
    tint = kLockedTint;
    SetShown(Go_ClearCheck, false);
    SetShown(Go_NotClearCheck, false);
    if (IsNextToOpen()) StartCountdown();
  }

  if (defaultBack) defaultBack->SetColor(tint);
  if (titleBack) titleBack->SetColor(Tinted(c, tint));
  if (Text_Number) Text_Number->SetColor(Tinted(textColor2, tint));
  if (Text_Day) Text_Day->SetColor(Tinted(textColor1, tint));
}

void MissionUIItem::OpenMission() {
  if (!IsExist) return;
  if (MissionUI* screen = Screen()) screen->OpenMissionStartUI(MyIndex + 1);
}

MissionUI* MissionUIItem::Screen() const {
  if (MissionUI* screen = GetGameObject().GetComponentInParent<MissionUI>()) return screen;
  UIManager* ui = UIManager::Instance();
  return ui != nullptr ? ui->missionUI.Get() : nullptr;
}

void MissionUIItem::OnDisable() {
  StopAllCoroutines();
  countdown_ = 0;
}

void MissionUIItem::OnApplicationPause(bool paused) {
  StopAllCoroutines();
  countdown_ = 0;
  if (paused || !initialized_ || IsExist || !GetGameObject().ActiveInHierarchy() || !IsNextToOpen()) return;

  // A pause across midnight leaves the mission due already; counting to the following
  // midnight would keep it locked a whole day, so the list refreshes and unlocks it now.
  const DigGameManager* manager = DigGameManager::Instance();
  if (manager != nullptr && manager->IsGetNewMission()) {
    if (MissionUI* screen = Screen()) {
      screen->Initialize(false);
      return;
    }
  }
  StartCountdown();
}

bool MissionUIItem::IsNextToOpen() const {
  const DigGameManager* manager = DigGameManager::Instance();
  return manager != nullptr && manager->NextOpenMission() == MyIndex + 1;
}

void MissionUIItem::StartCountdown() {
  StopCoroutine(countdown_);
  countdown_ = 0;
  // A tile of a hidden list has nothing to show; it counts again when the list refreshes.
  if (!GetGameObject().ActiveInHierarchy()) return;
  countdown_ = StartCoroutine(Countdown());
}

platform::Coroutine MissionUIItem::Countdown() {
  const platform::DateTime now = CorrectedNow();
  const platform::DateTime nextMidnight = now.Date().AddDays(1);
  int remaining = static_cast<int>(std::trunc(nextMidnight.TotalSecondsSince(now)));
  // The count runs on game time and may reach 0 a moment before the clock reaches
  // midnight; the refresh then unlocks nothing and this tile starts over with less than a
  // whole second left. Refreshing again at once would never end, so every countdown waits
  // at least one step before it refreshes the list.
  bool waited = false;
  for (;;) {
    if (remaining <= 0 && waited) {
      countdown_ = 0;
      if (MissionUI* screen = Screen()) screen->Initialize(false);
      co_return;
    }
    SetLabel(Text_NextOpenTimeCounter, Zembra::Utilities::ConvertToTime(remaining > 0 ? remaining : 0));
    if (remaining > 0) --remaining;
    waited = true;
    co_await platform::WaitSeconds(kCountdownStepSec);
  }
}

}  // namespace deepdrill
