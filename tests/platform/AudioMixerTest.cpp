// The mixer on its own: voices moved on by hand, rendered or advanced silently.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioMixer.h"

namespace deepdrill::platform {
namespace {

constexpr int kRate = AudioMixer::kOutputRateHz;

// A mono clip holding one level throughout.
AudioClipRef Constant(float level, int frames, int rateHz = kRate) {
  std::vector<float> samples(static_cast<std::size_t>(frames), level);
  return AudioClip::FromFloat("constant", rateHz, 1, samples);
}

// A mono clip whose sample i is i / frames / 2 (below the soft clip's knee): its level tells
// where playback is.
AudioClipRef Ramp(int frames) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(i) / frames;
  return AudioClip::FromFloat("ramp", kRate, 1, samples);
}

// Moves the mixer on by frames, either rendering (in device-sized blocks) or silently.
void MoveOn(AudioMixer& mixer, std::int64_t frames, bool render) {
  if (!render) {
    mixer.Advance(frames);
    return;
  }
  std::vector<float> block(2 * 1024);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(frames, 1024));
    mixer.Render(block.data(), n);
    frames -= n;
  }
}

// The next frames as heard: rendered past the bus's latency, which is then dropped, so
// frame 0 is what the voices play from now on. The voices move on by frames + the latency.
std::vector<float> Heard(AudioMixer& mixer, int frames) {
  constexpr int kLatency = AudioMixer::kLatencyFrames;
  std::vector<float> out(static_cast<std::size_t>(2 * (frames + kLatency)), 7.0f);
  mixer.Render(out.data(), frames + kLatency);
  out.erase(out.begin(), out.begin() + 2 * kLatency);
  return out;
}

struct Voice {
  AudioMixer& mixer;
  VoiceId id;
  Voice(AudioMixer& m, AudioClipRef clip) : mixer(m), id(m.Acquire()) { mixer.SetClip(id, std::move(clip)); }
};

TEST(AudioMixerTest, PitchResamplesSoAFasterClipEndsSooner) {
  struct Case {
    float pitch;
    int clipRateHz;
  };
  const Case cases[] = {{1.0f, kRate}, {1.3f, kRate}, {0.5f, kRate}, {2.0f, kRate}, {1.0f, 24000}, {1.3f, 24000}};
  const int clipFrames = 12000;
  for (const Case& c : cases) {
    for (bool render : {false, true}) {
      AudioMixer mixer;
      Voice v(mixer, Constant(0.1f, clipFrames, c.clipRateHz));
      mixer.SetPitch(v.id, c.pitch);
      mixer.Play(v.id);
      const double lengthSec = static_cast<double>(clipFrames) / c.clipRateHz / c.pitch;
      const auto endFrame = static_cast<std::int64_t>(std::ceil(lengthSec * kRate - 1e-9));
      const std::string name = "pitch " + std::to_string(c.pitch) + " at " + std::to_string(c.clipRateHz) +
                               (render ? " rendered" : " advanced");
      MoveOn(mixer, endFrame - 1, render);
      EXPECT_TRUE(mixer.IsPlaying(v.id)) << name;
      EXPECT_NEAR(mixer.PositionSec(v.id), (endFrame - 1) * c.pitch / static_cast<double>(kRate), 1e-6) << name;
      MoveOn(mixer, 1, render);
      EXPECT_FALSE(mixer.IsPlaying(v.id)) << name;
      EXPECT_EQ(mixer.PositionSec(v.id), 0.0) << name;
    }
  }
}

TEST(AudioMixerTest, PauseHoldsThePositionAndResumeContinuesFromIt) {
  for (bool render : {false, true}) {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.1f, kRate));  // 1 s
    mixer.Play(v.id);
    MoveOn(mixer, kRate / 4, render);
    mixer.Pause(v.id);
    EXPECT_FALSE(mixer.IsPlaying(v.id));
    EXPECT_TRUE(mixer.IsPaused(v.id));
    MoveOn(mixer, 2 * kRate, render);  // longer than the clip: a paused voice must not end
    EXPECT_NEAR(mixer.PositionSec(v.id), 0.25, 1e-9);
    mixer.Resume(v.id);
    EXPECT_TRUE(mixer.IsPlaying(v.id));
    MoveOn(mixer, kRate / 2, render);
    EXPECT_NEAR(mixer.PositionSec(v.id), 0.75, 1e-9);
    MoveOn(mixer, kRate / 4, render);
    EXPECT_FALSE(mixer.IsPlaying(v.id)) << "ends after 1 s of playing time in all";
  }
}

TEST(AudioMixerTest, DelayedStartWaitsInMixerTimeAndCountsAsPlaying) {
  AudioMixer mixer;
  Voice v(mixer, Constant(0.1f, kRate / 10));  // 0.1 s
  mixer.Play(v.id, 0.5);
  MoveOn(mixer, kRate / 2 - 1, false);
  EXPECT_TRUE(mixer.IsPlaying(v.id)) << "waiting counts as playing";
  EXPECT_EQ(mixer.PositionSec(v.id), 0.0);
  // A pause during the wait keeps the remaining wait.
  mixer.Pause(v.id);
  MoveOn(mixer, kRate, false);
  mixer.Resume(v.id);
  MoveOn(mixer, 1 + kRate / 20, false);
  EXPECT_NEAR(mixer.PositionSec(v.id), 0.05, 1e-9);
  MoveOn(mixer, kRate / 20, false);
  EXPECT_FALSE(mixer.IsPlaying(v.id));

  // Rendered: silence until the delay is over, then the clip.
  mixer.Play(v.id, 100.0 / kRate);
  const std::vector<float> out = Heard(mixer, 200);
  EXPECT_EQ(out[2 * 99], 0.0f);
  EXPECT_NEAR(out[2 * 100], 0.1f, 1e-4f);
}

TEST(AudioMixerTest, LoopWrapsSeamlesslyAndLoopOffEndsAtTheNextEnd) {
  AudioMixer mixer;
  const int frames = 4800;
  Voice v(mixer, Ramp(frames));
  mixer.SetLoop(v.id, true);
  mixer.SetPitch(v.id, 0.5f);  // every other output frame falls between two clip frames
  mixer.Play(v.id);
  MoveOn(mixer, 2 * frames * 3 - 2, true);  // just before the seam of the third round
  const std::vector<float> out = Heard(mixer, 4);
  // Position frames-1, frames-0.5 (half way to the first sample again), 0, 0.5.
  const float last = 0.5f * static_cast<float>(frames - 1) / frames;
  EXPECT_NEAR(out[0], last, 1e-4f);
  EXPECT_NEAR(out[2], last / 2, 1e-4f) << "the seam blends into the first frame";
  EXPECT_NEAR(out[4], 0.0f, 1e-4f);
  EXPECT_TRUE(mixer.IsPlaying(v.id));

  mixer.SetLoop(v.id, false);
  MoveOn(mixer, 2 * frames - 2 - AudioMixer::kLatencyFrames, false);  // Heard went on past the seam
  EXPECT_FALSE(mixer.IsPlaying(v.id));
}

TEST(AudioMixerTest, MixAddsVoicesWithTheirGainAndHoldsPeaksAtTheCeiling) {
  struct Case {
    const char* name;
    std::vector<float> levels;  // one voice each
    float volume;
    bool mute;
    float expected;
  };
  const Case cases[] = {
      {"one voice", {0.5f}, 1.0f, false, 0.5f},
      {"volume", {0.5f}, 0.4f, false, 0.2f},
      {"two voices add", {0.3f, -0.1f}, 1.0f, false, 0.2f},
      {"muted", {0.5f}, 1.0f, true, 0.0f},
      {"loud sum held at the limiter's ceiling", {0.9f, 0.9f, 0.9f}, 1.0f, false, BusLimiter::kCeiling},
  };
  for (const Case& c : cases) {
    AudioMixer mixer;
    for (float level : c.levels) {
      Voice v(mixer, Constant(level, 100));
      mixer.SetVolume(v.id, c.volume);
      mixer.SetMute(v.id, c.mute);
      mixer.Play(v.id);
    }
    const std::vector<float> out = Heard(mixer, 10);
    EXPECT_NEAR(out[10], c.expected, 1e-4f) << c.name;
    EXPECT_EQ(out[10], out[11]) << c.name << ": a mono clip plays on both channels";
  }
}

TEST(AudioMixerTest, ALoopStartsWithAFadeInAndAOneShotAsItIs) {
  const int fade = AudioMixer::kDeclickFrames;
  for (bool loop : {false, true}) {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.5f, kRate));
    mixer.SetLoop(v.id, loop);
    mixer.Play(v.id, 10.0 / kRate);  // a delayed start fades in the same way
    const std::vector<float> out = Heard(mixer, fade + 20);
    const std::string name = loop ? "loop" : "one-shot";
    EXPECT_EQ(out[2 * 9], 0.0f) << name << ": still waiting";
    if (loop) {
      EXPECT_LT(out[2 * 10], 0.01f) << name;
      EXPECT_NEAR(out[2 * (10 + fade / 2)], 0.25f, 0.01f) << name;
    } else {
      EXPECT_NEAR(out[2 * 10], 0.5f, 1e-3f) << name;
    }
    EXPECT_NEAR(out[2 * (10 + fade)], 0.5f, 1e-3f) << name;
  }
}

TEST(AudioMixerTest, CuttingASoundOffFadesItOutAndResumingFadesItBackIn) {
  const int fade = AudioMixer::kDeclickFrames;
  // Stopped: gone at once for the game, fading out over a few milliseconds for the ear.
  {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.5f, kRate));
    mixer.Play(v.id);
    MoveOn(mixer, 100, true);
    mixer.Stop(v.id);
    EXPECT_FALSE(mixer.IsPlaying(v.id));
    std::vector<float> out = Heard(mixer, fade + 10);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    EXPECT_NEAR(out[2 * (fade / 2)], 0.25f, 0.01f);
    for (int f = 1; f < fade + 10; ++f) EXPECT_LE(out[2 * f], out[2 * (f - 1)]) << "frame " << f;
    EXPECT_EQ(out[2 * fade], 0.0f);
  }
  // Paused: fades out; resumed later: fades back in from silence.
  {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.5f, kRate));
    mixer.Play(v.id);
    MoveOn(mixer, 100, true);
    mixer.Pause(v.id);
    std::vector<float> out = Heard(mixer, fade + 10);
    EXPECT_NEAR(out[0], 0.5f, 0.01f);
    EXPECT_EQ(out[2 * fade], 0.0f);
    mixer.Resume(v.id);
    out = Heard(mixer, fade + 10);
    EXPECT_LT(out[0], 0.01f);
    EXPECT_NEAR(out[2 * (fade / 2)], 0.25f, 0.01f);
    EXPECT_NEAR(out[2 * fade], 0.5f, 1e-3f);
    EXPECT_NEAR(mixer.PositionSec(v.id), (100.0 + AudioMixer::kLatencyFrames + fade + 10) / kRate, 1e-9)
        << "the fade-in loses no time";
  }
  // Paused and resumed at once: the fade-out and the fade-in add up to the steady level.
  {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.5f, kRate));
    mixer.Play(v.id);
    MoveOn(mixer, 100, true);
    mixer.Pause(v.id);
    mixer.Resume(v.id);
    std::vector<float> out = Heard(mixer, fade + 10);
    for (int f = 0; f < fade + 10; ++f) EXPECT_NEAR(out[2 * f], 0.5f, 1e-3f) << "frame " << f;
  }
  // A new clip ends the old one's fade: nothing of it is heard.
  {
    AudioMixer mixer;
    Voice v(mixer, Constant(0.5f, kRate));
    mixer.Play(v.id);
    MoveOn(mixer, 100, true);
    mixer.Stop(v.id);
    mixer.SetClip(v.id, Constant(0.1f, kRate));
    const std::vector<float> out = Heard(mixer, 4);
    EXPECT_EQ(out[0], 0.0f);
  }
}

TEST(AudioMixerTest, StereoClipsKeepTheirChannels) {
  AudioMixer mixer;
  const std::vector<float> samples = {0.25f, -0.5f, 0.25f, -0.5f};
  Voice v(mixer, AudioClip::FromFloat("stereo", kRate, 2, samples));
  mixer.Play(v.id);
  const std::vector<float> out = Heard(mixer, 2);
  EXPECT_NEAR(out[0], 0.25f, 1e-4f);
  EXPECT_NEAR(out[1], -0.5f, 1e-4f);
}

TEST(AudioMixerTest, VoicesAreAFixedSetAndStaleIdsAreRefused) {
  AudioMixer mixer;
  std::vector<VoiceId> ids;
  for (int i = 0; i < AudioMixer::kVoiceCount; ++i) ids.push_back(mixer.Acquire());
  for (const VoiceId& id : ids) ASSERT_TRUE(id.Valid());
  EXPECT_FALSE(mixer.Acquire().Valid()) << "no voice beyond the fixed set";

  const VoiceId stale = ids[3];
  mixer.SetClip(stale, Constant(0.1f, 1000));
  mixer.Play(stale);
  mixer.Release(stale);
  const VoiceId reused = mixer.Acquire();
  EXPECT_EQ(reused.index, stale.index);
  EXPECT_FALSE(mixer.IsPlaying(reused)) << "a reused voice starts stopped";
  mixer.SetClip(reused, Constant(0.1f, 1000));
  mixer.Play(reused);
  mixer.Stop(stale);
  mixer.Release(stale);
  EXPECT_TRUE(mixer.IsPlaying(reused)) << "the stale id reaches nothing";
  EXPECT_EQ(mixer.AcquiredVoices(), AudioMixer::kVoiceCount);
}

TEST(AudioMixerTest, OddSettingsAreClampedOrIgnored) {
  AudioMixer mixer;
  Voice v(mixer, Constant(0.5f, 1000));
  mixer.SetVolume(v.id, 3.0f);
  mixer.SetVolume(v.id, std::nanf(""));
  mixer.SetPitch(v.id, std::nanf(""));
  mixer.Play(v.id, std::nan(""));
  EXPECT_TRUE(mixer.IsPlaying(v.id)) << "a NaN delay starts at once";
  std::vector<float> out = Heard(mixer, 2);
  EXPECT_NEAR(out[0], 0.5f, 1e-4f) << "volume clamped to 1, NaN ignored";
  EXPECT_NEAR(mixer.PositionSec(v.id), (2.0 + AudioMixer::kLatencyFrames) / kRate, 1e-9) << "NaN pitch ignored";

  Voice empty(mixer, Constant(0.5f, 0));
  mixer.Play(empty.id);
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(empty.id)) << "an empty clip ends at once";

  // Cut off before any mix reached it, a looping empty clip has no sound to fade out.
  mixer.SetLoop(empty.id, true);
  mixer.Play(empty.id);
  mixer.Stop(empty.id);
  out = Heard(mixer, 2);
  EXPECT_NEAR(out[0], 0.5f, 1e-4f) << "only the steady voice sounds";

  // A delay too long to count in output frames still waits.
  Voice late(mixer, Constant(0.5f, 1000));
  mixer.Play(late.id, 1e300);
  mixer.Advance(kRate);
  EXPECT_TRUE(mixer.IsPlaying(late.id));
  EXPECT_EQ(mixer.PositionSec(late.id), 0.0) << "still waiting";
}

TEST(AudioMixerTest, ADeferredClipIsMadeWhileAVoiceHasItAndMovesOnInSilenceUntilItIs) {
  // The samples are made only once the test lets the maker go on, so "not yet" is exact.
  std::atomic<int> makes{0};
  std::promise<void> letGo;
  const std::shared_future<void> go = letGo.get_future().share();
  constexpr int kFrames = 1000;
  const AudioClipRef clip = AudioClip::Deferred("deferred", kRate, 1, kFrames, [go, &makes] {
    go.wait();
    ++makes;
    return std::vector<std::int16_t>(kFrames / 2, 8000);  // short: the rest is silence
  });
  EXPECT_EQ(clip->Frames(), kFrames) << "its length is known before it is made";
  EXPECT_TRUE(clip->Samples().empty()) << "nothing is made before a voice has it";

  AudioMixer mixer;
  AudioMixer reference;  // the same voice on a clip made at once, for where it should be
  const AudioClipRef made = AudioClip::FromFloat("made", kRate, 1, std::vector<float>(kFrames, 8000.0f / 32767.0f));
  const Voice voice(mixer, clip);
  const Voice same(reference, made);
  for (const Voice* v : {&voice, &same}) {
    v->mixer.SetLoop(v->id, true);
    v->mixer.Play(v->id);
  }
  const std::vector<float> before = Heard(mixer, 300);
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float x) { return x == 0.0f; }))
      << "a clip not made yet plays silence";
  Heard(reference, 300);
  EXPECT_EQ(mixer.PositionSec(voice.id), reference.PositionSec(same.id)) << "and moves on as the clip would";
  EXPECT_TRUE(mixer.IsPlaying(voice.id));

  letGo.set_value();
  clip->WaitUntilMade();
  ASSERT_EQ(clip->Samples().size(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(clip->Samples()[0], 8000);
  EXPECT_EQ(clip->Samples()[kFrames - 1], 0) << "padded with silence to its length";
  const std::vector<float> after = Heard(mixer, 100);
  EXPECT_GT(*std::max_element(after.begin(), after.end()), 0.0f) << "it sounds once made";

  // The last voice letting go lets the samples go; the next voice has them made anew.
  mixer.SetClip(voice.id, nullptr);
  EXPECT_TRUE(clip->Samples().empty());
  EXPECT_EQ(clip->MemoryBytes(), 0u);
  mixer.SetClip(voice.id, clip);
  clip->WaitUntilMade();
  EXPECT_EQ(clip->Samples().size(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(makes.load(), 2);

  // A voice lets go of one deferred clip before the next is made: two are never held.
  std::atomic<bool> firstHeldWhileMaking{true};
  const AudioClipRef next = AudioClip::Deferred("next", kRate, 1, kFrames, [&clip, &firstHeldWhileMaking] {
    firstHeldWhileMaking = !clip->Samples().empty();
    return std::vector<std::int16_t>(kFrames, 2);
  });
  mixer.SetClip(voice.id, next);
  next->WaitUntilMade();
  EXPECT_FALSE(firstHeldWhileMaking.load());
  EXPECT_TRUE(clip->Samples().empty());
  mixer.SetClip(voice.id, next);
  EXPECT_EQ(next->Samples().size(), static_cast<std::size_t>(kFrames)) << "the same clip again keeps its samples";

  // Two voices share one making; samples let go of while being made are not kept.
  mixer.Release(voice.id);
  const std::shared_ptr<const AudioClip> fresh = AudioClip::Deferred("fresh", kRate, 1, kFrames, [&makes] {
    ++makes;
    return std::vector<std::int16_t>(kFrames, 1);
  });
  {
    const AudioClipRef first = AudioClip::Hold(fresh);
    const AudioClipRef second = AudioClip::Hold(fresh);
    fresh->WaitUntilMade();
    EXPECT_EQ(makes.load(), 3);
  }
  EXPECT_TRUE(fresh->Samples().empty());
  AudioClip::Hold(fresh);  // held and let go at once, whether or not the maker has finished
  fresh->WaitUntilMade();
  EXPECT_TRUE(fresh->Samples().empty());
}

}  // namespace
}  // namespace deepdrill::platform
