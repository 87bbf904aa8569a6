// The background: which variant shows, which music it draws, the start screen's tint, the
// sky's size and the tiles that keep recycling under a descending camera.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "game/RecordFixture.h"
#include "game/Setting.h"
#include "level/BackgroundManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "screen/ScreenEngine.h"
#include "ui/StartUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

using platform::AudioClipRef;
using platform::Color;
using platform::GameObject;
using platform::Vector3;

// A mono clip of 32 samples at 8000 Hz, which is 4 ms. The tests tell clips apart by name alone,
// so the sound itself does not matter.
AudioClipRef Clip(const std::string& name) {
  const std::vector<float> samples(32, 0.25f);
  return platform::AudioClip::FromFloat(name, 8000, 1, samples);
}

// Exact comparison without a tolerance: a colour that was blended or scaled on its way would not
// match.
bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A rig of three variants, each with its own object, title, colours and three clips, wired to a
// sound manager, a camera and the start screen. The tests call SetSkin directly and read the
// outcome from these parts.
class BackgroundManagerTest : public RecordFixture {
 protected:
  static constexpr int kVariants = 3;

  void SetUp() override {
    // Runs first so that the components below are created with the in-memory store active and the
    // run counters reset.
    RecordFixture::SetUp();
    sound_ = Make("SoundManager")->AddComponent<SoundManager>();
    GameObject* cameraObject = Make("MainCamera");
    camera_ = cameraObject->AddComponent<platform::Camera>();

    auto* ui = Make("UIManager")->AddComponent<UIManager>();
    start_ = Make("StartUI")->AddComponent<StartUI>();
    start_->BestScoreIcon = Make("BestScoreIcon")->AddComponent<platform::Image>();
    ui->startUI = start_;

    background_ = Make("BackgroundManager")->AddComponent<BackgroundManager>();
    background_->mainCam = camera_;
    for (int i = 0; i < kVariants; ++i) {
      BackgroundSkinItems item;
      item.Go_Backgrounds = Make("Variant" + std::to_string(i));
      // The colours grow with the variant number, so no two variants share one: variant 0 has
      // camera red 0.1 and variant 2 has 0.3.
      item.CameraColor = Color{0.1f * static_cast<float>(i + 1), 0.0f, 0.0f, 1.0f};
      item.ScoreColor = Color{0.0f, 0.1f * static_cast<float>(i + 1), 0.0f, 1.0f};
      for (int c = 0; c < 3; ++c) item.BGMClips.push_back(Clip("bgm" + std::to_string(i) + "_" + std::to_string(c)));
      background_->skinItems.push_back(item);
      start_->Titles.push_back(Make("Title" + std::to_string(i)));
    }
    sentinel_ = Clip("sentinel");
  }

  // The clip on the music voice, as "bgm<variant>_<clip>" or "sentinel".
  std::string Music() const {
    // Gives an empty name when there is no voice or no clip, which matches neither the sentinel
    // nor a variant's prefix.
    const platform::AudioSource* voice = sound_->CurrentBGM.Get();
    return voice != nullptr && voice->Clip() ? voice->Clip()->Name() : std::string();
  }
  // Puts a clip on the voice that belongs to no variant. If it is still there after SetSkin, the
  // music was left alone; without it, a redraw of the same clip would go unnoticed. CurrentBGM
  // must already refer to a voice.
  void MarkMusic() { sound_->CurrentBGM->SetClip(sentinel_); }

  SoundManager* sound_ = nullptr;
  platform::Camera* camera_ = nullptr;
  StartUI* start_ = nullptr;
  BackgroundManager* background_ = nullptr;
  AudioClipRef sentinel_;
};

TEST_F(BackgroundManagerTest, SetSkinShowsOneVariantWithItsColours) {
  struct Case {
    int index;
    int shown;       // variant and title left visible; -1 none
    int scoreColor;  // variant whose score colour tints the start screen
    int cameraColor; // variant whose camera colour the camera takes; -1 unchanged
  };
  // The cases run in order on one manager. Indexes 7 and -3 show no variant, yet the score colour
  // comes from the nearest end, variant 2 for 7 and variant 0 for -3. The camera keeps the colour
  // of variant 2, the last valid one, so the column holds 2 in both rows.
  const Case cases[] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {2, 2, 2, 2}, {7, -1, 2, 2}, {-3, -1, 0, 2}};
  for (const Case& c : cases) {
    background_->SetSkin(c.index, false);
    for (int i = 0; i < kVariants; ++i) {
      EXPECT_EQ(background_->skinItems[i].Go_Backgrounds->ActiveSelf(), i == c.shown) << "index " << c.index;
      EXPECT_EQ(start_->Titles[i]->ActiveSelf(), i == c.shown) << "index " << c.index;
    }
    EXPECT_TRUE(Same(start_->BestScoreIcon->GetColor(), background_->skinItems[c.scoreColor].ScoreColor))
        << "index " << c.index;
    EXPECT_TRUE(Same(camera_->backgroundColor, background_->skinItems[c.cameraColor].CameraColor))
        << "index " << c.index;
  }
}

TEST_F(BackgroundManagerTest, MusicChangesOnlyWithANewVariantOrTheFirstGame) {
  struct Step {
    const char* what;
    int index;
    bool renew;
    int newMusicFrom;  // variant whose clip now plays; -1: the music stays as it was
  };
  // The steps build on each other. Switching to variant 1 without renewal records it in
  // PastSelectedBGIndex but keeps the music. Its first renewal must still bring new music, so
  // comparing with PastSelectedBGIndex alone would not be enough to decide.
  const Step steps[] = {
      {"first game", 0, true, 0},
      {"same variant equipped again", 0, true, -1},
      {"second game starts without renewal", 0, false, -1},
      {"other variant at a scene start", 1, false, -1},
      {"that variant's first renewal", 1, true, 1},
      {"same variant renewed again", 1, true, -1},
      {"another variant equipped", 2, true, 2},
  };
  for (const Step& s : steps) {
    MarkMusic();
    background_->SetSkin(s.index, s.renew);
    EXPECT_EQ(Setting::PastSelectedBGIndex, s.index) << s.what;
    if (s.newMusicFrom < 0) {
      EXPECT_EQ(Music(), "sentinel") << s.what;
      continue;
    }
    const std::string prefix = "bgm" + std::to_string(s.newMusicFrom) + "_";
    // rfind with start position 0 only matches at the beginning, so this asks whether the name
    // starts with the variant's prefix.
    EXPECT_EQ(Music().rfind(prefix, 0), 0u) << s.what << ": " << Music();
    // The number of the clip is taken from PlayedBGMIndex, not fixed here, so the test holds for
    // whichever of the three clips was picked. It also ties the recorded index to the clip on the
    // voice.
    EXPECT_EQ(Music(), prefix + std::to_string(Setting::PlayedBGMIndex)) << s.what;
  }
}

TEST_F(BackgroundManagerTest, AVariantWithoutMusicLeavesTheMusicAlone) {
  background_->skinItems[1].BGMClips.clear();
  MarkMusic();
  // Renewal is requested for a new variant, which would normally change the music. With no clips
  // to pick from, PlayedBGMIndex has to stay at -1 as well.
  background_->SetSkin(1, true);
  EXPECT_EQ(Music(), "sentinel");
  EXPECT_EQ(Setting::PlayedBGMIndex, -1);
}

// Three tiles stacked downwards at y 0, -11.38 and -22.76 under a camera the tests place by hand.
// The tests call FixedUpdate themselves, so one call is one recycling step.
class BackgroundTilesTest : public RecordFixture {
 protected:
  static constexpr float kInterval = 11.38f;

  void SetUp() override {
    RecordFixture::SetUp();
    manager_ = CreateManager();
    GameObject* cameraObject = Make("MainCamera");
    camera_ = cameraObject->AddComponent<platform::Camera>();
    background_ = Make("BackgroundManager")->AddComponent<BackgroundManager>();
    background_->mainCam = camera_;
    for (int i = 0; i < 3; ++i) {
      GameObject* tile = Make("Tile" + std::to_string(i));
      // x and z are not zero, so a move that reset them instead of changing y alone would be
      // noticed.
      tile->GetTransform().SetPosition(Vector3{0.5f, -kInterval * static_cast<float>(i), 2.0f});
      background_->Tf_Bgs.push_back(tile);
      // tiles_ keeps the creation order, while the manager reorders Tf_Bgs as tiles move. TileY(0)
      // therefore means the same tile throughout a test.
      tiles_.push_back(tile);
    }
    RunFrames(1);  // scene start
    // Set after the first frame, so nothing done at scene start can override the running state.
    manager_->IsGame = true;
    manager_->IsPause = false;
  }

  float TileY(int i) const { return tiles_[i]->GetTransform().Position().y; }
  void PlaceCamera(float y) { camera_->GetTransform().SetPosition(Vector3{0.0f, y, -10.0f}); }

  DigGameManager* manager_ = nullptr;
  platform::Camera* camera_ = nullptr;
  BackgroundManager* background_ = nullptr;
  std::vector<GameObject*> tiles_;
};

TEST_F(BackgroundTilesTest, TheTopTileMovesUnderTheLowestOnePerStep) {
  // 11.0 is still short of one tile height of 11.38, so no tile may move yet.
  PlaceCamera(-11.0f);
  background_->FixedUpdate();
  EXPECT_EQ(background_->reSortCount, 0);

  // A sudden drop past two tile heights: one tile per step until the tiles have caught up.
  PlaceCamera(-25.0f);
  // The camera is 25 down, past 2 x 11.38 = 22.76. This step moves only tile 0, from 0 to -34.14,
  // one interval below tile 2.
  background_->FixedUpdate();
  EXPECT_EQ(background_->reSortCount, 1);
  EXPECT_NEAR(TileY(0), -3.0f * kInterval, 1e-4f);
  EXPECT_EQ(background_->Tf_Bgs.back().Get(), tiles_[0]);
  EXPECT_FLOAT_EQ(tiles_[0]->GetTransform().Position().x, 0.5f);
  EXPECT_FLOAT_EQ(tiles_[0]->GetTransform().Position().z, 2.0f);

  // Tile 1 follows, going to -45.52 below the tile just moved, which leaves tile 2 at the front of
  // the list.
  background_->FixedUpdate();
  EXPECT_EQ(background_->reSortCount, 2);
  EXPECT_NEAR(TileY(1), -4.0f * kInterval, 1e-4f);
  EXPECT_EQ(background_->Tf_Bgs.front().Get(), tiles_[2]);

  // A third move would need a depth of 3 x 11.38 = 34.14, so at 25 the tiles have caught up and
  // tile 2 stays.
  background_->FixedUpdate();
  EXPECT_EQ(background_->reSortCount, 2);
  EXPECT_NEAR(TileY(2), -2.0f * kInterval, 1e-4f);
}

TEST_F(BackgroundTilesTest, TilesStandStillOutsideARunningGame) {
  struct Case {
    const char* what;
    bool isGame;
    bool isPause;
  };
  const Case cases[] = {{"start screen", false, false}, {"paused run", true, true}};
  // Deep enough for tiles to move in a running game, so only the two flags can hold them still.
  PlaceCamera(-30.0f);
  for (const Case& c : cases) {
    manager_->IsGame = c.isGame;
    manager_->IsPause = c.isPause;
    background_->FixedUpdate();
    EXPECT_EQ(background_->reSortCount, 0) << c.what;
    EXPECT_FLOAT_EQ(TileY(0), 0.0f) << c.what;
  }
}

// Uses no fixture because the screen size differs per case: each one builds its own engine with
// its own manager.
TEST(BackgroundSkyTest, SkyIsScaledForTheScreenKind) {
  struct Case {
    int widthPx;
    int heightPx;
    float scale;
  };
  const Case cases[] = {{720, 1280, 0.27f}, {1536, 2048, 0.37f}};
  for (const Case& c : cases) {
    test::ScreenEngine engine(c.widthPx, c.heightPx);
    engine.MakeManager();
    GameObject* sky = engine.Make("Sky");
    auto* background = engine.Make("BackgroundManager")->AddComponent<BackgroundManager>();
    background->Tf_BgSky = sky;
    // The sky gets its scale during the first frame, so it has to be read after this.
    engine.RunFrames(1);
    const Vector3 scale = sky->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(scale.x, c.scale) << c.widthPx << "x" << c.heightPx;
    EXPECT_FLOAT_EQ(scale.y, c.scale) << c.widthPx << "x" << c.heightPx;
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
  }
}

}  // namespace
}  // namespace deepdrill
