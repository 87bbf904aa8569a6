// The economy operations that reach past the record: the bonus video paid in coins with
// the music held around it, and the background and popup that follow a skin.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/SkinCV.h"
#include "game/DigGameManager.h"
#include "level/BackgroundManager.h"
#include "level/MapColorManager.h"
#include "platform/Application.h"
#include "platform/services/RewardedAds.h"
#include "services/StoredKeys.h"
#include "ui/ScreensFixture.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// Exercises the controller operations whose effects leave the record: coins paid for a rewarded
// video while the music is held, and a bought or equipped skin that switches the scene's
// background and opens a popup. SetUp makes the sound with its music, then the controller, loads a
// record and sets 3 coins in memory without saving them. The tests call the controller and compare
// the in-memory record, the stored JSON, the sound and the scene objects, so a change in memory
// and a save are told apart.
class DigGameManagerEconomyTest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    StartServices();
    sound_ = MakeSoundWithMusic();
    manager_ = MakeIdleManager();
    manager_->DataLoad();
    manager_->data.Coin = 3;
  }
  bool MusicPlays() const { return sound_->CurrentBGM->isPlaying(); }
  std::string StoredJson() { return Store().GetString(StoredKeys::kData); }

  SoundManager* sound_ = nullptr;
  DigGameManager* manager_ = nullptr;
};

TEST_F(DigGameManagerEconomyTest, TheBonusVideoPaysOnlyWhenWatchedAndTheMusicComesBack) {
  struct Case {
    const char* name;
    bool watched;
    int coins;
  };
  for (const Case& c : {Case{"watched", true, 5}, Case{"skipped", false, 3}}) {
    manager_->data.Coin = 3;
    // In the skipped case the store still holds the 5 coins saved by the watched case while memory
    // is back at 3, so a stray save would change this text.
    const std::string before = StoredJson();
    int paid = 0;
    manager_->CoinToAdvertise(2, [&] { ++paid; });
    ASSERT_TRUE(platform::RewardedAds::IsShowing()) << c.name;
    RunFrames(1);
    EXPECT_FALSE(MusicPlays()) << c.name << ": the music pauses for the video";
    CloseAd(c.watched);
    EXPECT_EQ(manager_->data.Coin, c.coins) << c.name;
    EXPECT_EQ(paid, c.watched ? 1 : 0) << c.name;
    if (c.watched) {
      EXPECT_EQ(StoredJson(), manager_->data.ToJson()) << c.name;
    } else {
      EXPECT_EQ(StoredJson(), before) << c.name;
    }
    RunFrames(1);
    EXPECT_TRUE(MusicPlays()) << c.name;
    // The next ad has to load before the next case.
    RunSeconds(platform::RewardedAds::kLoadDelaySec + 0.1);
  }
}

TEST_F(DigGameManagerEconomyTest, ADeclinedVideoGivesTheMusicBackAtOnce) {
  // With no network the video is refused: the callback does not run and the 3 coins stay as they
  // are.
  platform::Application::SetInternetReachable(false);
  int paid = 0;
  manager_->CoinToAdvertise(2, [&] { ++paid; });
  RunFrames(1);
  EXPECT_TRUE(MusicPlays());
  EXPECT_FALSE(platform::RewardedAds::IsShowing());
  EXPECT_EQ(manager_->data.Coin, 3);
  EXPECT_EQ(paid, 0);
}

TEST_F(DigGameManagerEconomyTest, EquippingASkinShowsItsBackgroundAndBuyingOneShowsThePopup) {
  platform::GameObject* popups = Make("Popups");
  std::vector<platform::GameObject*> backgrounds;
  {
    platform::Engine::BuildScope scope(GetEngine());
    auto* ui = Make("UIManager")->AddComponent<UIManager>();
    ui->Tf_PopupParent = popups;
    ui->getSkinPopupPrefab = [](platform::GameObject& root) { root.SetName("GetSkin"); };
    auto* colors = Make("MapColorManager")->AddComponent<MapColorManager>();
    auto* background = Make("BackgroundManager")->AddComponent<BackgroundManager>();
    colors->bgManager = background;
    manager_->colorManager = colors;
    // A background's place in skinItems is the number GetBgIndex gives for a skin, so the search
    // below accepts only indices under 4.
    for (int i = 0; i < 4; ++i) {
      BackgroundSkinItems item;
      backgrounds.push_back(Make("Background" + std::to_string(i)));
      item.Go_Backgrounds = backgrounds.back();
      background->skinItems.push_back(item);
    }
  }
  RunFrames(1);
  // A priced skin whose background is not the first one.
  int skin = -1;
  for (int index = 0; index < SkinCV::SkinFullCount && skin < 0; ++index) {
    if (SkinCV::GetPrice(index) > 0 && SkinCV::GetBgIndex(index) > 0 && SkinCV::GetBgIndex(index) < 4) skin = index;
  }
  ASSERT_GE(skin, 0);
  // The coins match the price exactly, so the purchase goes through with nothing to spare.
  manager_->data.Coin = SkinCV::GetPrice(skin);
  manager_->BuySkin(skin, true);
  const int bg = SkinCV::GetBgIndex(skin);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(backgrounds[i]->ActiveSelf(), i == bg) << i;
  }
  EXPECT_EQ(popups->GetTransform().ChildCount(), 1);
  ASSERT_NE(platform::Find("GetSkin"), nullptr);

  // A loaded fresh record already owns skin 0, so this changes the equipped skin without a
  // purchase, and the popup count stays at the 1 left by BuySkin.
  manager_->EquipSkin(0);
  EXPECT_TRUE(backgrounds[SkinCV::GetBgIndex(0)]->ActiveSelf());
  EXPECT_FALSE(backgrounds[bg]->ActiveSelf());
  EXPECT_EQ(popups->GetTransform().ChildCount(), 1) << "equipping an owned skin opens nothing";
}

}  // namespace
}  // namespace deepdrill
