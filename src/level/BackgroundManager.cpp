/*
 * Keeps a column of background tiles running below the descending camera, switches the background
 * with its music and colours, and tints its sprites. FixedUpdate relies on Tf_Bgs being ordered
 * from top to bottom and on reSortCount, the number of moves made so far, to tell which tile is
 * due and when. SetSkin leaves its choice in Setting, where it outlives a scene reload, so the
 * same background need not draw new music.
 */
#include "level/BackgroundManager.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "game/Setting.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "screen/ResolutionManager.h"
#include "ui/StartUI.h"
#include "ui/UIManager.h"

namespace deepdrill {

using platform::Color;
using platform::Ref;
using platform::SpriteRenderer;
using platform::Vector3;

namespace {

// References that no longer resolve are skipped.
void Tint(const std::vector<Ref<SpriteRenderer>>& sprites, Color color) {
  for (const Ref<SpriteRenderer>& sprite : sprites) {
    if (SpriteRenderer* renderer = sprite.Get()) renderer->color = color;
  }
}

}  // namespace

void BackgroundManager::Start() {
  gameManager = DigGameManager::Instance();
  // Scrolling is measured from the origin, not from where the camera happens to stand.
  startCamPos = Vector3{0.0f, 0.0f, 0.0f};
  ScaleSky();
}

void BackgroundManager::OnScreenResize() { ScaleSky(); }

// Runs at the start and again after a resize, since the pad test may then turn out differently.
// Without a ResolutionManager the phone scale applies.
void BackgroundManager::ScaleSky() {
  if (platform::GameObject* sky = Tf_BgSky.Get()) {
    const ResolutionManager* resolution = ResolutionManager::Instance();
    const float scale = resolution != nullptr && resolution->IsPadSize() ? kPadSkyScale : kPhoneSkyScale;
    sky->GetTransform().SetLocalScale(Vector3{scale, scale, 1.0f});
  }
}

void BackgroundManager::FixedUpdate() {
  const DigGameManager* manager = gameManager.Get();
  if (manager == nullptr || !manager->IsGame || manager->IsPause) return;
  const platform::Camera* camera = mainCam.Get();
  if (camera == nullptr || Tf_Bgs.empty()) return;

  const float cameraY = camera->GetTransform().Position().y;
  // With a yInterval of 10 and a start at 0, the first move is due at y -10 and the second at -20.
  const float threshold = startCamPos.y - yInterval * static_cast<float>(reSortCount + 1);
  if (cameraY > threshold) return;

  // The tile the camera has left above goes under the lowest one; a fast descent catches
  // up one tile per step.
  platform::GameObject* first = Tf_Bgs.front().Get();
  const platform::GameObject* last = Tf_Bgs.back().Get();
  if (first != nullptr && last != nullptr) {
    const Vector3 lastPosition = last->GetTransform().Position();
    first->GetTransform().SetPosition(Vector3{lastPosition.x, lastPosition.y - yInterval, lastPosition.z});
  }
  // Tiles at 0, -10 and -20 become -10, -20 and -30, again from top to bottom. Order and count
  // advance even when a tile is gone, so the next threshold keeps pace with the camera.
  std::rotate(Tf_Bgs.begin(), Tf_Bgs.begin() + 1, Tf_Bgs.end());
  reSortCount += 1;
}

// Visits every item so that no earlier background stays active. An index outside the list hides
// them all and leaves the camera colour and the remembered indices as they were.
void BackgroundManager::SetSkin(int curIndex, bool renewBGMClip) {
  const int count = static_cast<int>(skinItems.size());
  for (int i = 0; i < count; ++i) {
    const BackgroundSkinItems& item = skinItems[static_cast<std::size_t>(i)];
    if (i != curIndex) {
      if (platform::GameObject* shown = item.Go_Backgrounds.Get()) shown->SetActive(false);
      continue;
    }
    if (platform::GameObject* shown = item.Go_Backgrounds.Get()) shown->SetActive(true);
    // A different background forgets the clip drawn for the previous one.
    if (curIndex != Setting::PastSelectedBGIndex) Setting::PlayedBGMIndex = -1;
    if (renewBGMClip) {
      const int clipCount = static_cast<int>(item.BGMClips.size());
      const int drawn = platform::Random::Range(0, clipCount);
      // A clip is taken only while none is remembered, so a repeated call for the same background
      // keeps its music. The second test stops a 0 drawn for an empty list from being used as an
      // index.
      if (Setting::PlayedBGMIndex < 0 && drawn < clipCount) {
        if (SoundManager* sound = SoundManager::Instance()) sound->SetClipToBGM(item.BGMClips[static_cast<std::size_t>(drawn)]);
        Setting::PlayedBGMIndex = drawn;
      }
    }
    if (platform::Camera* camera = mainCam.Get()) camera->backgroundColor = item.CameraColor;
    // Has to follow the comparison above, which needs the previous background's index.
    Setting::PastSelectedBGIndex = curIndex;
  }

  // An empty list would also hand std::clamp an upper bound of -1, below its lower one.
  if (count == 0) return;
  const UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  if (StartUI* start = ui->startUI.Get()) {
    // Only the colour lookup is clamped: with 4 skins, index 9 takes the colour of entry 3 while
    // StartUI still receives 9.
    start->SetBGSkin(curIndex, skinItems[static_cast<std::size_t>(std::clamp(curIndex, 0, count - 1))].ScoreColor);
  }
}

// The colours replace the sprites' own, alpha included, so the latest call wins.
void BackgroundManager::InitColor(Color backColor, Color objectColor_layer1, Color objectColor_layer2,
                                  Color objectColor_layer3) {
  Tint(backGrounds, backColor);
  Tint(backObjects_layer1, objectColor_layer1);
  Tint(backObjects_layer2, objectColor_layer2);
  Tint(backObjects_layer3, objectColor_layer3);
}

}  // namespace deepdrill
