#include "ui/StartUI.h"

#include <algorithm>
#include <cstddef>

#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "online/GamecenterLeaderboardUI.h"
#include "platform/Format.h"
#include "platform/LocalizedText.h"
#include "ui/UIManager.h"
#include "ui/UiActions.h"

namespace deepdrill {

namespace {

using ui::PlayClick;
using ui::PlaySound;
using ui::SetShown;

}  // namespace

void StartUI::ShowBestScore(int best) {
  if (best <= 0) {
    if (BestScoreIcon) BestScoreIcon->GetGameObject().SetActive(false);
    if (Text_BestScore) Text_BestScore->SetText({});
    return;
  }
  if (Text_BestScore) Text_BestScore->SetText(platform::FormatNumber(best, "N0"));
  if (!BestScoreIcon) return;
  BestScoreIcon->GetGameObject().SetActive(true);
  if (!Text_BestScore) return;
  // The icon hugs the number's left edge but never leaves the panel, however short it is.
  const float textX = Text_BestScore->GetTransform().LocalPosition().x;
  platform::Transform& icon = BestScoreIcon->GetTransform();
  platform::Vector3 p = icon.LocalPosition();
  p.x = std::max(textX - Text_BestScore->PreferredWidth() * 0.5f - kBestScoreIconGap, kBestScoreIconMinX);
  icon.SetLocalPosition(p);
}

void StartUI::Initialize(int bestScore) {
  DigGameManager* manager = DigGameManager::Instance();
  if (manager == nullptr) return;
  const GameData& data = manager->data;

  ShowBestScore(data.BestScore);

  if (Text_Level_Score) {
    const int level = data.Stage + 1;
    // Bound to its term, so a language chosen in the options reads the level in it at once.
    if (data.SavedScore <= 0) {
      platform::LocalizedText::Show(*Text_Level_Score, "UI_Label_Level", {level});
    } else {
      platform::LocalizedText::Show(*Text_Level_Score, "UI_Label_LevelScore",
                                    {level, platform::FormatNumber(data.SavedScore, "N0")});
    }
  }

  // With every priced skin owned the price reads as a sentinel; a rich player must not be
  // told about a skin that does not exist.
  const int cheapestPrice = manager->BestCheapSkinPrice();
  SetShown(Go_NewSkinAlert, cheapestPrice < DigGameManager::kNoSkinPrice && data.Coin >= cheapestPrice);
  SetShown(Go_NotClearMissionAlert, manager->NotClearMissionCount() > 0);

  if (leaderboardUI) leaderboardUI->Initialize(bestScore);
}

void StartUI::ShowBestAndRank(int bestScore) {
  if (const DigGameManager* manager = DigGameManager::Instance()) ShowBestScore(manager->data.BestScore);
  if (leaderboardUI) leaderboardUI->Initialize(bestScore);
}

void StartUI::SetBGSkin(int bgIndex, platform::Color color) {
  for (std::size_t i = 0; i < Titles.size(); ++i) {
    // An index that matches no title, such as -1, hides them all.
    SetShown(Titles[i], static_cast<int>(i) == bgIndex);
  }
  if (Text_BestScore) Text_BestScore->SetColor(color);
  if (Text_Level_Score) Text_Level_Score->SetColor(color);
  if (BestScoreIcon) BestScoreIcon->SetColor(color);
}

void StartUI::GameStart() {
  PlayClick();
  if (DigGameManager* manager = DigGameManager::Instance()) manager->GameStart();
  GetGameObject().SetActive(false);
}

void StartUI::GoMissionModeUI() {
  PlayClick();
  if (UIManager* ui = UIManager::Instance()) ui->CreateMissionUI();
}

void StartUI::GoSkinSelectUI() {
  PlayClick();
  if (UIManager* ui = UIManager::Instance()) ui->CreateSkinUI();
  SetShown(Go_NewSkinAlert, false);
}

void StartUI::OpenOptions() {
  PlayClick();
  if (UIManager* ui = UIManager::Instance()) ui->CreateOptionPopup();
}

}  // namespace deepdrill
