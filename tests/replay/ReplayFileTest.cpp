// The replay file: what it holds reads back as it was written, its steps pack small, and a
// file that is damaged, from another version, too large or of an impossible start is
// refused with its reason before anything plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/services/Sha256.h"
#include "replay/Replay.h"
#include "replay/ReplayStepReader.h"
#include "replay/ReplayStepWriter.h"

namespace deepdrill {
namespace {

using platform::Input;

// The arguments come in the order down, up, held, while the pause changes and screen size stay at
// their defaults, so a test sets those on the returned step itself.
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
  // Nothing changes between these three steps, which makes a quiet run short enough to sit beside
  // the long ones further down.
  for (int i = 0; i < 3; ++i) steps.push_back(Pointer(false, false, false, 360.0f, 200.0f));
  steps.push_back(Pointer(true, false, true, 100.25f, 384.0f));
  // The last move ends at 100.25 + 3.5 * 40 = 240.25 and 384 - 0.25 * 40 = 374, which is where the
  // 300 steps after it stand. Change the slope or the count and the first of those steps becomes a
  // move instead of a quiet one.
  for (int i = 1; i <= 40; ++i) steps.push_back(Pointer(false, false, true, 100.25f + 3.5f * i, 384.0f - 0.25f * i));
  for (int i = 0; i < 300; ++i) steps.push_back(Pointer(false, false, true, 240.25f, 374.0f));
  steps.push_back(Pointer(false, true, false, 240.25f, 374.0f));
  steps.push_back(Pointer(false, false, false, 240.25f, 374.0f, /*back=*/true));
  ReplayStep paused = Pointer(false, false, false, 240.25f, 374.0f);
  paused.pauseChanges = 2;
  steps.push_back(paused);
  // A press and a release within one step leave the pointer up, so held is false although down is
  // true. The position lies outside any real screen on purpose: negative in x and far down in y
  // must survive the packing too.
  ReplayStep resized = Pointer(true, true, false, -12.0f, 9000.5f);
  resized.screenWidthPx = 600;
  resized.screenHeightPx = 1000;
  steps.push_back(resized);
  steps.push_back(Pointer(true, true, true, 10.0f, 10.0f));  // released and pressed again in one step
  // The list ends inside a run of quiet steps, so a count lost at the end of the stream would show
  // as missing steps. With these there are 5350 steps in all.
  for (int i = 0; i < 5000; ++i) steps.push_back(Pointer(false, false, true, 10.0f, 10.0f));
  return steps;
}

// Gives the start values that differ from one another, so that a field dropped or mixed up with
// another breaks the equality check. The start must also stay a possible one (4 wins within 9
// stages, a score carried only with wins), and several tests search the header for these exact
// values, such as "wins":4, "hp":33 and "coins":17, so a change here has to be made there as well.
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
  // A fraction with no short decimal form: it compares equal after reading only if the header
  // keeps enough digits to restore the same double.
  replay.start.fixedStepPhaseSec = 1.0 / 60.0 + 0.0123456789;
  replay.start.random = {0x01234567u, 0x89abcdefu, 0xdeadbeefu, 0x00000001u};
  // The first step of the run is a release, and a release of a pointer that is already up is
  // refused as damage. The run therefore has to start with the pointer held, at the spot where
  // that step lets go.
  replay.start.input.held = true;
  replay.start.input.position = {360.0f, 200.0f};
  // The writer starts from the same input as the replay, because steps are packed relative to what
  // came before them. A reader given another start input would unpack other steps.
  ReplayStepWriter writer(replay.start.input);
  for (const ReplayStep& step : Steps()) writer.Add(step);
  replay.packedSteps = writer.Packed();
  replay.outcome = {4321, true, 12, writer.Count(), std::string(64, 'a')};
  // The number of checkpoints follows from the number of steps, so it is asked of the replay class
  // rather than written out here.
  for (std::int64_t i = 0; i < Replay::CheckpointCount(writer.Count()); ++i) {
    // The product is taken in 64 bits and the cast keeps its low 32, which gives scattered values:
    // 0, 2654435761, 1013904226 and so on. Checkpoints read back in the wrong order or cut to
    // fewer bits would not match.
    replay.checkpoints.push_back(static_cast<std::uint32_t>(i * 2654435761u));
  }
  return replay;
}

// The bytes with the checksum made anew, as someone who knows the format would.
std::string Resealed(std::string bytes) {
  // The digest is the last thing in the file. The bytes must be at least as long as a digest, or
  // the subtraction wraps around to a huge size.
  bytes.resize(bytes.size() - platform::Sha256::kDigestSize);
  const platform::Sha256::Digest sum = platform::Sha256::Hash(bytes);
  bytes.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  return bytes;
}

// Swaps the first occurrence of a piece of the header for another, which may be of a different
// length, and seals the result again. Without the new checksum every such case would be refused
// for its checksum and never reach the check it is meant for. A piece that is missing, or found
// only after the header's line end, fails the test, so a case cannot quietly stop testing
// anything.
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

  // Comparing the packed bytes says nothing about whether they unpack to the right steps, so they
  // are read one by one as well, from the start input that was read back with them.
  ReplayStepReader reader(read->packedSteps, read->start.input);
  std::vector<ReplayStep> steps;
  // Next returns false at the end of the steps and on damage alike; only the error text tells the
  // two apart, which is why it is checked after the loop.
  for (ReplayStep step; reader.Next(step);) steps.push_back(step);
  EXPECT_TRUE(reader.Error().empty()) << reader.Error();
  EXPECT_EQ(steps, Steps());
}

// A stage of the ladder: stage cleared before it, wins, the score and hit points carried
// in, and how it ended.
Replay Stage(int stage, int wins, int score, int hp, int endScore, bool cleared, int endHP) {
  Replay replay;
  replay.gameVersion = platform::Application::Version();
  replay.start.stage = stage;
  replay.start.wins = wins;
  replay.start.score = score;
  replay.start.hp = hp;
  replay.start.best = score;
  // The last number depends on the stage, so two stages of a run never share a generator state.
  replay.start.random = {1u, 2u, 3u, 4u + static_cast<std::uint32_t>(stage)};
  ReplayStepWriter writer(replay.start.input);
  // The length differs by stage as well: stages 5, 6 and 7 have 45, 46 and 47 steps, so stages put
  // in the wrong order cannot compare equal.
  for (int i = 0; i < 40 + stage; ++i) writer.Add({});
  replay.packedSteps = writer.Packed();
  replay.outcome = {endScore, cleared, endHP, writer.Count(), std::string(64, 'b')};
  for (std::int64_t i = 0; i < Replay::CheckpointCount(writer.Count()); ++i) {
    replay.checkpoints.push_back(static_cast<std::uint32_t>(i + 7));
  }
  return replay;
}

// Three stages of one ladder run, the last carrying the two before it.
Replay ThreeStageRun() {
  // Each stage starts with what the one before it ended on: stage 5 ends with 400 points and 30
  // hit points, stage 6 takes these in with one win and ends with 900 and 15, and stage 7 takes
  // those in with two wins. The earlier stages are listed oldest first, and only the last may end
  // uncleared.
  Replay last = Stage(7, 2, 900, 15, 1500, false, 0);
  last.earlier = {Stage(5, 0, 0, 0, 400, true, 30), Stage(6, 1, 400, 30, 900, true, 15)};
  return last;
}

TEST(ReplayFileTest, AStageReadsBackWithTheEarlierStagesOfItsRunAndAStageAloneKeepsTheFirstFormat) {
  const Replay run = ThreeStageRun();
  const std::string bytes = run.Encode();
  // Only the first line is searched, since each earlier stage inside the file has a header of its
  // own with its own format number.
  EXPECT_NE(bytes.substr(0, bytes.find('\n')).find("\"format\":2"), std::string::npos);
  ReplayError error;
  const std::optional<Replay> read = Replay::Decode(bytes, &error);
  ASSERT_TRUE(read.has_value()) << error.message;
  EXPECT_EQ(*read, run);
  EXPECT_EQ(read->ChainBreak(), "");
  // Alone, a stage is the file it was before runs carried their stages.
  Replay alone = run;
  alone.earlier.clear();
  const std::string aloneBytes = alone.Encode();
  EXPECT_NE(aloneBytes.substr(0, aloneBytes.find('\n')).find("\"format\":1"), std::string::npos);
  EXPECT_EQ(aloneBytes.find("earlier"), std::string::npos);
  // A failed decode gives an empty optional, which is unequal to any replay, so this one
  // comparison also checks that the file was accepted.
  EXPECT_EQ(Replay::Decode(aloneBytes, nullptr), alone);
}

TEST(ReplayFileTest, OnlyStagesThatFollowEachOtherFromAFreshStartMakeOneRun) {
  struct Case {
    const char* name;
    Replay run;
    const char* reason;  // empty: one run
  };
  // Every broken case starts from a new copy of the good run and changes one thing, so the reason
  // reported can only come from that change.
  const auto changed = [](const std::function<void(Replay&)>& change) {
    Replay run = ThreeStageRun();
    change(run);
    return run;
  };
  const Case cases[] = {
      {"three stages from a fresh start", ThreeStageRun(), ""},
      {"a first stage alone", Stage(0, 0, 0, 0, 300, false, 0), ""},
      {"a stage alone with a score carried in", changed([](Replay& r) { r.earlier.clear(); }), "900 points carried"},
      {"a run whose first stage is missing", changed([](Replay& r) { r.earlier.erase(r.earlier.begin()); }),
       "400 points carried"},
      {"more score carried than the stage before ended on", changed([](Replay& r) { r.start.score += 1000; }),
       "stage 3 of the run does not start where stage 2 ended"},
      {"hit points the stage before did not end with", changed([](Replay& r) { r.earlier[1].start.hp = 31; }),
       "stage 2 of the run does not start where stage 1"},
      {"a stage after one not cleared", changed([](Replay& r) { r.earlier[0].outcome.cleared = false; }),
       "stage 2 of the run"},
      {"a win too many", changed([](Replay& r) { r.start.wins = 3; }), "stage 3 of the run"},
      {"a stage skipped", changed([](Replay& r) { r.start.stage = 8; }), "stage 3 of the run"},
      {"a mission among the stages", changed([](Replay& r) { r.earlier[1].start.mission = 2; }), "stage 2 of the run"},
      {"a mission's run", [] {
         // Apart from its mission this is a fresh start that would pass as a run, so the mission
         // alone must be what refuses it.
         Replay r = Stage(0, 0, 0, 0, 300, true, 9);
         r.start.mission = 1;
         return r;
       }(),
       "mission"},
  };
  for (const Case& c : cases) {
    const std::string broken = c.run.ChainBreak();
    // An empty reason needs its own comparison: find("") succeeds at position 0 of any text, so
    // the search below would accept every answer.
    if (std::string_view(c.reason).empty()) {
      EXPECT_EQ(broken, "") << c.name;
    } else {
      EXPECT_NE(broken.find(c.reason), std::string::npos) << c.name << ": " << broken;
    }
  }
}

TEST(ReplayFileTest, ARunWhoseEarlierStagesAreDamagedOrNestedIsRefused) {
  const Replay run = ThreeStageRun();
  const std::string good = run.Encode();
  const std::string firstStage = Stage(5, 0, 0, 0, 400, true, 30).Encode();
  // An earlier stage stands in the file byte for byte as it would be encoded alone, so it can be
  // found by searching for its own encoding. The arguments above must match the first stage of
  // ThreeStageRun.
  const std::size_t firstAt = good.find(firstStage);
  ASSERT_NE(firstAt, std::string::npos);
  // A stage that carries stages of its own, in the place of the first one.
  Replay nested = run.earlier[0];
  nested.earlier = {Stage(4, 0, 0, 0, 10, true, 1)};
  const std::string nestedBytes = nested.Encode();
  std::string withNested = good;
  // The body is changed before the header, because firstAt was measured in the unchanged file and
  // a length with more digits would shift everything after it. The header's length is then
  // corrected, so that the nesting and not a wrong length is what gets refused.
  withNested.replace(firstAt, firstStage.size(), nestedBytes);
  withNested = ReplacedInHeader(withNested, "\"earlier\":[" + std::to_string(firstStage.size()),
                                "\"earlier\":[" + std::to_string(nestedBytes.size()));
  std::string stageChanged = good;
  // Flips one bit in the first byte after the stage's own header line. The case below renews only
  // the outer checksum, so the damage has to be noticed within the stage itself, and the message
  // has to name which stage it was.
  stageChanged[firstAt + firstStage.find('\n') + 1] ^= 0x01;
  const struct {
    const char* name;
    std::string bytes;
    ReplayError::Kind kind;
    const char* reason;
  } cases[] = {
      {"an earlier stage changed", Resealed(stageChanged), ReplayError::Kind::Damaged, "earlier stage 1: "},
      {"an earlier stage with stages of its own", withNested, ReplayError::Kind::Damaged, "of its own"},
      {"lengths that do not add up", ReplacedInHeader(good, "\"earlier\":[" + std::to_string(firstStage.size()),
                                                      "\"earlier\":[" + std::to_string(firstStage.size() + 1)),
       ReplayError::Kind::Damaged, "length"},
      {"no lengths", ReplacedInHeader(good, "\"earlier\":[", "\"earlier\":[-1,"), ReplayError::Kind::Damaged,
       "\"earlier\""},
      {"format 2 without earlier stages",
       ReplacedInHeader(Stage(0, 0, 0, 0, 300, false, 0).Encode(), "\"format\":1", "\"format\":2"),
       ReplayError::Kind::Damaged, "\"earlier\""},
  };
  for (const auto& c : cases) {
    // A new error for each case, so that a kind or message left by the one before cannot pass for
    // this one's.
    ReplayError error;
    EXPECT_FALSE(Replay::Decode(c.bytes, &error).has_value()) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.message;
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.name << ": " << error.message;
  }
}

TEST(ReplayFileTest, QuietStepsAndSmallMovesPackIntoAFewBytes) {
  ReplayStepWriter writer;
  // A drag that moves every step by nearly sixteen pixels across.
  writer.Add(Pointer(true, false, true, 100.0f, 300.0f));
  // The pointer swings between 100 and 115.75, so each of these steps is a move of 15.75 pixels
  // and none is quiet.
  for (int i = 1; i < 3600; ++i) writer.Add(Pointer(false, false, true, 100.0f + 15.75f * (i % 2), 300.0f));
  // The first press comes from the origin, which takes a few bytes more.
  EXPECT_LE(writer.Packed().size(), 2u * 3600u + 8u) << "a move of less than sixteen pixels in x takes two bytes";
  // Ten minutes of standing still after it cost next to nothing.
  for (int i = 0; i < 36000; ++i) writer.Add(Pointer(false, false, true, 100.0f, 300.0f));
  // The drag stopped at 115.75 (3599 is odd), so the first of the 36000 steps is still a move back
  // to 100 and the other 35999 are quiet; four more bytes must hold them all. This also relies on
  // the writer taking further steps after Packed was called.
  EXPECT_LE(writer.Packed().size(), 2u * 3600u + 8u + 4u);

  // Moves of under eight pixels, as a hand's drag makes them, take one byte a step.
  ReplayStepWriter hand(Pointer(false, false, true, 300.0f, 300.0f).input);
  // The moves repeat every six steps and lie between 6.5 and 7.5 pixels, for example 300 to 306.75
  // to 299.5 to 307. Only the first step is quiet, since it stands at the writer's start position,
  // and it takes a byte of its own, so the sum is exactly one byte for each of the 3600 steps.
  for (int i = 0; i < 3600; ++i) hand.Add(Pointer(false, false, true, 300.0f + 7.0f * (i % 2) - 0.25f * (i % 3), 300.0f));
  EXPECT_EQ(hand.Packed().size(), 3600u);
}

TEST(ReplayFileTest, StepsTheGamesInputCouldNeverMakeAreDamage) {
  struct Case {
    const char* name;
    std::string packed;
    const char* reason;
  };
  // The streams are written by hand because the writer is not meant to produce them. A literal
  // with a zero byte in it needs its length given, or the string would end before that byte.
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
    // The steps themselves do not matter here; reading goes on until the reader stops, at the
    // damage or at the end.
    while (reader.Next(step)) {
    }
    // A stream read to its end without complaint has an empty error, in which no reason is found,
    // so wrongly accepted steps fail here too.
    EXPECT_NE(reader.Error().find(c.reason), std::string::npos) << c.name << ": " << reader.Error();
  }
}

TEST(ReplayFileTest, AFileThatIsNoReplayThisGameCanPlayIsRefusedWithItsReason) {
  const Replay sample = SampleReplay();
  const std::string good = sample.Encode();
  const std::int64_t steps = sample.outcome.steps;
  // The seed is fixed and the generator is used without a distribution, so the noise is the same
  // bytes on every platform and a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(2000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
    ReplayError::Kind kind;
    const char* reason;
  };
  // The cases made with ReplacedInHeader carry a correct checksum, so each has to be caught by the
  // check of its own field. The kind matters as much as the text: it separates a damaged file from
  // one of another version, one too large and one whose start or claim is impossible.
  const Case cases[] = {
      {"random bytes", noise, ReplayError::Kind::Damaged, "header"},
      {"empty", "", ReplayError::Kind::Damaged, "header"},
      {"cut short in its steps", good.substr(0, good.find('\n') + 20), ReplayError::Kind::Damaged, "cut short"},
      {"cut short in its checksum", good.substr(0, good.size() - 5), ReplayError::Kind::Damaged, "cut short"},
      {"a byte changed by accident", [&] {
         // The digest takes the last 32 bytes, so this byte lies eight before it, among those the
         // checksum covers. The file is left unsealed here, as the stale checksum is the very
         // thing to be noticed.
         std::string b = good;
         b[b.size() - 40] ^= 0x20;
         return b;
       }(),
       ReplayError::Kind::Damaged, "checksum"},
      {"a later format", ReplacedInHeader(good, "\"format\":1", "\"format\":3"), ReplayError::Kind::OtherVersion,
       "format 3"},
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
    // These checks do not stop the test, so one run shows every case that fails, each under its
    // name.
    EXPECT_FALSE(Replay::Decode(c.bytes, &error).has_value()) << c.name;
    EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.message;
    EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.name << ": " << error.message;
  }
}

}  // namespace
}  // namespace deepdrill
