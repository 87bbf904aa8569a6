#pragma once
// Owns the stage's background: shows the variant of the equipped skin with its camera
// colour, score colour and music, tints the background layers, and keeps the background
// tiles recycling downward while the camera descends.

#include <vector>

#include "level/BackgroundSkinItems.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class Camera;
class SpriteRenderer;
}  // namespace deepdrill::platform

namespace deepdrill {

class DigGameManager;

class BackgroundManager : public platform::Component {
 public:
  /// Sky backdrop scale on a pad-sized screen and on a phone.
  static constexpr float kPadSkyScale = 0.37f;
  static constexpr float kPhoneSkyScale = 0.27f;

  // Authored references and values.
  platform::Ref<platform::Camera> mainCam;
  platform::Ref<platform::GameObject> Tf_BgSky;
  std::vector<platform::Ref<platform::SpriteRenderer>> backGrounds;
  std::vector<platform::Ref<platform::SpriteRenderer>> backObjects_layer1;
  std::vector<platform::Ref<platform::SpriteRenderer>> backObjects_layer2;
  std::vector<platform::Ref<platform::SpriteRenderer>> backObjects_layer3;
  std::vector<platform::Ref<platform::GameObject>> Tf_Bgs;  // stacked downward, recycled in order
  float yInterval = 11.38f;                                  // height of one tile, world units
  std::vector<BackgroundSkinItems> skinItems;                // indexed by background index

  // State.
  platform::Vector3 startCamPos{0, 0, 0};
  int reSortCount = 0;
  platform::Ref<DigGameManager> gameManager;

  void Start() override;
  void FixedUpdate() override;
  // The sky takes the scale of the new screen's shape.
  void OnScreenResize() override;  // tile recycling, one tile per step at most

  // Shows background variant curIndex, draws its music when asked and the variant changed
  // (or none was drawn yet), sets the camera colour and tints the start screen's scores.
  void SetSkin(int curIndex, bool renewBGMClip);
  // Tints the background sprites and the three decoration layers.
  void InitColor(platform::Color backColor, platform::Color objectColor_layer1, platform::Color objectColor_layer2,
                 platform::Color objectColor_layer3);
 private:
  void ScaleSky();
};

}  // namespace deepdrill
