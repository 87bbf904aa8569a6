#pragma once
// One entry of the sound manager's library: an effect's key and its clip.

#include <string>

#include "platform/AudioClip.h"

namespace deepdrill {

struct SoundLibrary {
  std::string key;
  platform::AudioClipRef clip;
};

}  // namespace deepdrill
