#pragma once
// SoundManager: the background music on a voice of its own and every sound effect on a
// fixed pool of voices. The sound option silences both: effects do not start while it is
// off, and the music voice is switched off (its source disabled). A paused run holds its
// effects where they are until it goes on.

#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundLibrary.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SeededRandom.h"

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
  // Stops every looping effect, held ones included; other effects play on.
  void CancelLoopSounds();
  // pause: holds every effect that sounds now where it is; no new effect takes a held
  // voice. Otherwise lets the held effects go on from there. The music is left alone.
  void PauseEffects(bool pause);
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

  bool IsHeld(const platform::AudioSource* source) const;

  static inline platform::Ref<SoundManager> _instance;
  std::vector<VolumeRamp> ramps_;
  std::vector<platform::Ref<platform::AudioSource>> heldEffects_;  // paused with a run
  // Which of the four clicks sounds is the menus' own draw: a button pressed in a pause
  // must not move the game's shared sequence, or the rows after it would change.
  platform::SeededRandom clickRandom_{0};
};

}  // namespace deepdrill
