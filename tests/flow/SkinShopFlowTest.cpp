// The skin shop used through the real scenes as a finger would: the skins button opens it
// on the equipped skin and takes the badge away, flicks of the pager choose a skin, a buy
// paid with exactly its price equips and saves it and shows the new skin, skins of the
// second set bring their own background and music, and leaving by the back button or the
// back key dresses the drill in the equipped skin, whatever page was looked at last.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "catalogue/SkinCV.h"
#include "flow/FlowFixture.h"
#include "level/BackgroundManager.h"
#include "level/MapColorManager.h"
#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/ScrollSnap.h"
#include "platform/Skeleton.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Text.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/SkinUI.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

class SkinShopFlowTest : public test::FlowFixture {
 protected:
  static constexpr const char* kSkinsButton = "GoSkinSelectUI";

  // A record with coins, the skins owned (the first of them equipped).
  static GameData RecordOwning(int coins, const std::vector<int>& owned) {
    GameData data;
    data.Coin = coins;
    data.skinList.clear();
    for (int index : owned) {
      data.skinList.push_back({index, data.skinList.empty() ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip});
    }
    return data;
  }

  static SkinUI* Shop() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr ? ui->skinUI.Get() : nullptr;
  }
  static bool ShopShown() { return Shop() != nullptr && Shown(&Shop()->GetGameObject()); }
  static StartUI* Start() { return UIManager::Instance()->startUI.Get(); }
  static bool StartScreenShown() { return Start() != nullptr && Shown(&Start()->GetGameObject()); }
  static std::vector<std::string> PopupTitles() {
    std::vector<std::string> titles;
    for (Popup_Message* popup : platform::FindObjectsOfType<Popup_Message>()) {
      titles.push_back(popup->Text_Title ? popup->Text_Title->text : std::string());
    }
    return titles;
  }
  static std::string DrillSkin() { return std::string(Drill()->DrillSkeleton->GetSkeleton().SkinName()); }
  static BackgroundManager& Background() { return *Manager()->colorManager->bgManager; }

  void OpenShop() {
    ASSERT_TRUE(Tap(kSkinsButton)) << "no skins button on the start screen";
    ASSERT_TRUE(ShopShown());
    RunFrames(2);
  }
  // One quick flick across the pager: the next page comes in (or the previous one), and
  // the frames until it has settled and the shop has seen it.
  void Flick(bool toNext) {
    platform::ScrollSnap* pager = Shop()->scroll.Get();
    const platform::Rect view = pager->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
    const float sweepPx = view.width * 0.25f * (toNext ? -1.0f : 1.0f);
    const platform::Vector2 from = view.Center() - platform::Vector2{sweepPx * 0.5f, 0.0f};
    Drag(from, from + platform::Vector2{sweepPx, 0.0f}, 4);
    RunUntil([pager] { return !pager->IsDragging() && !pager->IsSnapping(); }, 3.0);
    RunFrames(2);
  }
  // Flicks until page is in the middle; false when the pager does not get there.
  bool FlickTo(int page) {
    platform::ScrollSnap* pager = Shop()->scroll.Get();
    for (int flicks = 0; flicks < SkinCV::SkinFullCount && pager->CurrentPage() != page; ++flicks) {
      Flick(pager->CurrentPage() < page);
    }
    return pager->CurrentPage() == page && Shop()->CurrentSelectIndex == page;
  }
  // The skin in the middle is the one the labels and the action area speak of.
  static void ExpectShopSpeaksOf(int index) {
    SkinUI* shop = Shop();
    DigGameManager* manager = Manager();
    EXPECT_EQ(shop->CurrentSelectIndex, index);
    EXPECT_EQ(shop->Text_Name->text, SkinCV::GetName(index));
    EXPECT_EQ(shop->Text_CoinCount->text, platform::Format("{0:N0}", manager->data.Coin));
    const bool owned = manager->IsExistSkin(index);
    EXPECT_EQ(Shown(shop->Go_EquiedUI.Get()), owned && manager->IsEquipSkin(index)) << "skin " << index;
    EXPECT_EQ(Shown(shop->Go_NotEquipUI.Get()), owned && !manager->IsEquipSkin(index)) << "skin " << index;
    EXPECT_EQ(Shown(shop->Go_BuyUI.Get()), !owned && !SkinCV::IsMissionClearCondition(index)) << "skin " << index;
    if (Shown(shop->Go_BuyUI.Get())) {
      EXPECT_EQ(shop->Text_Price->text, platform::Format("{0:N0}", SkinCV::GetPrice(index)));
    }
  }
  // The background variant of set shows and the others do not; the camera takes its
  // colour and the music is one of its clips.
  static void ExpectBackgroundSet(int set) {
    BackgroundManager& background = Background();
    for (int i = 0; i < static_cast<int>(background.skinItems.size()); ++i) {
      EXPECT_EQ(Shown(background.skinItems[i].Go_Backgrounds.Get()), i == set) << "variant " << i;
    }
    const BackgroundSkinItems& items = background.skinItems.at(set);
    EXPECT_EQ(background.mainCam->backgroundColor, items.CameraColor);
    const platform::AudioClipRef& music = SoundManager::Instance()->CurrentBGM->Clip();
    EXPECT_NE(std::find(items.BGMClips.begin(), items.BGMClips.end(), music), items.BGMClips.end())
        << "the music is not one of set " << set << "'s";
  }
};

// [SECTION] Entering and looking around

TEST_F(SkinShopFlowTest, TheSkinsButtonOpensTheShopOnTheEquippedSkinAndTheBadgeGoes) {
  StoreRecord(RecordOwning(20, {3, 0}));
  Boot();
  ASSERT_TRUE(Start()->Go_NewSkinAlert->ActiveSelf()) << "20 coins pay for the cheapest skin";

  OpenShop();
  EXPECT_FALSE(StartScreenShown());
  EXPECT_FALSE(Start()->Go_NewSkinAlert->ActiveSelf());
  EXPECT_EQ(Logged("Skin_Enter"), 1);
  EXPECT_EQ(Shop()->scroll->CurrentPage(), 3);
  ExpectShopSpeaksOf(3);
  ASSERT_FALSE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
  EXPECT_EQ(BackButtonManager::Instance()->DIC_BACKBTN.rbegin()->second.method, "ExitToMain");

  // Each flick brings the next skin into the middle and the labels follow it: one not
  // owned, then the reward skin, which has no price, only its condition.
  ASSERT_TRUE(FlickTo(4));
  ExpectShopSpeaksOf(4);
  ASSERT_TRUE(FlickTo(SkinCV::kMissionRewardSkin));
  ExpectShopSpeaksOf(SkinCV::kMissionRewardSkin);
  EXPECT_TRUE(Shown(&Shop()->Text_MissionClearCondition->GetGameObject()));
  ASSERT_TRUE(FlickTo(0));
  ExpectShopSpeaksOf(0);
  EXPECT_TRUE(Manager()->IsEquipSkin(3)) << "looking equips nothing";
  EXPECT_EQ(StoredRecord().skinList, RecordOwning(20, {3, 0}).skinList) << "looking saves nothing";

  ASSERT_TRUE(Tap("ExitToMain"));
  EXPECT_FALSE(ShopShown());
  EXPECT_TRUE(StartScreenShown());
  EXPECT_FALSE(Start()->Go_NewSkinAlert->ActiveSelf()) << "the start screen is not filled again";
  EXPECT_TRUE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
}

TEST_F(SkinShopFlowTest, EachArrowStepsOnePageAndNoArrowIsOfferedWhereItWouldLeadNowhere) {
  const int lastPage = SkinCV::SkinFullCount - 1;
  StoreRecord(RecordOwning(0, {lastPage - 1, 0}));
  Boot();
  OpenShop();
  ASSERT_EQ(Shop()->CurrentSelectIndex, lastPage - 1);
  EXPECT_TRUE(ScriptRunner::TapPoint("PageLeft").has_value());
  ASSERT_TRUE(Tap("PageRight"));
  RunFrames(2);
  EXPECT_EQ(Shop()->CurrentSelectIndex, lastPage);
  EXPECT_FALSE(ScriptRunner::TapPoint("PageRight").has_value()) << "nothing lies past the last page";

  int taps = 0;
  while (taps <= SkinCV::SkinFullCount && Tap("PageLeft")) {
    ++taps;
    RunFrames(2);
    EXPECT_EQ(Shop()->CurrentSelectIndex, lastPage - taps);
    EXPECT_TRUE(ScriptRunner::TapPoint("PageRight").has_value()) << "page " << Shop()->CurrentSelectIndex;
  }
  EXPECT_EQ(taps, lastPage) << "the left arrow went with the first page, not before";
  EXPECT_EQ(Shop()->CurrentSelectIndex, 0);
}

// [SECTION] Buying

struct BuyCase {
  const char* name;
  int coinsOverPrice;
  bool bought;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class SkinBuyFlowTest : public SkinShopFlowTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(SkinBuyFlowTest, ABuyIsPaidEquippedSavedAndShownOrRefused) {
  const BuyCase& c = GetParam();
  constexpr int kSkin = 5;
  const int coins = SkinCV::GetPrice(kSkin) + c.coinsOverPrice;
  StoreRecord(RecordOwning(coins, {0}));
  Boot();
  OpenShop();
  ASSERT_TRUE(FlickTo(kSkin));
  ASSERT_TRUE(Tap("BuySkin"));
  const std::string title = platform::Localization::Term(c.bought ? "UI_BuySkinTitle" : "UI_NotEnoughCoinTitle");
  ASSERT_EQ(PopupTitles(), std::vector<std::string>{title});
  ASSERT_TRUE(TapWhenShown("Ok"));
  RunFrames(2);

  DigGameManager* manager = Manager();
  const GameData stored = StoredRecord();
  const std::vector<Popup_GetSkin*> skinPopups = platform::FindObjectsOfType<Popup_GetSkin>();
  if (c.bought) {
    EXPECT_EQ(manager->data.Coin, c.coinsOverPrice);
    EXPECT_TRUE(manager->IsEquipSkin(kSkin));
    EXPECT_FALSE(manager->IsEquipSkin(0));
    EXPECT_EQ(stored.Coin, c.coinsOverPrice);
    EXPECT_EQ(stored.skinList, (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip}, {kSkin, TORVEXSkinState::Equip}}));
    ASSERT_EQ(skinPopups.size(), 1u);
    EXPECT_NE(skinPopups.front()->Text_Description->text.find(SkinCV::GetName(kSkin)), std::string::npos);
  } else {
    EXPECT_EQ(manager->data.Coin, coins);
    EXPECT_FALSE(manager->IsExistSkin(kSkin));
    EXPECT_EQ(stored.Coin, coins);
    EXPECT_EQ(stored.skinList, RecordOwning(coins, {0}).skinList);
    EXPECT_TRUE(skinPopups.empty());
  }
  EXPECT_TRUE(PopupTitles().empty());
  ExpectShopSpeaksOf(kSkin);
}

INSTANTIATE_TEST_SUITE_P(Coins, SkinBuyFlowTest,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 0, true}, BuyCase{"OneCoinShort", -1, false}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// [SECTION] Backgrounds and music

TEST_F(SkinShopFlowTest, SkinsOfTheSecondSetBringItsBackgroundAndMusic) {
  constexpr int kSecondSetSkin = 13;
  StoreRecord(RecordOwning(SkinCV::GetPrice(kSecondSetSkin), {0, 14}));
  Boot();
  ExpectBackgroundSet(SkinCV::GetBgIndex(0));
  ASSERT_NE(SkinCV::GetBgIndex(0), SkinCV::GetBgIndex(kSecondSetSkin));
  OpenShop();

  ASSERT_TRUE(FlickTo(kSecondSetSkin));
  ASSERT_TRUE(Tap("BuySkin"));
  ASSERT_TRUE(TapWhenShown("Ok"));
  RunFrames(2);
  ASSERT_TRUE(Manager()->IsEquipSkin(kSecondSetSkin));
  ExpectBackgroundSet(SkinCV::GetBgIndex(kSecondSetSkin));
  EXPECT_TRUE(Start()->Titles.at(SkinCV::GetBgIndex(kSecondSetSkin))->ActiveSelf()) << "the start screen's title follows";
  const platform::AudioClipRef secondSetMusic = SoundManager::Instance()->CurrentBGM->Clip();

  // The skin popup is closed first, as the player would.
  ASSERT_TRUE(TapWhenShown("Done"));
  RunFrames(2);
  ASSERT_TRUE(FlickTo(14));
  ASSERT_TRUE(Tap("EquipSkin"));
  ASSERT_TRUE(Manager()->IsEquipSkin(14));
  ExpectBackgroundSet(SkinCV::GetBgIndex(14));
  EXPECT_EQ(SoundManager::Instance()->CurrentBGM->Clip(), secondSetMusic) << "the same set keeps its music";

  ASSERT_TRUE(FlickTo(0));
  ASSERT_TRUE(Tap("EquipSkin"));
  ExpectBackgroundSet(SkinCV::GetBgIndex(0));
  EXPECT_TRUE(Start()->Titles.at(SkinCV::GetBgIndex(0))->ActiveSelf());
  EXPECT_EQ(StoredRecord().skinList.front().state, TORVEXSkinState::Equip) << "the equip is saved";
}

// [SECTION] Leaving

struct LeaveCase {
  const char* name;
  bool byBackKey;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class SkinLeaveFlowTest : public SkinShopFlowTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SkinLeaveFlowTest, LeavingDressesTheDrillInTheEquippedSkinNotTheOneLookedAt) {
  StoreRecord(RecordOwning(0, {0, 3, 5}));
  Boot();
  ASSERT_EQ(DrillSkin(), "0");
  OpenShop();
  ASSERT_TRUE(FlickTo(3));
  ASSERT_TRUE(Tap("EquipSkin"));
  ASSERT_TRUE(Manager()->IsEquipSkin(3));
  ExpectShopSpeaksOf(3);
  ASSERT_TRUE(FlickTo(5));
  ExpectShopSpeaksOf(5);

  if (GetParam().byBackKey) {
    PressBackAfterRest();
  } else {
    ASSERT_TRUE(Tap("ExitToMain"));
  }
  EXPECT_FALSE(ShopShown());
  EXPECT_TRUE(StartScreenShown());
  EXPECT_EQ(DrillSkin(), "3");
  EXPECT_TRUE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage);
  EXPECT_EQ(StoredRecord().skinList,
            (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip}, {3, TORVEXSkinState::Equip}, {5, TORVEXSkinState::NotEquip}}));

}

INSTANTIATE_TEST_SUITE_P(Ways, SkinLeaveFlowTest,
                         ::testing::Values(LeaveCase{"ByTheBackButton", false}, LeaveCase{"ByTheBackKey", true}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace deepdrill
