// The sound manager on a headless engine with clips of known lengths.

#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

using platform::AudioClip;
using platform::AudioClipRef;
using platform::AudioSource;

// Lets a test turn a frame count into the clip position it expects, such as 30 * kFrameSec after
// RunFrames(30).
constexpr double kFrameSec = platform::Engine::kHeadlessFrameSec;

// Builds a mono clip whose sample count sets its length: 2.0 s gives 48000 samples and 0.01 s
// gives 240. Rounding keeps a product that lands just under a whole number from losing a sample.
// The constant level is arbitrary, since the tests read positions and names, not sound.
AudioClipRef Clip(const std::string& name, double lengthSec) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(lengthSec * 24000)), 0.1f);
  return AudioClip::FromFloat(name, 24000, 1, samples);
}

class SoundManagerTest : public test::EngineFixture {
 protected:
  // The store is made active and audio started before a test builds its manager, whose Start
  // already plays music.
  void SetUp() override {
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    platform::AudioSystem::Start(/*headless=*/true);
  }
  // The base teardown runs first, while audio and the store are still up. The active pointer is
  // cleared before store_ frees the store with the fixture, so it never dangles.
  void TearDown() override {
    EngineFixture::TearDown();
    platform::AudioSystem::Stop();
    platform::KeyValueStore::SetActive(nullptr);
  }

  // Only writes the setting. Play obeys it on its next call, but music already running changes
  // only when the test calls SetBGM.
  void SetSound(bool on) { store_->SetInt(StoredKeys::kSoundState, on ? 1 : 0); }

  // A started manager with effects of 2 s ("fx0".."fx24", "click0".."click3", "loop") and a
  // 10 s music clip.
  SoundManager* MakeManager() {
    auto* manager = Make("SoundManager")->AddComponent<SoundManager>();
    // Five more effects than the pool's 20 voices, so fx20 and later can ask for a voice when all
    // are taken.
    for (int i = 0; i < 25; ++i) manager->libraries.push_back({"fx" + std::to_string(i), Clip("fx" + std::to_string(i), 2.0)});
    // At 0.01 s a click is over within one frame, which frees its voice for the next call.
    for (int i = 0; i < 4; ++i) {
      manager->libraries.push_back({"click" + std::to_string(i), Clip("click" + std::to_string(i), 0.01)});
    }
    manager->libraries.push_back({"loop", Clip("loop", 0.5)});
    // The clip must be in place before the frame below, because Start plays whatever the music
    // source holds.
    manager->CurrentBGM->SetClip(Clip("music", 10.0));
    RunFrames(1);  // Start: the pool, then the music
    return manager;
  }

  // The pool voices now playing, by clip name.
  static std::vector<std::string> Playing(const SoundManager& manager) {
    std::vector<std::string> names;
    for (const auto& ref : manager.audioSources) {
      // The name is read only from a playing voice, as an idle one may never have been given a
      // clip.
      if (ref->isPlaying()) names.push_back(ref->Clip()->Name());
    }
    return names;
  }

  std::unique_ptr<platform::KeyValueStore> store_;
};

TEST_F(SoundManagerTest, StartBuildsTheNamedPoolAndStartsTheMusic) {
  SoundManager* manager = MakeManager();
  ASSERT_EQ(manager->audioSources.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    const AudioSource* source = manager->audioSources[static_cast<std::size_t>(i)].Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetGameObject().Name(), "sound" + std::to_string(i));
    EXPECT_EQ(source->GetGameObject().GetTransform().Parent(), &manager->GetTransform());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->Loop());
    EXPECT_FALSE(source->Mute());
  }
  EXPECT_TRUE(manager->CurrentBGM->isPlaying());
  EXPECT_TRUE(manager->CurrentBGM->Loop());
  EXPECT_FLOAT_EQ(manager->CurrentBGM->Volume(), SoundManager::kMusicVolume);
  EXPECT_EQ(SoundManager::Instance(), manager);
}

TEST_F(SoundManagerTest, WithEveryVoiceBusyTheNextEffectIsDroppedAndNoneInterrupted) {
  SoundManager* manager = MakeManager();
  // Each call takes the next idle voice, so voice i holds "fx" plus i, which the checks below rely
  // on.
  for (int i = 0; i < 20; ++i) manager->Play("fx" + std::to_string(i));
  // Moves each voice off zero, so a restarted one would show up as a changed position.
  RunFrames(30);
  std::vector<double> positions;
  for (const auto& ref : manager->audioSources) positions.push_back(ref->time());

  // No frame runs between reading the positions and this call, so they can be compared exactly.
  manager->Play("fx20");
  const std::vector<std::string> playing = Playing(*manager);
  EXPECT_EQ(playing.size(), 20u);
  EXPECT_EQ(std::count(playing.begin(), playing.end(), "fx20"), 0);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(manager->audioSources[i]->Clip()->Name(), "fx" + std::to_string(i));
    EXPECT_EQ(manager->audioSources[i]->time(), positions[i]) << "voice " << i << " kept its place";
  }

  // Once the effects end, the first idle voice in pool order takes the next one.
  RunSeconds(2.0);
  EXPECT_TRUE(Playing(*manager).empty());
  manager->Play("fx21");
  EXPECT_EQ(manager->audioSources[0]->Clip()->Name(), "fx21");
  EXPECT_TRUE(manager->audioSources[0]->isPlaying());
}

TEST_F(SoundManagerTest, PlayTakesItsDelayAndLoopAndIgnoresUnknownKeys) {
  SoundManager* manager = MakeManager();
  manager->Play("nothing");
  manager->Play("click");  // no library entry is "click" itself, but the key picks a click
  // Lets the click end, so voice 0 is idle again and fx1 lands there. Had "nothing" taken a voice,
  // fx1 would still have to find this one free.
  RunFrames(2);
  manager->Play("fx1", 0.5f, false);
  AudioSource& delayed = *manager->audioSources[0];
  ASSERT_EQ(delayed.Clip()->Name(), "fx1");
  // The 0.5 s delay is 30 frames: 29 stop just short of it, and two more pass it. A waiting voice
  // already counts as playing, so it is not idle for others.
  RunFrames(29);
  EXPECT_TRUE(delayed.isPlaying());
  EXPECT_EQ(delayed.time(), 0.0) << "still waiting";
  RunFrames(2);
  EXPECT_GT(delayed.time(), 0.0);

  manager->Play("loop", 0.0f, true);
  AudioSource& looping = *manager->audioSources[1];
  EXPECT_TRUE(looping.Loop());
  // More than two lengths of the 0.5 s clip, so a voice that did not loop would have stopped.
  RunSeconds(1.2);
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_EQ(manager->GetClip("nothing"), nullptr);
  // GetClip matches whole names only; the random choice for "click" belongs to Play.
  EXPECT_EQ(manager->GetClip("click"), nullptr);
  EXPECT_EQ(manager->GetClip("fx3")->Name(), "fx3");
}

TEST_F(SoundManagerTest, ClickPlaysOneOfTheFourClicksAtRandom) {
  SoundManager* manager = MakeManager();
  std::multiset<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    manager->Play("click");
    const std::vector<std::string> playing = Playing(*manager);
    // Exactly one voice also proves that the previous click has ended and that a call starts no
    // second one.
    ASSERT_EQ(playing.size(), 1u);
    seen.insert(playing.front());
    RunFrames(1);  // a click lasts less than a frame
  }
  for (int i = 0; i < 4; ++i) {
    const std::string key = "click" + std::to_string(i);
    // An even draw gives about 15 of each in 60 calls, so more than 5 leaves room for chance yet
    // catches a click that is rarely picked.
    EXPECT_GT(seen.count(key), 5u) << key;
  }
  // The four counts add up to every call, so no other clip was ever chosen.
  EXPECT_EQ(seen.count("click0") + seen.count("click1") + seen.count("click2") + seen.count("click3"), 60u);
}

TEST_F(SoundManagerTest, CancelLoopSoundsStopsLoopsAndLeavesOneShots) {
  SoundManager* manager = MakeManager();
  manager->Play("loop", 0.0f, true);
  manager->Play("fx0");
  RunFrames(10);
  manager->CancelLoopSounds();
  AudioSource& loop = *manager->audioSources[0];
  AudioSource& oneShot = *manager->audioSources[1];
  EXPECT_FALSE(loop.isPlaying());
  // The flag is cleared along with the sound, so the voice does not carry looping into its next
  // use.
  EXPECT_FALSE(loop.Loop());
  EXPECT_TRUE(oneShot.isPlaying());
  // A one-shot that had been stopped and restarted would read 0 here, not ten frames.
  EXPECT_NEAR(oneShot.time(), 10 * kFrameSec, 1e-6);
  EXPECT_TRUE(manager->CurrentBGM->isPlaying()) << "the music is not a pool voice";
}

TEST_F(SoundManagerTest, SoundOffStartsNothingAndSwitchesTheMusicOffUntilOnAgain) {
  SoundManager* manager = MakeManager();
  AudioSource& music = *manager->CurrentBGM;
  RunSeconds(1.0);
  SetSound(false);
  manager->Play("fx0");
  EXPECT_TRUE(Playing(*manager).empty());
  manager->SetBGM();
  EXPECT_FALSE(music.Enabled());
  EXPECT_FALSE(music.isPlaying());
  // The clip is swapped even while music is off; "other" is what plays once it is switched on
  // below.
  manager->SetClipToBGM(Clip("other", 10.0));
  EXPECT_FALSE(music.isPlaying());

  SetSound(true);
  manager->SetBGM();
  EXPECT_TRUE(music.Enabled());
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.time(), 0.0);
  EXPECT_EQ(music.Clip()->Name(), "other");
  RunSeconds(1.0);
  manager->SetBGM();
  EXPECT_EQ(music.time(), 0.0) << "SetBGM starts the music from its beginning";
  manager->Play("fx0");
  EXPECT_EQ(Playing(*manager).size(), 1u);
}

TEST_F(SoundManagerTest, MuteHoldsTheMusicAndUnmuteResumesItUnlessSwitchedOff) {
  SoundManager* manager = MakeManager();
  AudioSource& music = *manager->CurrentBGM;
  // MakeManager has already run a frame, so the test measures from here and does not assume zero.
  const double startSec = music.time();
  RunFrames(30);
  manager->SetBGMMute(true);
  EXPECT_FALSE(music.isPlaying());
  const double heldSec = music.time();
  EXPECT_NEAR(heldSec - startSec, 30 * kFrameSec, 1e-6);
  // A full second passes while muted. The later check expects only the six frames after unmuting,
  // so muting must hold the position, not just silence the output.
  RunFrames(60);
  manager->SetBGMMute(false);
  EXPECT_TRUE(music.isPlaying());
  RunFrames(6);
  EXPECT_NEAR(music.time(), heldSec + 6 * kFrameSec, 1e-6);

  SetSound(false);
  manager->SetBGM();
  manager->SetBGMMute(false);
  EXPECT_FALSE(music.isPlaying()) << "unmuting does not start music that is switched off";
  // Muted while off, then switched on: SetBGM must start the music despite the earlier mute.
  manager->SetBGMMute(true);
  SetSound(true);
  manager->SetBGM();
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(SoundManagerTest, PitchReachesTheMusicVoice) {
  SoundManager* manager = MakeManager();
  manager->SetBGMPitch(1.3f);
  const double before = manager->CurrentBGM->time();
  RunFrames(60);
  // 60 frames are one second, so pitch 1.3 moves the position by 1.3 s, well inside the 10 s clip.
  EXPECT_NEAR(manager->CurrentBGM->time() - before, 1.3, 1e-4);
  EXPECT_FLOAT_EQ(manager->CurrentBGM->Pitch(), 1.3f);
}

TEST_F(SoundManagerTest, VolumeRampStepsOnTheFixedStepAndEndsJustShortOfItsTarget) {
  SoundManager* manager = MakeManager();
  AudioSource& music = *manager->CurrentBGM;
  music.SetVolume(1.0f);
  manager->BGMVolumeControl(0.2f, 0.3f);
  std::vector<float> volumes;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1);
    volumes.push_back(music.Volume());
  }
  // Read backwards, a falling series is sorted upwards. Equal neighbours pass, which is needed
  // because some frames hold no 0.02 s step.
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend())) << "falls steadily";
  // The last write comes at 0.28 s, one 0.02 s step before the end: 1 - 0.28 / 0.3 * 0.8.
  EXPECT_NEAR(volumes.back(), 1.0f - 0.28f / 0.3f * 0.8f, 1e-4f);
  EXPECT_GT(volumes.back(), 0.2f);

  // A ramp of no length changes nothing.
  manager->BGMVolumeControl(0.5f, 0.0f);
  RunFrames(10);
  EXPECT_FLOAT_EQ(music.Volume(), volumes.back());

  // A new ramp does not stop a running one: on each step both write, the newer last, and
  // the older one goes on once the newer is over.
  music.SetVolume(0.5f);
  manager->BGMVolumeControl(0.0f, 0.5f);
  // 0.1 s into a 0.5 s fall from 0.5, so the volume is near 0.4 and the older ramp has far to go.
  RunFrames(6);
  const float midFall = music.Volume();
  ASSERT_LT(midFall, 0.5f);
  manager->BGMVolumeControl(1.0f, 0.1f);
  // Three frames are 0.05 s, still inside the newer ramp's 0.1 s.
  RunFrames(3);
  EXPECT_GT(music.Volume(), midFall) << "the newer ramp writes last";
  RunSeconds(1.0);
  // 0.48 / 0.5 of the fall leaves 0.02. The older ramp works from its own start value and elapsed
  // time, so the newer one's writes leave no trace in the end.
  EXPECT_NEAR(music.Volume(), 0.5f - 0.48f / 0.5f * 0.5f, 1e-4f) << "the older ramp ends the fall";
}

}  // namespace
}  // namespace deepdrill
