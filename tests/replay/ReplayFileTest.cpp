// The replay file: what it holds reads back as it was written, its steps pack small, and a
// file that is damaged, from another version, too large or of an impossible start is
// refused with its reason before anything plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/services/Sha256.h"
#include "replay/Replay.h"
#include "replay/ReplayStepReader.h"
#include "replay/ReplayStepWriter.h"

namespace deepdrill {
namespace {

using platform::Input;

ReplayStep Pointer(bool down, bool up, bool held, float x, float y, bool back = false) {
  ReplayStep step;
  step.input.down = down;
  step.input.up = up;
  step.input.back = back;
  step.input.held = held;
  step.input.position = {x, y};
  return step;
}

// A short run of every kind of step: a tap, a drag with quiet steps between its moves (a
// run of them longer than a short count holds), the back key, pauses and a resize.
std::vector<ReplayStep> Steps() {
  std::vector<ReplayStep> steps;
  steps.push_back(Pointer(false, true, false, 360.0f, 200.0f));  // the start button's release
  for (int i = 0; i < 3; ++i) steps.push_back(Pointer(false, false, false, 360.0f, 200.0f));
  steps.push_back(Pointer(true, false, true, 100.25f, 384.0f));
  for (int i = 1; i <= 40; ++i) steps.push_back(Pointer(false, false, true, 100.25f + 3.5f * i, 384.0f - 0.25f * i));
  for (int i = 0; i < 300; ++i) steps.push_back(Pointer(false, false, true, 240.25f, 374.0f));
  steps.push_back(Pointer(false, true, false, 240.25f, 374.0f));
  steps.push_back(Pointer(false, false, false, 240.25f, 374.0f, /*back=*/true));
  ReplayStep paused = Pointer(false, false, false, 240.25f, 374.0f);
  paused.pauseChanges = 2;
  steps.push_back(paused);
  ReplayStep resized = Pointer(true, true, false, -12.0f, 9000.5f);
  resized.screenWidthPx = 600;
  resized.screenHeightPx = 1000;
  steps.push_back(resized);
  steps.push_back(Pointer(true, true, true, 10.0f, 10.0f));  // released and pressed again in one step
  for (int i = 0; i < 5000; ++i) steps.push_back(Pointer(false, false, true, 10.0f, 10.0f));
  return steps;
}

Replay SampleReplay() {
  Replay replay;
  replay.gameVersion = platform::Application::Version();
  replay.start.stage = 9;
  replay.start.wins = 4;
  replay.start.score = 1200;
  replay.start.hp = 33;
  replay.start.best = 5000;
  replay.start.coins = 17;
  replay.start.reviveItems = 1;
  replay.start.skin = 3;
  replay.start.clearStreak = 2;
  replay.start.vibrate = false;
  replay.start.language = "Korean";
  replay.start.fixedStepPhaseSec = 1.0 / 60.0 + 0.0123456789;
  replay.start.random = {0x01234567u, 0x89abcdefu, 0xdeadbeefu, 0x00000001u};
  replay.start.input.held = true;
  replay.start.input.position = {360.0f, 200.0f};
  ReplayStepWriter writer(replay.start.input);
  for (const ReplayStep& step : Steps()) writer.Add(step);
  replay.packedSteps = writer.Packed();
  replay.outcome = {4321, true, 12, writer.Count(), std::string(64, 'a')};
  for (std::int64_t i = 0; i < Replay::CheckpointCount(writer.Count()); ++i) {
    replay.checkpoints.push_back(static_cast<std::uint32_t>(i * 2654435761u));
  }
  return replay;
}

// The bytes with the checksum made anew, as someone who knows the format would.
std::string Resealed(std::string bytes) {
  bytes.resize(bytes.size() - platform::Sha256::kDigestSize);
  const platform::Sha256::Digest sum = platform::Sha256::Hash(bytes);
  bytes.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  return bytes;
}

std::string ReplacedInHeader(const std::string& bytes, const std::string& from, const std::string& to) {
  std::string changed = bytes;
  const std::size_t at = changed.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_LT(at, changed.find('\n')) << from << " is not in the header";
  if (at != std::string::npos) changed.replace(at, from.size(), to);
  return Resealed(changed);
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackAsItWas) {
  const Replay written = SampleReplay();
  ReplayError error;
  const std::optional<Replay> read = Replay::Decode(written.Encode(), &error);
  ASSERT_TRUE(read.has_value()) << error.message;
  EXPECT_EQ(*read, written);

  ReplayStepReader reader(read->packedSteps, read->start.input);
  std::vector<ReplayStep> steps;
  for (ReplayStep step; reader.Next(step);) steps.push_back(step);
  EXPECT_TRUE(reader.Error().empty()) << reader.Error();
  EXPECT_EQ(steps, Steps());
}

TEST(ReplayFileTest, QuietStepsAndSmallMovesPackIntoAFewBytes) {
  ReplayStepWriter writer;
  // A drag that moves every step by nearly sixteen pixels across.
  writer.Add(Pointer(true, false, true, 100.0f, 300.0f));
  for (int i = 1; i < 3600; ++i) writer.Add(Pointer(false, false, true, 100.0f + 15.75f * (i % 2), 300.0f));
  // The first press comes from the origin, which takes a few bytes more.
  EXPECT_LE(writer.Packed().size(), 2u * 3600u + 8u) << "a move of less than sixteen pixels in x takes two bytes";
  // Ten minutes of standing still after it cost next to nothing.
  for (int i = 0; i < 36000; ++i) writer.Add(Pointer(false, false, true, 100.0f, 300.0f));
  EXPECT_LE(writer.Packed().size(), 2u * 3600u + 8u + 4u);

  // Moves of under eight pixels, as a hand's drag makes them, take one byte a step.
  ReplayStepWriter hand(Pointer(false, false, true, 300.0f, 300.0f).input);
  for (int i = 0; i < 3600; ++i) hand.Add(Pointer(false, false, true, 300.0f + 7.0f * (i % 2) - 0.25f * (i % 3), 300.0f));
  EXPECT_EQ(hand.Packed().size(), 3600u);
}

TEST(ReplayFileTest, StepsTheGamesInputCouldNeverMakeAreDamage) {
  struct Case {
    const char* name;
    std::string packed;
    const char* reason;
  };
  const Case cases[] = {
      {"a press that leaves the pointer up", std::string(1, '\x01'), "a press"},
      {"a release of a pointer that is up", std::string(1, '\x02'), "a release"},
      {"held with neither press nor release", std::string(1, '\x04'), "without a press"},
      {"a move cut short", std::string("\x10\x80", 2), "cut short"},
      {"a number of eleven bytes", std::string("\x10") + std::string(10, '\xff') + "\x01", "ten bytes"},
      {"a move beyond reach", std::string("\x10\xff\xff\xff\x01", 5), "beyond"},
      {"an extra this game does not know", std::string("\x40\x80", 2), "does not know"},
      {"no extras after the extras bit", std::string("\x40\x00", 2), "does not know"},
      {"a screen too small", std::string("\x40\x02\x10\x10", 4), "screen size"},
      {"a step with no pauses", std::string("\x40\x01\x00", 3), "pauses"},
      {"a small move of nothing", std::string("\xe0", 1), "nothing"},
  };
  for (const Case& c : cases) {
    ReplayStepReader reader(c.packed, {});
    ReplayStep step;
    while (reader.Next(step)) {
    }
    EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << c.name << ": " << reader.Error();
  }
}

TEST(ReplayFileTest, AFileThatIsNoReplayThisGameCanPlayIsRefusedWithItsReason) {
  const Replay sample = SampleReplay();
  const std::string good = sample.Encode();
  const std::int64_t steps = sample.outcome.steps;
  std::mt19937 random(7);
  std::string noise(2000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
    ReplayError::Kind kind;
    const char* reason;
  };
  const Case cases[] = {
      {"random bytes", noise, ReplayError::Kind::Damaged, "header"},
      {"empty", "", ReplayError::Kind::Damaged, "header"},
      {"cut short in its steps", good.substr(0, good.find('\n') + 20), ReplayError::Kind::Damaged, "cut short"},
      {"cut short in its checksum", good.substr(0, good.size() - 5), ReplayError::Kind::Damaged, "cut short"},
      {"a byte changed by accident", [&] {
         std::string b = good;
         b[b.size() - 40] ^= 0x20;
         return b;
       }(),
       ReplayError::Kind::Damaged, "checksum"},
      {"another format", ReplacedInHeader(good, "\"format\":1", "\"format\":2"), ReplayError::Kind::OtherVersion,
       "format 2"},
      {"another game version", ReplacedInHeader(good, "\"game\":\"" + platform::Application::Version() + "\"",
                                                "\"game\":\"0.0.9\""),
       ReplayError::Kind::OtherVersion, "0.0.9"},
      {"too large", good + std::string(Replay::kMaxFileBytes, ' '), ReplayError::Kind::TooLarge, "more than"},
      {"one step more claimed than held", ReplacedInHeader(good, "\"steps\":" + std::to_string(steps),
                                                           "\"steps\":" + std::to_string(steps + 1)),
       ReplayError::Kind::Damaged, "steps"},
      {"wins beyond the stages cleared", ReplacedInHeader(good, "\"wins\":4", "\"wins\":40"),
       ReplayError::Kind::Impossible, "40 wins"},
      {"a score carried without a win", ReplacedInHeader(good, "\"wins\":4", "\"wins\":0"),
       ReplayError::Kind::Impossible, "carried"},
      {"a mission that does not exist", ReplacedInHeader(good, "\"mission\":0", "\"mission\":99"),
       ReplayError::Kind::Impossible, "mission 99"},
      {"a generator no seed gives", ReplacedInHeader(good, "0123456789abcdefdeadbeef00000001",
                                                   "00000000000000000000000000000000"),
       ReplayError::Kind::Impossible, "random"},
      {"a pointer off the grid", ReplacedInHeader(good, "[true,360.0,200.0]", "[true,360.1,200.0]"),
       ReplayError::Kind::Impossible, "pointer"},
      {"a negative score claimed", ReplacedInHeader(good, "\"score\":4321", "\"score\":-1"),
       ReplayError::Kind::Impossible, "negative"},
      {"a header member of the wrong kind", ReplacedInHeader(good, "\"hp\":33", "\"hp\":\"33\""),
       ReplayError::Kind::Damaged, "\"hp\""},
      {"a header nested deep", ReplacedInHeader(good, "\"coins\":17", "\"coins\":[[[[17]]]]"),
       ReplayError::Kind::Damaged, "nests"},
  };
  for (const Case& c : cases) {
    ReplayError error;
    EXPECT_FALSE(Replay::Decode(c.bytes, &error).has_value()) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.message;
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.name << ": " << error.message;
  }
}

}  // namespace
}  // namespace deepdrill
