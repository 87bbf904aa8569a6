#pragma once
// SoundManager: the background music on a voice of its own and every sound effect on a
// fixed pool of voices. The sound option silences both: effects do not start while it is
// off, and the music voice is switched off (its source disabled).

#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundLibrary.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

class SoundManager : public platform::Component {
 public:
  /// Volume of the music voice the manager makes when none is given to it.
  static constexpr float kMusicVolume = 0.5f;

  static SoundManager* Instance();

  platform::Ref<platform::AudioSource> CurrentBGM;  // the music voice; made in Awake when none
  int poolCount = 20;
  std::vector<SoundLibrary> libraries;
  std::vector<platform::Ref<platform::AudioSource>> audioSources;  // the effect pool, in creation order

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  // Plays one effect on the first idle pool voice; dropped when every voice is busy.
  void Play(std::string_view key, float delay = 0.0f, bool loop = false);
  void CancelLoopSounds();
  platform::AudioClipRef GetClip(std::string_view key) const;
  void SetBGM();
  void SetClipToBGM(platform::AudioClipRef clip);
  void SetBGMPitch(float val);
  void SetBGMMute(bool mute);
  void BGMVolumeControl(float val, float duration);

 private:
  struct VolumeRamp {
    float startVolume;
    float targetVolume;
    float durationSec;
    int steps;  // fixed steps since the ramp began
  };

  static inline platform::Ref<SoundManager> _instance;
  std::vector<VolumeRamp> ramps_;
};

}  // namespace deepdrill
