// The authored scenes: the application opens on the boot scene and ends up in the game
// scene, and a picture of the splash shows the logo on black.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "boot/SplashScene.h"
#include "game/DigGameManager.h"
#include "game/RecordFixture.h"
#include "platform/Camera.h"
#include "platform/RenderSystem.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/SoftwareRenderer.h"
#include "scenes/GameScenes.h"
#include "screen/ResolutionManager.h"
#include "ui/BackButtonManager.h"

namespace deepdrill {
namespace {

using platform::SceneManager;

// Starts from the boot scene and checks what follows: the handover to the game scene, the back key
// manager that lives through it, and the splash as drawn. SetUp registers the scenes before it
// loads one by index, then runs one frame, so each test begins with the boot scene already active.
// From there the tests move only by RunSeconds and RunFrames, and the times they pass decide which
// scene they look at.
class BootSceneTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    RegisterGameScenes();
    SceneManager::LoadScene(kBootSceneIndex);
    RunFrames(1);
  }
};

TEST_F(BootSceneTest, BootSceneHandsOverToTheGameScene) {
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), kBootSceneIndex);
  ASSERT_NE(platform::FindObjectOfType<SplashScene>(), nullptr);
  EXPECT_EQ(platform::Camera::Main()->backgroundColor, platform::Color::Black());
  // The two waits bracket the handover: it must come later than 2.5 seconds and no later than 4.0
  // seconds after SetUp.
  RunSeconds(2.5);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), kBootSceneIndex) << "the logo is still up";
  RunSeconds(1.5);
  EXPECT_EQ(SceneManager::ActiveSceneIndex(), kGameSceneIndex);
  EXPECT_EQ(platform::FindObjectOfType<SplashScene>(true), nullptr) << "the splash has gone";
  EXPECT_NE(DigGameManager::Instance(), nullptr);
  const ResolutionManager* resolution = ResolutionManager::Instance();
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(resolution->BaseRevision, (platform::Vector2{720.0f, 1280.0f}));
  // Counts by tag rather than asking for the main camera, since a leftover boot camera beside the
  // game's would otherwise go unnoticed.
  int mainCameras = 0;
  for (const platform::Camera* camera : platform::FindObjectsOfType<platform::Camera>()) {
    mainCameras += camera->GetGameObject().CompareTag(platform::Camera::kMainCameraTag) ? 1 : 0;
  }
  EXPECT_EQ(mainCameras, 1) << "the boot camera went with its scene";
}

TEST_F(BootSceneTest, BackKeyManagerComesFromTheBootAndOutlivesGameReloads) {
  platform::Ref<BackButtonManager> first = BackButtonManager::Instance();
  ASSERT_TRUE(first) << "made with the boot scene";
  RunSeconds(4.0);
  ASSERT_EQ(SceneManager::ActiveSceneIndex(), kGameSceneIndex);
  // The checks stand before each reload: pass 0 sees what the boot's handover left, pass 1 what a
  // reload of the game scene left. Comparing with the first pointer matters, as a replacement
  // manager would also give a count of one.
  for (int load = 0; load < 2; ++load) {
    EXPECT_TRUE(first) << "load " << load;
    EXPECT_EQ(platform::FindObjectsOfType<BackButtonManager>().size(), 1u) << "load " << load;
    EXPECT_EQ(BackButtonManager::Instance(), first.Get()) << "load " << load;
    SceneManager::LoadScene(kGameSceneIndex);
    RunFrames(2);
  }
}

// Pixels of a picture counted from the bottom left.
struct Picture {
  // Held by reference, so the renderer must outlive the picture.
  const platform::SoftwareRenderer& renderer;
  std::array<std::uint8_t, 4> At(int x, int y) const { return renderer.PixelAt(x, y); }
};

bool IsBlack(const std::array<std::uint8_t, 4>& p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }
bool IsOrange(const std::array<std::uint8_t, 4>& p) { return p[0] > 180 && p[1] > 70 && p[1] < 190 && p[2] < 90; }
// A grey leaning to blue: (120, 130, 145) passes with red and blue 25 apart, while (145, 130, 120)
// fails because blue is below red.
bool IsSteel(const std::array<std::uint8_t, 4>& p) {
  return p[0] > 60 && std::abs(p[0] - p[2]) < 40 && p[2] >= p[0] && p[1] > 60;
}
bool IsWhite(const std::array<std::uint8_t, 4>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

TEST_F(BootSceneTest, SplashPictureShowsTheLogoOnBlack) {
  RunSeconds(1.4);  // the logo is lit
  platform::SoftwareRenderer renderer(720, 1280);
  platform::RenderSystem::DrawFrame(renderer);
  const test::TempFolder folder("deepdrill-splash-");
  std::filesystem::create_directories(folder.Path());
  const std::filesystem::path file = folder.Path() / "splash.png";
  ASSERT_TRUE(renderer.SavePng(file));
  EXPECT_GT(std::filesystem::file_size(file), 1000u);

  const Picture picture{renderer};
  // The last valid pixel is one less than the size, hence 719 and 1279.
  for (const auto& corner : {std::array{0, 0}, std::array{719, 0}, std::array{0, 1279}, std::array{719, 1279}}) {
    EXPECT_TRUE(IsBlack(picture.At(corner[0], corner[1]))) << "corner " << corner[0] << "," << corner[1];
  }
  // Count the logo's colours in the middle band of the screen.
  int orange = 0, steel = 0, white = 0;
  // Every second pixel each way gives 350 rows of 200 samples, 70,000 in all, so a threshold of
  // 400 asks for under one percent of them.
  for (int y = 300; y < 1000; y += 2) {
    for (int x = 160; x < 560; x += 2) {
      const auto p = picture.At(x, y);
      orange += IsOrange(p) ? 1 : 0;
      steel += IsSteel(p) ? 1 : 0;
      white += IsWhite(p) ? 1 : 0;
    }
  }
  EXPECT_GT(orange, 400) << "the drill's housing";
  EXPECT_GT(steel, 400) << "the drill's bit";
  EXPECT_GT(white, 200) << "the wordmark";
}

}  // namespace
}  // namespace deepdrill
