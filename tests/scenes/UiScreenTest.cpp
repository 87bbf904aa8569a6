// The game scene's screens as built, drawn by the headless renderer in English and Korean,
// on a phone, a pad and a tall phone with a notch: what each screen shows, that everything
// drawn lies on the screen (clear of the notch) with every label's text inside its
// rectangle, which layer lies on top, the low-HP warning's beat, and that every caption's
// term exists in both languages.
//
// Index
//   [SECTION] Fixture
//   [SECTION] What each screen shows
//   [SECTION] Popups and the cover
//   [SECTION] Terms and the warning's beat

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "UiLayoutCheck.h"
#include "UiSceneFixture.h"
#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/CV.h"
#include "game/DigGameTimer.h"
#include "game/Setting.h"
#include "online/GamecenterLeaderboardUI.h"
#include "platform/Animator.h"
#include "platform/CanvasGroup.h"
#include "platform/EventSystem.h"
#include "platform/Format.h"
#include "platform/Image.h"
#include "platform/LocalizedText.h"
#include "platform/TextPainter.h"
#include "platform/UiRenderPass.h"
#include "scenes/UiHud.h"
#include "scenes/UiPopupTemplates.h"
#include "ui/GameUI.h"
#include "ui/MissionGameUI.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "replay/BestRunFolder.h"
#include "ui/Popup_Option.h"
#include "ui/Popup_StarRate.h"
#include "ui/ResultUI.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::Localization;
using platform::Rect;
using platform::Text;
using test::RectsOverlap;
using test::RectWithin;
using test::ScreenCase;

// [SECTION] Fixture

// A big record, so the numbers are as long as they get in play.
constexpr int kBest = 1234567;
// Counted from zero: the labels show stage + 1, so 998 reads as level 999 and the next level as
// 1000, which takes the HUD from three digits to four.
constexpr int kStage = 998;
constexpr int kSaved = 987654;

class UiScreenTest : public test::UiSceneFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    test::UseScreen(GetParam());
    ASSERT_TRUE(Localization::SetCurrentLanguage(GetParam().language));
    BuildUi(kBest, kStage, kSaved);
  }

  // Everything the frame draws lies on the screen, and all but what is tied to its edges
  // lies in the safe area; every label's text fits its rectangle (wrapped text in its
  // height, other text in its width).
  void ExpectLaidOut(const std::string& state) {
    const Rect screen{0.0f, 0.0f, static_cast<float>(platform::Screen::Width()),
                      static_cast<float>(platform::Screen::Height())};
    const Rect safe = platform::Screen::SafeArea();
    std::vector<platform::UiRenderPass::Node> nodes;
    platform::UiRenderPass::CollectNodes(nodes);
    for (const platform::UiRenderPass::Node& node : nodes) {
      if (!(node.alpha > 0.0f)) continue;
      const platform::GameObject& object = *node.object;
      const platform::Graphic* graphic = object.GetComponent<platform::Graphic>();
      if (graphic == nullptr || !graphic->Enabled()) continue;
      const std::string what = state + ": " + object.Name();
      const Rect rect = graphic->Rect().ScreenRect();
      EXPECT_TRUE(RectWithin(rect, screen, 1.0f)) << what << " leaves the screen";
      // What is tied to the screen's edges (dims, the warning's rim) may run under a notch;
      // nothing else may.
      const bool edgeBound = rect.x <= 1.0f || rect.y <= 1.0f || rect.XMax() >= screen.XMax() - 1.0f ||
                             rect.YMax() >= screen.YMax() - 1.0f;
      if (!edgeBound) {
        EXPECT_TRUE(RectWithin(rect, safe, 1.0f)) << what << " leaves the safe area";
      }
      const auto* label = dynamic_cast<const Text*>(graphic);
      if (label == nullptr || label->text.empty()) continue;
      const platform::Vector2 size = label->Rect().Size();
      if (label->wrap) {
        EXPECT_LE(label->PreferredHeight(), size.y + 1.0f) << what << " \"" << label->text << "\" is too tall";
        // A word wider than the rectangle keeps its line whole and runs over its sides.
        for (const platform::TextLine& line :
             platform::TextPainter::Layout(label->text, label->fontSize, label->bold, true, size.x)) {
          EXPECT_LE(line.width, size.x + 1.0f) << what << " \"" << line.text << "\" is too wide";
        }
      } else {
        EXPECT_LE(label->PreferredWidth(), size.x + 1.0f) << what << " \"" << label->text << "\" is too wide";
      }
    }
  }

  // BuildUi leaves the start screen open. Tests of other screens close it first, so that its
  // graphics are neither drawn nor counted by ExpectLaidOut.
  void HideStartScreen() { ui_->startUI->GetGameObject().SetActive(false); }

  // A caption drawn over the shaft reads whatever colour lies under it: the layers drawn
  // before it that hold its glyphs (a pill, a dim) let at most a quarter of what lies
  // beneath show through, so a block's edges and numbers do not cut through the type, and
  // the type stands out at least 4.5:1 even over white, the brightest a block gets.
  void ExpectReadsOverAnyColour(const Text& label, const std::string& what) {
    const auto glyphs = DrawnGlyphs(label);
    ASSERT_TRUE(glyphs) << what << " is not drawn";
    std::vector<platform::UiRenderPass::Node> nodes;
    platform::UiRenderPass::CollectNodes(nodes);
    float through = 1.0f;  // share of the background that shows under the glyphs
    platform::Color over{1.0f, 1.0f, 1.0f, 1.0f};  // the layers laid over a white background
    bool reached = false;
    for (const platform::UiRenderPass::Node& node : nodes) {
      if (node.object == &label.GetGameObject()) {
        reached = true;
        break;
      }
      const auto* image = node.object->GetComponent<platform::Image>();
      if (image == nullptr || !image->Enabled() || !(node.alpha > 0.0f)) continue;
      if (!RectWithin(*glyphs, image->Rect().ScreenRect(), 0.0f)) continue;
      const platform::Color f = image->shape.fill, t = image->color;
      const platform::Color c{f.r * t.r, f.g * t.g, f.b * t.b, f.a * t.a};
      const float a = c.a * node.alpha;
      over = {over.r + (c.r - over.r) * a, over.g + (c.g - over.g) * a, over.b + (c.b - over.b) * a, 1.0f};
      through *= 1.0f - a;
    }
    ASSERT_TRUE(reached) << what;
    EXPECT_LE(through, 0.25f) << what << ": what lies under it shows through";
    const auto luminance = [](platform::Color c) {
      const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
      return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const float contrast = (luminance(label.color) + 0.05f) / (luminance(over) + 0.05f);
    EXPECT_GE(contrast, 4.5f) << what << " over white";
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, UiScreenTest, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& instance) { return std::string(instance.param.name); });

// [SECTION] What each screen shows

TEST_P(UiScreenTest, StartScreenShowsTheLevelTheBestScoreAndTheStartButton) {
  StartServices();
  ui_->startUI->leaderboardUI->OnLoadRanking(12345, 99999, kBest, "");
  Draw();

  const bool korean = std::string(GetParam().language) == "Korean";
  ExpectShows(ui_->startUI->Text_Level_Score, korean ? "레벨 999 (987,654)" : "Level 999 (987,654)", "level label");
  ExpectShows(ui_->startUI->Text_BestScore, "1,234,567", "best score");
  const auto* start = platform::Find("GameStart")->GetComponentInChildren<Text>();
  ExpectShows(start, Localization::Term("UI_Label_Start"), "start caption");
  ExpectShows(ui_->startUI->leaderboardUI->Text_Rank, korean ? "12,345위" : "Rank 12,345.", "rank");
  // The crown stays clear of the number it marks.
  const auto digits = DrawnGlyphs(*ui_->startUI->Text_BestScore);
  ASSERT_TRUE(digits);
  EXPECT_LT(ui_->startUI->BestScoreIcon->Rect().ScreenRect().XMax(), digits->x);
  EXPECT_FALSE(ui_->gameUI->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(ui_->retryUI->GetGameObject().ActiveInHierarchy());
  ExpectLaidOut("start");

  // The first place has its own line where the share of players stands.
  ui_->startUI->leaderboardUI->OnLoadRanking(1, 99999, kBest, "");
  Draw();
  ExpectShows(ui_->startUI->leaderboardUI->Text_TopRate, Localization::Term("UI_Label_TopPlayer"), "top player");
  ExpectLaidOut("start, first place");
}

TEST_P(UiScreenTest, HudShowsScoreLevelsAndTheWarning) {
  HideStartScreen();
  // The stage gives the two level labels, 120 is the progress that fills the bar, and a limit of 0
  // means no countdown.
  ui_->OpenGameUI(false, 20, kStage, 120.0f, 0, CurMissionUIType::none, "");
  ui_->gameUI->SetScore(123456);
  // 200 is past the 120 given above, so this also covers progress that overshoots the target.
  ui_->gameUI->SetProgress(200.0f);
  ui_->gameUI->SetHPAlert(4);
  RunFrames(1);
  Draw();

  ExpectShows(ui_->gameUI->Text_CurScore, "123,456", "score");
  ExpectShows(ui_->gameUI->Text_CurLevel, "999", "this level");
  // Level numbers carry no thousands separator, unlike the score.
  ExpectShows(ui_->gameUI->Text_NextLevel, "1000", "next level");
  ExpectShows(ui_->gameUI->Go_HPAlert->GetComponentInChildren<Text>(), Localization::Term("UI_Label_LowHP"), "warning");
  EXPECT_FALSE(ui_->gameUI->timer->GetGameObject().ActiveInHierarchy());
  // The bar is full, so the next level's end has turned.
  EXPECT_EQ(ui_->gameUI->Progress->nextLevelImage->color, ui_->gameUI->Progress->completeProgressColor);
  ExpectLaidOut("hud");
}

TEST_P(UiScreenTest, MissionHudShowsTheLineAndTheCountdownSideBySide) {
  HideStartScreen();
  ui_->OpenGameUI(true, 20, 0, 0.0f, 90, CurMissionUIType::distance, "{0}m/{1}m");
  ui_->gameUI->missionText->MarkText = "{0}m/1,000m";
  ui_->gameUI->missionText->MissionValueCallback(355, 0, 0);
  RunFrames(1);
  Draw();

  ExpectShows(ui_->gameUI->missionText->missionText, "355m/1,000m", "mission line");
  ExpectShows(ui_->gameUI->timer->txt, "01:30", "countdown");
  EXPECT_FALSE(ui_->gameUI->Text_CurScore->GetGameObject().ActiveInHierarchy());
  const Rect line = ui_->gameUI->missionText->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
  const Rect clock = ui_->gameUI->timer->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_FALSE(RectsOverlap(line, clock));
  EXPECT_NEAR(line.Center().y, clock.Center().y, 1.0f) << "one row";
  ExpectLaidOut("mission hud");

  // Without a limit the line has the top to itself, in the middle.
  ui_->OpenGameUI(true, 20, 0, 0.0f, 0, CurMissionUIType::score, "{0}/70");
  RunFrames(1);
  const Rect alone = ui_->gameUI->missionText->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_NEAR(alone.Center().x, platform::Screen::Width() * 0.5f, 1.0f);
  EXPECT_FALSE(ui_->gameUI->timer->GetGameObject().ActiveInHierarchy());

  // The missions won by losing every hit point count them down in words beside the clock.
  ui_->OpenGameUI(true, 150, 0, 0.0f, 20, CurMissionUIType::die, MissionCV::GetMarkText(20, 0));
  ui_->gameUI->missionText->MissionValueCallback(0, 0, 150);
  RunFrames(1);
  Draw();
  ExpectShows(ui_->gameUI->missionText->missionText, platform::Format(Localization::Term("UI_Label_DieMark"), 150),
              "dying mark");
  ExpectLaidOut("dying mission hud");
}

TEST_P(UiScreenTest, ResultScreenShowsScoresAndTheVideoOffer) {
  StartServices();
  HideStartScreen();
  ui_->CreateResultUI(123456, kBest, [](RetryType) {});
  RunFrames(1);
  Draw();

  ExpectShows(ui_->retryUI->Text_CurScore, "123,456", "score");
  ExpectShows(ui_->retryUI->Text_BestScore, "1,234,567", "best score");
  ExpectShows(ui_->retryUI->Go_ScoreMessage->GetComponentInChildren<Text>(), Localization::Term("UI_Label_Score"), "banner");
  EXPECT_FALSE(ui_->retryUI->Go_NewBestMessage->ActiveInHierarchy());
  ExpectShows(ui_->retryUI->Go_AdvertiseBtn->GetComponentInChildren<Text>(), Localization::Term("UI_Label_Revive"), "revive");
  const auto digits = DrawnGlyphs(*ui_->retryUI->Text_BestScore);
  ASSERT_TRUE(digits);
  EXPECT_LT(ui_->retryUI->Tf_BestScoreIcon->GetComponent<platform::RectTransform>()->ScreenRect().XMax(), digits->x);
  EXPECT_FALSE(ui_->retryUI->Go_Taptocontinue->ActiveInHierarchy());
  ExpectLaidOut("result");

  RunSeconds(ResultUI::kExitBlockSec + 0.1);
  Draw();
  ExpectShows(ui_->retryUI->Go_Taptocontinue->GetComponentInChildren<Text>(), Localization::Term("UI_Label_TapToContinue"), "hint");
  ExpectReadsOverAnyColour(*ui_->retryUI->Go_Taptocontinue->GetComponentInChildren<Text>(), "hint");
  // The revive-item button is laid out too, for when it is offered.
  ui_->retryUI->Tf_PurchseBtn->SetActive(true);
  ui_->retryUI->Text_ReviveItemCount->SetText("10");
  ExpectLaidOut("result with the revive item");
}

TEST_P(UiScreenTest, LevelClearShowsTheMessageAndTheBonusOffer) {
  StartServices();
  HideStartScreen();
  const std::string message = platform::Format(Localization::Term("CompleteLevel"), kStage + 1);
  ui_->LevelClearMessage(message);
  RunFrames(1);
  Draw();

  ExpectShows(ui_->Text_GameClear, message, "message");
  ExpectShows(ui_->Text_BonusCount, "x3", "bonus multiplier");
  EXPECT_FALSE(ui_->Go_TapToContinueMsg->ActiveInHierarchy());

  RunSeconds(UIManager::kBonusExitBlockSec + 0.1);
  Draw();
  ExpectShows(ui_->Go_TapToContinueMsg->GetComponentInChildren<Text>(), Localization::Term("UI_Label_TapToContinue"), "hint");
  ExpectReadsOverAnyColour(*ui_->Go_TapToContinueMsg->GetComponentInChildren<Text>(), "hint");
  // The hint rides under the button, clear of it.
  const Rect bonus = ui_->GetBonusRewardBtn->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
  const Rect hint = ui_->Go_TapToContinueMsg->GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_LT(hint.YMax(), bonus.y);
  ExpectLaidOut("level clear");
}

TEST_P(UiScreenTest, MissionMessagesFit) {
  HideStartScreen();
  for (const char* term : {"CompleteMission", "FailMission"}) {
    ui_->MissionClearMessageEffect(Localization::Term(term), [] {}, 2.0f);
    RunFrames(1);
    Draw();
    ExpectShows(ui_->Text_GameClear, Localization::Term(term), term);
    ExpectLaidOut(term);
    // Outlasts the 2.0 passed to the effect, so the first message has run its time before the
    // second one starts.
    RunSeconds(2.1);
  }
}

// [SECTION] Popups and the cover

TEST_P(UiScreenTest, EachPopupLiesOnTopAndFits) {
  const platform::Vector2 centre{platform::Screen::Width() * 0.5f, platform::Screen::Height() * 0.5f};
  // The longest skin name in this language, so the get-skin message is as long as it gets.
  int longest = 0;
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    if (SkinCV::GetName(i).size() > SkinCV::GetName(longest).size()) longest = i;
  }
  // And the longest mission description, in the confirmation a tile opens.
  int longestMission = 1;
  for (int number = 1; number <= MissionCV::FullCount; ++number) {
    if (MissionCV::Description(number).size() > MissionCV::Description(longestMission).size()) longestMission = number;
  }
  // A best run to watch, so the options show their entry for it.
  const test::BestRunFolder bestRun;
  bestRun.SaveBestRun();
  const struct {
    const char* name;
    std::function<void()> open;
    const char* shows = nullptr;  // a button the popup must show
  } popups[] = {
      {"options", [&] { ui_->CreateOptionPopup(); }, "WatchBestRun"},
      {"device clock",
       [&] {
         ui_->CreateConfirmPopup(Localization::Term("CheckDeviceTimeTitle"), Localization::Term("CheckDeviceTime"),
                                 Localization::Term("UI_Confirm"), "", nullptr, true);
       }},
      {"exit",
       [&] {
         ui_->CreateConfirmPopup(Localization::Term("UI_ExitTitle"), Localization::Term("UI_ExitMsg"),
                                 Localization::Term("UI_Confirm"), Localization::Term("UI_Cancel"), nullptr, false);
       }},
      {"get skin", [&] { ui_->CreateGetSkinPopup(longest); }},
      {"buy skin",
       [&] {
         ui_->CreateConfirmPopup(Localization::Term("UI_BuySkinTitle"),
                                 Localization::FormatTerm("UI_BuySkinNote", {SkinCV::GetName(longest)}),
                                 Localization::Term("UI_Confirm"), Localization::Term("UI_Cancel"), nullptr, false);
       }},
      {"mission",
       [&] {
         ui_->CreateConfirmPopup(MissionCV::Title(longestMission), MissionCV::Description(longestMission),
                                 Localization::Term("UI_Confirm"), Localization::Term("UI_Cancel"), nullptr, false);
       }},
      {"rating", [&] { platform::Instantiate(ui_->starRatePopupPrefab, &ui_->Tf_PopupParent->GetTransform()); }},
  };
  for (const auto& popup : popups) {
    popup.open();
    RunFrames(2);
    Draw();
    ASSERT_FALSE(ui_->Tf_PopupParent->GetTransform().Children().empty()) << popup.name;
    platform::GameObject* root = &ui_->Tf_PopupParent->GetTransform().Children().back()->GetGameObject();
    platform::GameObject* hit = platform::EventSystem::TopmostAt(centre);
    ASSERT_NE(hit, nullptr) << popup.name;
    bool underPopup = false;
    for (const platform::Transform* t = &hit->GetTransform(); t != nullptr; t = t->Parent()) {
      underPopup = underPopup || &t->GetGameObject() == root;
    }
    EXPECT_TRUE(underPopup) << popup.name << ": " << hit->Name() << " lies on top";
    if (popup.shows != nullptr) {
      const platform::GameObject* shown = platform::Find(popup.shows);
      EXPECT_TRUE(shown != nullptr && shown->GetTransform().IsChildOf(root->GetTransform())) << popup.name << ": no " << popup.shows;
    }
    for (Text* label : root->GetComponentsInChildren<Text>()) {
      if (!label->text.empty()) {
        EXPECT_TRUE(DrawnGlyphs(*label).has_value()) << popup.name << ": " << label->GetGameObject().Name() << " \"" << label->text << "\"";
      }
    }
    ExpectLaidOut(popup.name);
    platform::Destroy(root);
    RunFrames(1);
  }
}

TEST_P(UiScreenTest, TheFadeCoversEvenAPopup) {
  ui_->CreateOptionPopup();
  RunFrames(1);
  ui_->DoBlackScene(true, 0.25f, nullptr);
  RunSeconds(0.3);
  const platform::Vector2 centre{platform::Screen::Width() * 0.5f, platform::Screen::Height() * 0.5f};
  EXPECT_EQ(platform::EventSystem::TopmostAt(centre), &ui_->black->GetGameObject());
  EXPECT_TRUE(RectWithin({0, 0, static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())},
                     ui_->black->Rect().ScreenRect(), 0.5f));
}

// [SECTION] Terms and the warning's beat

class UiCaptionTest : public test::UiSceneFixture {};

// The terms the captions of every screen and popup are bound to.
std::set<std::string> CaptionTerms(UIManager& ui) {
  for (const platform::Template& popup : {MessagePopupTemplate(), OptionPopupTemplate(), GetSkinPopupTemplate(),
                                          StarRatePopupTemplate(), PausePopupTemplate()}) {
    platform::Instantiate(popup, &ui.Tf_PopupParent->GetTransform());
  }
  std::set<std::string> terms;
  for (const platform::LocalizedText* caption : platform::FindObjectsOfType<platform::LocalizedText>(true)) {
    terms.insert(caption->term);
  }
  return terms;
}

TEST_F(UiCaptionTest, EveryCaptionTermExistsInBothLanguages) {
  BuildUi();
  const std::set<std::string> terms = CaptionTerms(*ui_);
  ASSERT_FALSE(terms.empty());
  for (const char* language : {"English", "Korean"}) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(language));
    for (const std::string& term : terms) {
      EXPECT_TRUE(Localization::HasTerm(term)) << term;
      EXPECT_FALSE(Localization::Term(term).empty()) << term << " in " << language;
    }
  }
}

// A label term is there to be read: by a caption, or by a screen that writes it in when
// its moment comes.
TEST_F(UiCaptionTest, EveryLabelTermOfTheTableIsShownSomewhere) {
  BuildUi();
  std::set<std::string> shown = CaptionTerms(*ui_);
  for (const char* written : {"UI_Label_Level", "UI_Label_LevelScore", "UI_Label_Rank", "UI_Label_TopPlayer",
                              "UI_Label_DieMark", "UI_Label_Use", "UI_Label_Hours"}) {
    shown.insert(written);
  }
  std::ifstream in(DEEPDRILL_SOURCE_DATA_DIR "/terms.json");
  const nlohmann::json table = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(table.contains("terms"));
  int labels = 0;
  for (const auto& [key, texts] : table["terms"].items()) {
    if (key.rfind("UI_Label_", 0) != 0) continue;
    ++labels;
    EXPECT_EQ(shown.count(key), 1u) << key << " is never shown";
  }
  EXPECT_GT(labels, 40);
}

TEST_F(UiCaptionTest, CaptionsChangeWithTheLanguageOnEveryScreen) {
  BuildUi();
  Text* start = platform::Find("GameStart")->GetComponentInChildren<Text>();
  Text* hint = ui_->Go_TapToContinueMsg->GetComponentInChildren<Text>(true);  // hidden until a level is cleared
  ASSERT_TRUE(Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(start->text, Localization::Term("UI_Label_Start"));
  EXPECT_NE(start->text, "Start");
  ui_->Go_TapToContinueMsg->SetActive(true);
  EXPECT_EQ(hint->text, Localization::Term("UI_Label_TapToContinue"));
}

TEST_F(UiCaptionTest, WarningBeatsTwiceAsFastBelowHalfTheAlertHP) {
  BuildUi();
  ui_->OpenGameUI(false, 20, 0, 100.0f, 0, CurMissionUIType::none, "");
  auto* group = ui_->gameUI->Go_HPAlert->GetComponent<platform::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Half a beat in: faint at the calm pace, full again at the fast one.
  const struct {
    int hp;
    bool full;
  } cases[] = {{CV::CharacterAlertHP, false}, {CV::CharacterAlertHP / 2 - 1, true}};
  // The fast beat takes half the time, so half a calm beat is a whole fast one: the calm warning
  // is at its faintest while the fast one is back to full.
  for (const auto& c : cases) {
    // One HP above the alert level clears the warning, so each case starts its beat afresh and not
    // partway through the previous one.
    ui_->gameUI->SetHPAlert(CV::CharacterAlertHP + 1);
    ui_->gameUI->SetHPAlert(c.hp);
    ASSERT_TRUE(ui_->gameUI->Go_HPAlert->ActiveInHierarchy()) << c.hp;
    RunFrames(1);
    RunSeconds(kHPAlertBeatSec * 0.5);
    if (c.full) {
      // The limits of 0.9 and 0.5 leave room for the sample falling a little off the exact peak or
      // trough.
      EXPECT_GT(group->alpha, 0.9f) << c.hp;
    } else {
      EXPECT_LT(group->alpha, 0.5f) << c.hp;
    }
  }
}

}  // namespace
}  // namespace deepdrill
