// The skin shop: opening on the equipped skin's page, the area under the pager (buy with
// the price, equip, equipped, the reward skin's condition), buying with its two popups,
// equipping, following the pager, leaving in the equipped skin, the previews' skins and
// tints, and the coin effect's fade.
//
// Index
//   [SECTION] Fixture
//   [SECTION] Opening and the area under the pager
//   [SECTION] Buying
//   [SECTION] Pager, equipping, leaving
//   [SECTION] Previews and the coin effect

#include "ui/SkinUI.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "ScreensFixture.h"
#include "catalogue/SkinCV.h"
#include "game/GameFiles.h"
#include "platform/Format.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/ScrollSnap.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SkeletonData.h"
#include "platform/Time.h"
#include "playfield/Character.h"
#include "services/StoredKeys.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// [SECTION] Fixture

constexpr float kCoinEffectSec = 1.0f;
// Used for the pager, its content, the pages and ScrollSnap's pageWidth alike; the snapping works
// out pages from that width, so the values must stay equal.
constexpr float kPageWidth = 720.0f;
// Stands in the Cancel label before the popup fills it. A notice that must have no cancel text is
// then seen to clear the label, not merely to leave it alone.
constexpr const char* kAuthoredCancel = "authored cancel";
constexpr platform::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Gives skins 0 to 15 a different color each, so a slot's color alone tells which skin painted it:
// 0 is (0, 0.25, 1), 9 is (0.6, 0.25, 0.4), 15 is (1, 0.25, 0).
platform::Color SkinColor(int i) { return {static_cast<float>(i) / 15.0f, 0.25f, 1.0f - static_cast<float>(i) / 15.0f, 1.0f}; }

// One body slot painted by each of the skins "0".."15", and the coin burst's animation.
std::shared_ptr<platform::SkeletonData> MakeShopRig() {
  auto data = std::make_shared<platform::SkeletonData>();
  // The only bone and the only slot, so the tests reach them as Bones()[0] and Slots()[0]. Adding
  // another one before these would shift what those checks read.
  const int root = data->AddBone({.name = "root"});
  const int body = data->AddSlot({.name = "body", .bone = root, .attachment = "body"});
  data->AddAttachment(body, {"body", platform::ShapeStyle{}, {-10.0f, -10.0f, 20.0f, 20.0f}});
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    // The skin's name is its number in decimal, which is what the tests compare SkinName() with.
    data->AddSkin({.name = std::to_string(i), .colors = {{body, SkinColor(i)}}});
  }
  data->AddAnimation({.name = "coin_start_ui", .durationSec = kCoinEffectSec});
  return data;
}

// Builds the whole shop by hand, without scene assets, and wires the fields a scene would fill.
// Tests call the shop's methods directly in place of button presses, then read the record, the
// store, the labels and the sound voices.
class SkinUITest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // The terms must be loaded before a language is chosen, and both before a test asks Term() for
    // an expected text.
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    // The back key acts in the game scene only.
    platform::SceneManager::Register(1, [] {});
    platform::SceneManager::LoadScene(1);
    RunFrames(1);

    // Services, manager and sound exist before the screens are built, so the shop finds them from
    // its first frame.
    CreateServices();
    manager_ = MakeIdleManager();
    MakeSound();
    // One rig serves the coin effect and all the previews. Each SkeletonAnimation still has a
    // skeleton of its own, so the previews can wear different skins.
    const std::shared_ptr<platform::SkeletonData> rig = MakeShopRig();

    // Stays open to the end of SetUp, by which time all the fields below are assigned.
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* canvas = MakeCanvas();
    ui_ = Make("UIManager")->AddComponent<UIManager>();
    ui_->Tf_Canvas = canvas;
    ui_->startUI = MakeRect("StartUI", canvas)->AddComponent<StartUI>();

    platform::GameObject* screen = MakeRect("SkinUI", canvas, {}, {720.0f, 1280.0f});
    shop_ = screen->AddComponent<SkinUI>();
    ui_->skinUI = shop_;
    shop_->Text_CoinCount = MakeText("Text_CoinCount", screen, {0.0f, 560.0f});
    shop_->Text_Name = MakeText("Text_Name", screen, {0.0f, -300.0f});
    // This area and the three others under the pager share the position (0, -450), so only one may
    // be active at a time. The price label is a child of this one and goes away with it.
    platform::GameObject* buy = MakeRect("Go_BuyUI", screen, {0.0f, -450.0f});
    shop_->Go_BuyUI = buy;
    shop_->Text_Price = MakeText("Text_Price", buy);
    shop_->Go_NotEquipUI = MakeRect("Go_NotEquipUI", screen, {0.0f, -450.0f});
    shop_->Go_EquiedUI = MakeRect("Go_EquiedUI", screen, {0.0f, -450.0f});
    shop_->Text_MissionClearCondition = MakeText("Text_MissionClearCondition", screen, {0.0f, -450.0f});
    shop_->AddCoinEffect = MakeRect("AddCoinEffect", screen)->AddComponent<platform::SkeletonAnimation>(rig);

    platform::GameObject* pager = MakeRect("Pager", screen, {}, {kPageWidth, 600.0f});
    shop_->scroll = pager->AddComponent<platform::ScrollSnap>();
    platform::GameObject* content = MakeRect("Content", pager, {}, {kPageWidth, 600.0f});
    shop_->scroll->content = content->GetComponent<platform::RectTransform>();
    shop_->scroll->pageWidth = kPageWidth;
    for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
      platform::GameObject* page = MakeRect("Page" + std::to_string(i), content, {}, {kPageWidth, 600.0f});
      // The order of pushing matters: index i is at once the page, the skin's number and the
      // preview's place in skinGraphics.
      shop_->skinGraphics.emplace_back(Make("Preview", page)->AddComponent<platform::SkeletonAnimation>(rig));
    }
    screen->SetActive(false);  // the start screen hides it until the skins button

    ui_->Tf_PopupParent = MakeRect("Tf_PopupParent", canvas);
    // A prefab here is a function that fills an empty root object. The label helper holds that
    // root by reference, which is fine because it is used only during this call.
    ui_->messagePopupPrefab = [](platform::GameObject& root) {
      auto* popup = root.AddComponent<Popup_Message>();
      auto label = [&root](const char* name) {
        return platform::Engine::Current().CreateGameObject(name, &root.GetTransform())->AddComponent<platform::Text>();
      };
      popup->Text_Title = label("Title");
      popup->Text_Description = label("Description");
      popup->Text_OkBtn = label("OkLabel");
      popup->Text_CancelBtn = label("CancelLabel");
      popup->Text_CancelBtn->SetText(kAuthoredCancel);
    };
    ui_->getSkinPopupPrefab = [](platform::GameObject& root) {
      auto* popup = root.AddComponent<Popup_GetSkin>();
      popup->Text_Description =
          platform::Engine::Current().CreateGameObject("Description", &root.GetTransform())->AddComponent<platform::Text>();
    };
  }

  // Effects of 30 s, so every voice a test starts is still busy when counted.
  void MakeSound() {
    // The clips are named after their library keys, because Played() recognises a sound by its
    // clip's name.
    sound_ = Make("SoundManager")->AddComponent<SoundManager>();
    for (const char* key : {"click", "buy", "scroll_snap"}) {
      // 24000 samples a second for 30 seconds makes 720,000 samples in one channel.
      std::vector<float> samples(24000 * 30, 0.1f);
      sound_->libraries.push_back({key, platform::AudioClip::FromFloat(key, 24000, 1, samples)});
    }
    RunFrames(1);
  }
  // Counts the voices holding the clip, whether or not a voice was started in the current case.
  // The total therefore grows through a test, and looping tests compare it with a count taken
  // beforehand.
  int Played(const std::string& key) const {
    int count = 0;
    for (const auto& voice : sound_->audioSources) {
      if (voice && voice->Clip() && voice->Clip()->Name() == key) ++count;
    }
    return count;
  }

  // The back-key handlers' methods, bottom first.
  static std::vector<std::string> Stack(const BackButtonManager& back) {
    std::vector<std::string> methods;
    for (const auto& [key, item] : back.DIC_BACKBTN) methods.push_back(item.method);
    return methods;
  }
  // Not part of SetUp: a test that needs the back key makes its own manager before Open(), so that
  // the shop can register its handler, and one test relies on there being none.
  BackButtonManager* MakeBackManager() { return Make("BackButtonManager")->AddComponent<BackButtonManager>(); }

  // The record owns these skins, one of them equipped (-1: none).
  void Own(std::initializer_list<int> skins, int equipped) {
    // Writes the list straight into the record, past the manager's buying and equipping, so the
    // setup itself saves nothing. With equipped at -1 no number matches and all skins stay
    // NotEquip.
    manager_->data.skinList.clear();
    for (int i : skins) {
      manager_->data.skinList.push_back({i, i == equipped ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip});
    }
  }

  // The skins button: the shop replaces the start screen, and its first frame.
  void Open() {
    ui_->CreateSkinUI();
    RunFrames(1);
  }
  // The pager comes to rest on a page; a few physics steps follow.
  void ShowPage(int page) {
    shop_->scroll->GoToScreen(page);
    RunFrames(4);
  }

  // Collects the live popups of one type in a separate list, so a caller may close them while
  // looping over the result.
  template <class T>
  std::vector<T*> Popups() const {
    std::vector<T*> found;
    for (platform::Transform* child : ui_->Tf_PopupParent->GetTransform().Children()) {
      // A destroyed popup can still be listed under its parent until the engine removes it;
      // counting it would make a closed popup look open.
      if (!child->GetGameObject().IsAlive()) continue;
      if (T* popup = child->GetGameObject().GetComponentInChildren<T>(true)) found.push_back(popup);
    }
    return found;
  }
  // A wrong count is only an EXPECT failure and the test goes on, so callers must check for null
  // before using the popup.
  Popup_Message* OnlyMessage() const {
    const std::vector<Popup_Message*> messages = Popups<Popup_Message>();
    EXPECT_EQ(messages.size(), 1u);
    return messages.empty() ? nullptr : messages.back();
  }

  // The action area now shown, by field name ("" when none, "several" when more than one).
  std::string ShownArea() const {
    // Reads each area's own active flag, not its parents', so the answer doesn't depend on the
    // shop itself being visible.
    std::vector<std::string> shown;
    if (shop_->Go_BuyUI->ActiveSelf()) shown.push_back("Go_BuyUI");
    if (shop_->Go_NotEquipUI->ActiveSelf()) shown.push_back("Go_NotEquipUI");
    if (shop_->Go_EquiedUI->ActiveSelf()) shown.push_back("Go_EquiedUI");
    if (shop_->Text_MissionClearCondition->GetGameObject().ActiveSelf()) shown.push_back("Text_MissionClearCondition");
    if (shown.size() > 1) return "several";
    return shown.empty() ? "" : shown.front();
  }

  // Reads what was really written to the store. Comparing it with the record's ToJson() shows that
  // a save happened, and that it came after the last change.
  std::string StoredJson() { return Store().GetString(StoredKeys::kData); }
  // Counts over the whole list, so a skin left equipped beside the new one shows up as 2, which
  // asking about a single skin would miss.
  int EquippedCount() const {
    int count = 0;
    for (const TORVEXSkin& skin : manager_->data.skinList) count += skin.state == TORVEXSkinState::Equip ? 1 : 0;
    return count;
  }
  // Expected texts come from the loaded terms, so rewording a translation doesn't break these
  // tests.
  static std::string Term(const char* key) { return platform::Localization::Term(key); }

  DigGameManager* manager_ = nullptr;
  SoundManager* sound_ = nullptr;
  UIManager* ui_ = nullptr;
  SkinUI* shop_ = nullptr;
};

// [SECTION] Opening and the area under the pager

TEST_F(SkinUITest, OpeningSelectsTheEquippedSkinsPageWithoutASnapSound) {
  // The equipped skin and the expected page are separate because they differ when nothing is worn:
  // the record says -1, the pager shows 0.
  struct Case {
    const char* name;
    std::vector<int> owned;
    int equipped;
    int page;
  };
  const Case cases[] = {
      {"fresh record", {0}, 0, 0},
      {"middle skin", {0, 7}, 7, 7},
      {"last skin", {0, 3, 15}, 15, 15},
      // No page stands for "none": the first one is shown instead of a selection of -1.
      {"nothing equipped", {0, 4}, -1, 0},
  };
  for (const Case& c : cases) {
    manager_->data.skinList.clear();
    for (int i : c.owned) manager_->data.skinList.push_back({i, i == c.equipped ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip});
    shop_->scroll->GoToScreen(9);  // left elsewhere by an earlier visit
    // The cases share one shop and its voices, so only the difference counts. It is taken after
    // the pager was moved to 9, which leaves that move out of the comparison.
    const int snapsBefore = Played("scroll_snap");
    Open();
    // Extra frames let the pager settle, so a snap sound that came late would still be caught.
    RunFrames(10);
    EXPECT_EQ(shop_->CurrentSelectIndex, c.page) << c.name;
    EXPECT_EQ(shop_->scroll->CurrentPage(), c.page) << c.name;
    EXPECT_EQ(shop_->Text_Name->GetText(), SkinCV::GetName(c.page)) << c.name;
    EXPECT_EQ(Played("scroll_snap"), snapsBefore) << c.name;
    EXPECT_TRUE(shop_->DoProcessing) << c.name;
    EXPECT_TRUE(shop_->GetGameObject().ActiveSelf()) << c.name;
    EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveSelf()) << c.name;
    // In the last case this must still be -1: showing page 0 in place of a selection must not
    // equip skin 0.
    EXPECT_EQ(manager_->SelectedSkinIndex(), c.equipped) << c.name << ": opening chose nothing";
    // Leaves the shop so that the next case opens it from the start screen again.
    shop_->ExitToMain();
  }
  EXPECT_TRUE(Logged("Skin_Enter"));
  EXPECT_EQ(StoredJson(), "") << "looking around saved something";
}

TEST_F(SkinUITest, TheAreaUnderThePagerFollowsOwnershipAndTheRewardSkin) {
  Own({0, 3, 12}, 3);
  manager_->data.Coin = 1234567;
  // Opens on page 3, the equipped skin, so the first case checks the area as opening left it and
  // the later ones after a page change.
  Open();
  struct Case {
    int page;
    const char* area;
  };
  const Case cases[] = {
      {3, "Go_EquiedUI"},      // owned and worn
      {0, "Go_NotEquipUI"},    // owned, not worn
      {12, "Go_NotEquipUI"},   // the reward skin once earned is an ordinary owned skin
      {5, "Go_BuyUI"},         // for sale
      {15, "Go_BuyUI"},
  };
  for (const Case& c : cases) {
    ShowPage(c.page);
    ASSERT_EQ(shop_->CurrentSelectIndex, c.page);
    EXPECT_EQ(ShownArea(), c.area) << "page " << c.page;
    EXPECT_EQ(shop_->Text_Name->GetText(), SkinCV::GetName(c.page)) << "page " << c.page;
    EXPECT_EQ(shop_->Text_CoinCount->GetText(), "1,234,567") << "page " << c.page;
    if (std::string(c.area) == "Go_BuyUI") {
      EXPECT_EQ(shop_->Text_Price->GetText(), platform::FormatNumber(SkinCV::GetPrice(c.page), "N0")) << c.page;
    }
  }
  // The tint depends on ownership alone: skin 3 is worn and 0 and 12 are not, yet all three are
  // white, and the rest are grey whether or not their page was visited.
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    const bool owned = i == 0 || i == 3 || i == 12;
    EXPECT_EQ(shop_->skinGraphics[i]->color, owned ? platform::Color::White() : kGrey) << "preview " << i;
  }
}

TEST_F(SkinUITest, TheRewardSkinNeverShowsAPriceOnlyItsConditionWithSeven) {
  const std::string condition = platform::Format(Term("UI_MissionClearCondition"), 7);
  // Without a placeholder in the term, the text would lack the number and the comparison below
  // would still pass, so the 7 is checked by itself.
  ASSERT_NE(condition.find('7'), std::string::npos);
  // The range of balances shows that having more coins never turns the condition into an offer to
  // buy.
  for (int coins : {0, 5, 100000}) {
    manager_->data.Coin = coins;
    Open();
    // Set after opening, so whatever opening wrote is gone and only showing the reward page could
    // replace this marker.
    shop_->Text_Price->SetText("untouched");
    ShowPage(SkinCV::kMissionRewardSkin);
    EXPECT_EQ(ShownArea(), "Text_MissionClearCondition") << coins << " coins";
    EXPECT_EQ(shop_->Text_MissionClearCondition->GetText(), condition) << coins << " coins";
    EXPECT_EQ(shop_->Text_Price->GetText(), "untouched") << coins << " coins";
    EXPECT_EQ(shop_->skinGraphics[SkinCV::kMissionRewardSkin]->color, kGrey);

    // It is earned, never sold, even by a stray press of the hidden buy button.
    shop_->BuySkin();
    RunFrames(1);
    EXPECT_TRUE(Popups<Popup_Message>().empty()) << coins << " coins";
    EXPECT_FALSE(manager_->IsExistSkin(SkinCV::kMissionRewardSkin)) << coins << " coins";
    shop_->ExitToMain();
  }
}

// [SECTION] Buying

TEST_F(SkinUITest, ExactlyThePriceBuysTheSkinEquipsItSavesAndShowsIt) {
  // The coins given are the skin's price plus the spare, so a spare of 0 tests the exact boundary
  // and the balance afterwards must equal the spare.
  struct Case {
    int skin;
    int spare;
    const char* balanceAfter;
  };
  const Case cases[] = {{1, 0, "0"}, {11, 0, "0"}, {15, 0, "0"}, {13, 1000, "1,000"}};
  for (const Case& c : cases) {
    // Skin 0 starts equipped, so the single equipped skin counted after the purchase proves that 0
    // was taken off.
    Own({0, 4}, 0);
    const int price = SkinCV::GetPrice(c.skin);
    manager_->data.Coin = price + c.spare;
    BackButtonManager* back = MakeBackManager();
    Open();
    ShowPage(c.skin);
    ASSERT_EQ(ShownArea(), "Go_BuyUI") << c.skin;
    const int buysBefore = Played("buy");

    shop_->BuySkin();
    Popup_Message* question = OnlyMessage();
    ASSERT_NE(question, nullptr) << c.skin;
    EXPECT_EQ(question->Text_Title->GetText(), Term("UI_BuySkinTitle")) << c.skin;
    EXPECT_EQ(question->Text_Description->GetText(), platform::Format(Term("UI_BuySkinNote"), SkinCV::GetName(c.skin)))
        << c.skin;
    EXPECT_EQ(question->Text_OkBtn->GetText(), Term("UI_Confirm")) << c.skin;
    EXPECT_EQ(question->Text_CancelBtn->GetText(), Term("UI_Cancel")) << c.skin;
    EXPECT_EQ(manager_->data.Coin, price + c.spare) << c.skin << ": paid before the answer";

    question->Ok();
    RunFrames(1);
    EXPECT_EQ(manager_->data.Coin, c.spare) << c.skin;
    EXPECT_TRUE(manager_->IsExistSkin(c.skin)) << c.skin;
    EXPECT_TRUE(manager_->IsEquipSkin(c.skin)) << c.skin;
    EXPECT_EQ(EquippedCount(), 1) << c.skin;
    // Equal to the record as it stands now, so the save must include the payment, the new skin and
    // the equipping together.
    EXPECT_EQ(StoredJson(), manager_->data.ToJson()) << c.skin;
    EXPECT_EQ(Played("buy"), buysBefore + 1) << c.skin;
    EXPECT_EQ(Popups<Popup_GetSkin>().size(), 1u) << c.skin;
    EXPECT_EQ(ShownArea(), "Go_EquiedUI") << c.skin;
    EXPECT_EQ(shop_->Text_CoinCount->GetText(), c.balanceAfter) << c.skin;
    EXPECT_EQ(shop_->skinGraphics[c.skin]->color, platform::Color::White()) << c.skin;
    // The question's handler has gone and the new popup's Done lies above the shop's ExitToMain,
    // so the back key would close the popup first.
    EXPECT_EQ(Stack(*back), (std::vector<std::string>{"ExitToMain", "Done"})) << c.skin;

    // The popup must be closed before the next case, which expects exactly one again.
    for (Popup_GetSkin* popup : Popups<Popup_GetSkin>()) popup->Done();
    shop_->ExitToMain();
    // Each case makes its own back manager, so the old one is destroyed and given a frame to go
    // before the next is made.
    platform::Destroy(&back->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(SkinUITest, OneCoinShortOpensTheNotEnoughCoinsNoticeAndChangesNothing) {
  for (int skin : {1, 10, 15}) {
    Own({0}, 0);
    manager_->data.Coin = SkinCV::GetPrice(skin) - 1;
    BackButtonManager* back = MakeBackManager();
    Open();
    ShowPage(skin);
    // A copy of the whole record, compared later as JSON, so a change to any saved field is
    // noticed and not just one to coins or skins.
    const GameData before = manager_->data;

    shop_->BuySkin();
    Popup_Message* notice = OnlyMessage();
    ASSERT_NE(notice, nullptr) << skin;
    EXPECT_EQ(notice->Text_Title->GetText(), Term("UI_NotEnoughCoinTitle")) << skin;
    EXPECT_EQ(notice->Text_Description->GetText(), Term("UI_NotEnoughCoinNote")) << skin;
    EXPECT_EQ(notice->Text_OkBtn->GetText(), Term("UI_Confirm")) << skin;
    // The label held the authored text before, so the notice must have emptied it itself.
    EXPECT_EQ(notice->Text_CancelBtn->GetText(), "") << skin;
    // The notice registers Cancel although it shows no cancel text, so the back key can still
    // close it.
    EXPECT_EQ(Stack(*back), (std::vector<std::string>{"ExitToMain", "Cancel"})) << skin;

    notice->Ok();
    RunFrames(1);
    EXPECT_EQ(manager_->data.ToJson(), before.ToJson()) << skin;
    EXPECT_EQ(StoredJson(), "") << skin;
    EXPECT_TRUE(Popups<Popup_Message>().empty()) << skin;
    EXPECT_TRUE(Popups<Popup_GetSkin>().empty()) << skin;
    EXPECT_EQ(Played("buy"), 0) << skin;
    EXPECT_EQ(ShownArea(), "Go_BuyUI") << skin;
    EXPECT_EQ(Stack(*back), std::vector<std::string>{"ExitToMain"}) << skin;

    shop_->ExitToMain();
    platform::Destroy(&back->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(SkinUITest, DecliningTheBuyQuestionChangesNothing) {
  struct Case {
    const char* name;
    bool byBackKey;
  };
  for (const Case& c : {Case{"cancel button", false}, Case{"back key", true}}) {
    Own({0, 2}, 2);
    // Ten coins above the price, so the question opens and not the notice about missing coins.
    manager_->data.Coin = SkinCV::GetPrice(6) + 10;
    BackButtonManager* back = MakeBackManager();
    Open();
    ShowPage(6);
    const GameData before = manager_->data;

    shop_->BuySkin();
    Popup_Message* question = OnlyMessage();
    ASSERT_NE(question, nullptr) << c.name;
    if (c.byBackKey) {
      RunSeconds(0.7);  // the key rests after each push
      // The key goes through the engine's input and the back manager, not straight to the popup,
      // so this also checks that the top handler is the question's.
      platform::Input::FeedBackKey();
      RunFrames(2);
    } else {
      question->Cancel();
      RunFrames(1);
    }
    EXPECT_TRUE(Popups<Popup_Message>().empty()) << c.name;
    EXPECT_EQ(manager_->data.ToJson(), before.ToJson()) << c.name;
    EXPECT_EQ(StoredJson(), "") << c.name;
    EXPECT_TRUE(Popups<Popup_GetSkin>().empty()) << c.name;
    EXPECT_EQ(Played("buy"), 0) << c.name;
    EXPECT_EQ(ShownArea(), "Go_BuyUI") << c.name;
    EXPECT_TRUE(shop_->GetGameObject().ActiveSelf()) << c.name << ": the shop stays open";
    // One press removed only the question's handler; the shop's own must still be there to leave
    // by.
    EXPECT_EQ(Stack(*back), std::vector<std::string>{"ExitToMain"}) << c.name;

    shop_->ExitToMain();
    platform::Destroy(&back->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(SkinUITest, TheSkinBoughtIsTheOneNamedInTheQuestion) {
  Own({0}, 0);
  manager_->data.Coin = 100;
  Open();
  ShowPage(2);
  shop_->BuySkin();
  Popup_Message* question = OnlyMessage();
  ASSERT_NE(question, nullptr);
  ShowPage(9);  // the pager moved under the open question
  question->Ok();
  RunFrames(1);
  EXPECT_TRUE(manager_->IsEquipSkin(2));
  EXPECT_FALSE(manager_->IsExistSkin(9));
  // Exactly the price of skin 2 is gone, so the payment too follows the question and not the page
  // now on show.
  EXPECT_EQ(manager_->data.Coin, 100 - SkinCV::GetPrice(2));
  EXPECT_EQ(ShownArea(), "Go_BuyUI") << "the page on show is still for sale";
}

// [SECTION] Pager, equipping, leaving

TEST_F(SkinUITest, EachPageChangePlaysOneSnapAndRefreshesWithoutSaving) {
  Own({0}, 0);
  manager_->data.Coin = 3;
  Open();
  // Opening made no sound, so the steps below can give running totals and need no difference.
  ASSERT_EQ(Played("scroll_snap"), 0);
  struct Step {
    int page;
    int snaps;
    const char* area;
  };
  const Step steps[] = {
      {3, 1, "Go_BuyUI"},
      {3, 1, "Go_BuyUI"},  // resting on the same page plays nothing more
      {12, 2, "Text_MissionClearCondition"},
      {0, 3, "Go_EquiedUI"},
  };
  // The totals follow changes of page, not distance: 0 to 3 makes 1, staying on 3 adds nothing, 3
  // to 12 makes 2 although it passes eight pages, and 12 to 0 makes 3.
  for (const Step& s : steps) {
    ShowPage(s.page);
    RunFrames(6);
    EXPECT_EQ(Played("scroll_snap"), s.snaps) << "page " << s.page;
    EXPECT_EQ(shop_->CurrentSelectIndex, s.page);
    EXPECT_EQ(shop_->Text_Name->GetText(), SkinCV::GetName(s.page)) << "page " << s.page;
    EXPECT_EQ(ShownArea(), s.area) << "page " << s.page;
  }
  // Looking at four pages in turn left skin 0 equipped, since only the equip and buy buttons may
  // change the record.
  EXPECT_EQ(manager_->SelectedSkinIndex(), 0);
  EXPECT_EQ(StoredJson(), "");
}

TEST_F(SkinUITest, EquipMakesTheShownOwnedSkinTheOnlyEquippedOne) {
  Own({0, 4, 9}, 0);
  Open();
  ShowPage(4);
  ASSERT_EQ(ShownArea(), "Go_NotEquipUI");
  // No frame runs between the press and the checks, so the record, the area and the save must all
  // be done within the call.
  shop_->EquipSkin();
  EXPECT_TRUE(manager_->IsEquipSkin(4));
  EXPECT_EQ(EquippedCount(), 1);
  EXPECT_EQ(ShownArea(), "Go_EquiedUI");
  EXPECT_EQ(StoredJson(), manager_->data.ToJson());

  // A press reaching a skin not owned must not leave the record with nothing worn.
  ShowPage(6);
  // Taken after the first, valid press, so the refused one can be shown to leave the stored record
  // as it was.
  const std::string saved = StoredJson();
  shop_->EquipSkin();
  EXPECT_TRUE(manager_->IsEquipSkin(4));
  EXPECT_EQ(EquippedCount(), 1);
  EXPECT_EQ(StoredJson(), saved);
  EXPECT_EQ(ShownArea(), "Go_BuyUI");
}

TEST_F(SkinUITest, LeavingWearsTheEquippedSkinNotTheLastOneLookedAt) {
  const std::shared_ptr<platform::SkeletonData> rig = MakeShopRig();
  Character* character = nullptr;
  {
    platform::Engine::BuildScope scope(GetEngine());
    character = Make("Character")->AddComponent<Character>();
    // Only the drill skeleton is set up here, so the component's own updates must stay off.
    character->SetEnabled(false);  // no run here: only its looks
    character->DrillSkeleton = Make("Drill", &character->GetGameObject())->AddComponent<platform::SkeletonAnimation>(rig);
  }
  // Linked in both directions by hand, because this test builds the character itself.
  character->gameManager = manager_;
  manager_->character = character;
  struct Case {
    const char* name;
    int lookAt;
    bool equipOnTheWay;  // press equip on the first page looked at, then look at 1
    int wears;
  };
  // In the last case skin 9 is equipped and then page 1 is shown, so wearing 9 on leaving shows
  // that neither the old skin 2 nor the last page counts.
  const Case cases[] = {
      {"owned skin looked at", 9, false, 2},
      {"skin for sale looked at", 14, false, 2},
      {"equipped on the way", 9, true, 9},
  };
  for (const Case& c : cases) {
    Own({0, 2, 9}, 2);
    // No case expects skin 0, so leaving without dressing the character fails, and nothing worn in
    // an earlier case can pass for the result.
    character->DrillSkeleton->GetSkeleton().SetSkin("0");
    BackButtonManager* back = MakeBackManager();
    Open();
    ShowPage(c.lookAt);
    if (c.equipOnTheWay) {
      shop_->EquipSkin();
      ShowPage(1);
    }
    shop_->ExitToMain();
    const platform::Skeleton& skeleton = character->DrillSkeleton->GetSkeleton();
    EXPECT_EQ(skeleton.SkinName(), std::to_string(c.wears)) << c.name;
    // The name alone would match as soon as the skin is set; the slot takes the skin's color only
    // once the pose is reset.
    EXPECT_EQ(skeleton.Slots()[0].color, SkinColor(c.wears)) << c.name << ": not in its setup pose";
    EXPECT_FALSE(shop_->GetGameObject().ActiveSelf()) << c.name;
    EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveSelf()) << c.name;
    EXPECT_FALSE(shop_->DoProcessing) << c.name;
    EXPECT_TRUE(back->DIC_BACKBTN.empty()) << c.name;
    platform::Destroy(&back->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(SkinUITest, TheBackKeyLeavesTheShopAndOnlyTheShopsHandlerGoes) {
  BackButtonManager* back = MakeBackManager();
  // Plays a screen that was open before the shop. It counts its closes, and its handler must
  // outlive all the shop does.
  auto* below = Make("Below")->AddComponent<test::BackTarget>();
  back->Add(below, "Close");
  Open();
  ASSERT_EQ(Stack(*back), (std::vector<std::string>{"Close", "ExitToMain"}));
  shop_->Initialize();  // opened again while open: still one handler
  EXPECT_EQ(Stack(*back), (std::vector<std::string>{"Close", "ExitToMain"}));

  // The shop has just pushed its handler, and the key rests for a while after a push.
  RunSeconds(0.7);
  platform::Input::FeedBackKey();
  RunFrames(2);
  EXPECT_FALSE(shop_->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveSelf());
  EXPECT_EQ(Stack(*back), std::vector<std::string>{"Close"});

  // The shop's handler has already gone, so this second call must not take the top entry, which
  // now belongs to the object below.
  shop_->ExitToMain();  // the button landing in the same frame as the key
  EXPECT_EQ(Stack(*back), std::vector<std::string>{"Close"});
  // Neither the key press nor the second exit was passed on to the handler underneath.
  EXPECT_EQ(below->closes, 0);
}

TEST_F(SkinUITest, WithoutABackKeyManagerTheShopOpensAndCloses) {
  // Checks the precondition: a manager left alive from elsewhere would make the rest prove
  // nothing.
  ASSERT_EQ(BackButtonManager::Instance(), nullptr);
  Open();
  ShowPage(5);
  EXPECT_EQ(shop_->CurrentSelectIndex, 5);
  shop_->ExitToMain();
  EXPECT_FALSE(shop_->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveSelf());
}

// [SECTION] Previews and the coin effect

TEST_F(SkinUITest, EachPreviewWearsItsOwnSkinInItsSetupPoseOnceShown) {
  // Spoils each preview on purpose. Black is no skin's color, as they all have green at 0.25, so a
  // slot that is not repainted can't pass.
  for (const auto& preview : shop_->skinGraphics) {
    preview->GetSkeleton().Slots()[0].color = {0.0f, 0.0f, 0.0f, 1.0f};
    preview->GetSkeleton().Bones()[0].x = 99.0f;  // left mid-pose
  }
  Open();
  // The shop opens on one page, yet all the previews are checked, as each must be dressed before
  // its page is scrolled to.
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    const platform::Skeleton& skeleton = shop_->skinGraphics[i]->GetSkeleton();
    EXPECT_EQ(skeleton.SkinName(), std::to_string(i)) << "preview " << i;
    EXPECT_EQ(skeleton.Slots()[0].color, SkinColor(i)) << "preview " << i;
    EXPECT_EQ(skeleton.Bones()[0].x, 0.0f) << "preview " << i << " not in its setup pose";
  }
}

TEST_F(SkinUITest, TheCoinEffectHoldsForHalfItsAnimationThenFadesOutAndHides) {
  Open();
  EXPECT_FALSE(shop_->AddCoinEffect->GetGameObject().ActiveSelf()) << "opening hides the effect";
  // Changed after opening, so the label can only read 42 if starting the effect refreshes it.
  manager_->data.Coin = 42;

  // Dim and nearly transparent, as an earlier fade might leave it; the effect has to start again
  // from full white.
  shop_->AddCoinEffect->color = {0.2f, 0.2f, 0.2f, 0.3f};
  shop_->AdvertiseCoinEffect();
  const double startSec = platform::Time::TimeSec();
  EXPECT_EQ(shop_->Text_CoinCount->GetText(), "42") << "the balance is refreshed first";
  ASSERT_TRUE(shop_->AddCoinEffect->GetGameObject().ActiveSelf());
  EXPECT_EQ(shop_->AddCoinEffect->color, platform::Color::White());
  const std::shared_ptr<platform::TrackEntry> entry = shop_->AddCoinEffect->AnimationState().GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->AnimationName(), "coin_start_ui");
  EXPECT_FALSE(entry->loop);

  // Half of the 1 s animation. At 0.75 s after the start, 0.25 s of the fade has passed and the
  // alpha should be about 0.5.
  const double halfSec = kCoinEffectSec * 0.5;
  const double frameSec = platform::Engine::kHeadlessFrameSec;
  float previousAlpha = 1.0f;
  bool sawFade = false;
  while (shop_->AddCoinEffect->GetGameObject().ActiveSelf()) {
    RunFrames(1);
    const double fadedSec = platform::Time::TimeSec() - startSec - halfSec;
    // Also ends the loop: an effect that never hides would otherwise keep it running for good.
    ASSERT_LT(fadedSec, halfSec + 2 * frameSec) << "still shown after the whole animation";
    // Hiding ends the effect, so the alpha of that last frame is not checked.
    if (!shop_->AddCoinEffect->GetGameObject().ActiveSelf()) break;
    const float alpha = shop_->AddCoinEffect->color.a;
    if (fadedSec < 0.0) {
      EXPECT_EQ(alpha, 1.0f) << "faded in the first half, at " << fadedSec;
      continue;
    }
    // The fade counts from the first frame past the half, at most one frame late.
    EXPECT_GE(alpha, 1.0 - fadedSec / halfSec - 1e-4) << fadedSec;
    // The upper bound allows a fade that began one frame late. With 0.25 s passed and a frame of
    // 0.02 s, the alpha may lie between 0.5 and 0.54.
    EXPECT_LE(alpha, 1.0 - (fadedSec - frameSec) / halfSec + 1e-4) << fadedSec;
    EXPECT_LE(alpha, previousAlpha);
    // Without this, an effect that stayed opaque and then simply vanished could skip the checks
    // above and pass.
    sawFade = sawFade || alpha < 0.9f;
    previousAlpha = alpha;
  }
  EXPECT_TRUE(sawFade);
  // The loop only limits how late the effect may hide; this limits how early, with a small margin
  // for rounding.
  EXPECT_GE(platform::Time::TimeSec() - startSec, kCoinEffectSec - 1e-6) << "hidden before the animation ended";
}

}  // namespace
}  // namespace deepdrill
