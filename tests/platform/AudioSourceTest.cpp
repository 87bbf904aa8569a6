// Audio sources on a headless engine: the null device moves voices on by frame time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Engine.h"

namespace deepdrill::platform {
namespace {

constexpr double kFrameSec = Engine::kHeadlessFrameSec;

// A mono tone at 48 kHz. Rounding keeps a length such as 0.1 s at 4800 samples even if the product
// falls just below it.
AudioClipRef Clip(double lengthSec) {
  std::vector<float> samples(static_cast<std::size_t>(std::lround(lengthSec * 48000)), 0.25f);
  return AudioClip::FromFloat("tone", 48000, 1, samples);
}

class AudioSourceTest : public test::EngineFixture {
 protected:
  void SetUp() override { AudioSystem::Start(/*headless=*/true); }
  void TearDown() override {
    EngineFixture::TearDown();
    AudioSystem::Stop();
  }
  AudioSource* MakeSource(AudioClipRef clip) {
    auto* source = Make("source")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
  }
  // Frames run until the source stops (at most limit).
  int FramesUntilStopped(AudioSource& source, int limit = 1000) {
    // Counts the frame in which the source stops. A source that is not playing gives 0, and a
    // result equal to limit can mean that it never stopped.
    int frames = 0;
    while (source.isPlaying() && frames < limit) {
      RunFrames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioSourceTest, PlaysOnTheFrameClockAndAHigherPitchEndsSooner) {
  struct Case {
    float pitch;
    double lengthSec;
  };
  const Case cases[] = {{1.0f, 0.5}, {1.3f, 0.5}, {0.5f, 0.25}, {2.0f, 1.0}};
  for (const Case& c : cases) {
    AudioSource* source = MakeSource(Clip(c.lengthSec));
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << c.pitch;
    RunFrames(6);
    // time() counts seconds of the clip, not of the clock: 6 frames of 1/60 s at pitch 1.3 give
    // 0.13 s.
    EXPECT_NEAR(source->time(), 6 * kFrameSec * c.pitch, 1e-6) << c.pitch;
    // The clip ends within a frame, so the count rounds up: 0.5 s at pitch 1.3 is 23.08 frames,
    // hence 24, less the 6 already run. The 1e-9 keeps a whole number such as 30 from becoming 31
    // through rounding error.
    const int expected = static_cast<int>(std::ceil(c.lengthSec / c.pitch / kFrameSec - 1e-9)) - 6;
    EXPECT_EQ(FramesUntilStopped(*source), expected) << "pitch " << c.pitch;
    EXPECT_EQ(source->time(), 0.0) << c.pitch;
  }
}

TEST_F(AudioSourceTest, PausedIsNotPlayingAndUnPauseContinuesWhereItStopped) {
  AudioSource* source = MakeSource(Clip(1.0));
  source->Play();
  RunFrames(15);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Two seconds, longer than the whole clip, so a pause that let time run on would be noticed.
  RunFrames(120);
  EXPECT_NEAR(source->time(), 0.25, 1e-6);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  RunFrames(15);
  EXPECT_NEAR(source->time(), 0.5, 1e-6);
  EXPECT_EQ(FramesUntilStopped(*source), 30);
}

TEST_F(AudioSourceTest, DelayedPlayCountsAsPlayingWhileItWaits) {
  AudioSource* source = MakeSource(Clip(0.5));
  source->PlayDelayed(0.25);
  // The delay lasts 15 frames, so the source is still waiting after 14. Three more finish the wait
  // and play 2 frames of the clip's 30, which leaves 28.
  RunFrames(14);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  RunFrames(3);
  EXPECT_NEAR(source->time(), 2 * kFrameSec, 1e-6);
  EXPECT_EQ(FramesUntilStopped(*source), 28);
}

TEST_F(AudioSourceTest, LoopingRunsOnUntilStopped) {
  AudioSource* source = MakeSource(Clip(0.1));
  source->SetLoop(true);
  source->Play();
  RunFrames(61);
  EXPECT_TRUE(source->isPlaying());
  // 61 frames are ten full rounds plus one frame. After 60 the position would lie right on the
  // seam, where rounding could put it at either end of the clip.
  EXPECT_NEAR(source->time(), std::fmod(61 * kFrameSec, 0.1), 1e-6);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TheVoiceFollowsTheSourcesLife) {
  AudioMixer& mixer = AudioSystem::Mixer();
  const int before = mixer.AcquiredVoices();
  AudioSource* source = MakeSource(Clip(1.0));
  source->Play();
  EXPECT_EQ(mixer.AcquiredVoices(), before + 1);

  // Switching the source or its object off stops it; off, it does not start.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);
  source->Play();
  source->GetGameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->GetGameObject().SetActive(true);

  // Started again so that the source is destroyed while it sounds; otherwise the check for no
  // playing voices would prove nothing.
  source->Play();
  Destroy(&source->GetGameObject());
  RunFrames(1);
  EXPECT_EQ(mixer.AcquiredVoices(), before) << "a destroyed source gives its voice back";
  EXPECT_EQ(mixer.PlayingVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
  for (bool playOnAwake : {false, true}) {
    GameObject* go = Make("source");
    // Switched off before the component is added, so the clip and the flag are both in place when
    // the source is first enabled.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(Clip(1.0));
    source->SetPlayOnAwake(playOnAwake);
    go->SetActive(true);
    EXPECT_EQ(source->isPlaying(), playOnAwake);
  }
}

TEST(AudioSystemTest, HeadlessStartsTheNullDeviceAndAMissingCardFallsBackWithOneLine) {
  AudioSystem::Start(/*headless=*/true);
  EXPECT_TRUE(AudioSystem::Device().IsNull());

  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous != nullptr ? previous : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    LogCapture log;
    AudioSystem::Start(/*headless=*/false);
    EXPECT_TRUE(AudioSystem::Device().IsNull());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("without sound"), 1);
  }
  // A variable that was not set is removed again instead of being left empty, because the next
  // test reads it to decide whether to run.
  if (previous != nullptr) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  AudioSystem::Stop();
}

TEST(AudioSystemTest, OutsideHeadlessTheSoundCardDrivesTheMixer) {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver == nullptr || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL's dummy audio driver";
  LogCapture log;
  AudioSystem::Start(/*headless=*/false);
  EXPECT_FALSE(AudioSystem::Device().IsNull());
  EXPECT_EQ(AudioSystem::Device().Name(), "dummy");
  EXPECT_EQ(log.Lines().size(), 0u);
  // The game's frames leave a card alone: its own thread pulls the mix.
  AudioMixer& mixer = AudioSystem::Mixer();
  const VoiceId voice = mixer.Acquire();
  // Must be longer than the 30 s passed to AdvanceFrame. A shorter clip that was wrongly advanced
  // would end and report position 0, and the check below would pass all the same.
  mixer.SetClip(voice, Clip(60.0));
  mixer.Play(voice);
  AudioSystem::AdvanceFrame(30.0);
  EXPECT_LT(mixer.PositionSec(voice), 30.0);
  AudioSystem::Stop();
  // This voice was acquired by hand, with no source to give it back.
  mixer.Release(voice);
}

}  // namespace
}  // namespace deepdrill::platform
