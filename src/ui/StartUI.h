#pragma once
// The start screen: the title of the current background, the level the next run starts
// at (with the score carried from cleared levels), the best score, the badges on the
// skin and mission buttons and the ranking panel. Set up once per load of the game scene.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class GamecenterLeaderboardUI;

class StartUI : public platform::Component {
 public:
  /// Gap, canvas units, between the best-score icon and the left edge of the number.
  static constexpr float kBestScoreIconGap = 65.0f;
  /// The icon's leftmost local x, however short the number.
  static constexpr float kBestScoreIconMinX = -100.0f;

  std::vector<platform::Ref<platform::GameObject>> Titles;  // one per background, by index
  platform::Ref<platform::Image> BestScoreIcon;
  platform::Ref<platform::Text> Text_BestScore;
  platform::Ref<platform::Text> Text_Level_Score;
  platform::Ref<platform::GameObject> Go_NewSkinAlert;          // may be none
  platform::Ref<platform::GameObject> Go_NotClearMissionAlert;  // may be none
  platform::Ref<GamecenterLeaderboardUI> leaderboardUI;

  // Fills the labels and badges from the live record; bestScore goes to the ranking panel.
  void Initialize(int bestScore);
  // The best score from the live record and the ranking panel anew, as a login that lands
  // after Initialize may change both; the level and the badges keep their values.
  void ShowBestAndRank(int bestScore);
  // Shows the title of background bgIndex alone and tints the score labels and icon.
  void SetBGSkin(int bgIndex, platform::Color color);
  // Start button: a stage-ladder run.
  void GameStart();
  // Missions button.
  void GoMissionModeUI();
  // Skins button: the shop, and the skin badge goes away for the rest of this load.
  void GoSkinSelectUI();
  // Options button.
  void OpenOptions();

 private:
  void ShowBestScore(int best);
};

}  // namespace deepdrill
