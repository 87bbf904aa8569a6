#pragma once
// One background variant: the object shown for it, the camera and score colours and the
// music clips that may play with it. A plain value record that scene authoring fills in.

#include <vector>

#include "platform/AudioClip.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill {

struct BackgroundSkinItems {
  platform::Ref<platform::GameObject> Go_Backgrounds;
  platform::Color CameraColor = platform::Color::Black();
  platform::Color ScoreColor = platform::Color::White();
  std::vector<platform::AudioClipRef> BGMClips;
};

}  // namespace deepdrill
