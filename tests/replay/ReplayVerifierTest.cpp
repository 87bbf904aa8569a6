// The verifier against files changed after the play: a claim changed, a step of input
// changed, the start changed, the file cut short, from another version or no replay at all.
// Each is refused or not verified, with its reason, and only the untouched file verifies.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "replay/LivePlay.h"
#include "replay/ReplayStepReader.h"
#include "replay/ReplayStepWriter.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"

namespace deepdrill {
namespace {

class ReplayVerifierTest : public ::testing::Test {
 protected:
  // One run of the ladder from a record with a few wins, recorded once for the suite.
  static void SetUpTestSuite() {
    test::LivePlayOptions options;
    options.seed = 4;
    options.record = test::LadderRecord(5, 60, 400);
    const test::LivePlayResult live = test::PlayLive(options);
    ASSERT_EQ(live.replays.size(), 1u);
    recorded_ = new Replay(live.replays.front());
  }
  static void TearDownTestSuite() {
    delete recorded_;
    recorded_ = nullptr;
  }

  static nlohmann::json Line(const VerifyReport& report) { return nlohmann::json::parse(report.ToJsonLine()); }

  // The recording with one step of the run changed to carry a press of the back key,
  // which pauses the run; its index in *changed.
  static Replay WithOneStepChanged(std::int64_t* changed) {
    Replay r = *recorded_;
    ReplayStepReader reader(r.packedSteps, r.start.input);
    ReplayStepWriter writer(r.start.input);
    // Well into the run, and on a step of its own: the key has rested since the start.
    *changed = r.outcome.steps / 3;
    std::int64_t index = 0;
    for (ReplayStep step; reader.Next(step); ++index) {
      if (index == *changed) step.input.back = true;
      writer.Add(step);
    }
    r.packedSteps = writer.Packed();
    return r;
  }

  static Replay* recorded_;
};

Replay* ReplayVerifierTest::recorded_ = nullptr;

TEST_F(ReplayVerifierTest, TheUntouchedFileVerifiesWithOneJsonLine) {
  const VerifyReport report = ReplayVerifier::Verify(recorded_->Encode(), RegisterGameScenes);
  ASSERT_EQ(report.verdict, VerifyReport::Verdict::Verified) << report.ToJsonLine();
  EXPECT_EQ(report.ExitStatus(), 0);
  const nlohmann::json line = Line(report);
  EXPECT_EQ(line["verified"], true);
  EXPECT_EQ(line["score"], recorded_->outcome.score);
  EXPECT_EQ(line["steps"], recorded_->outcome.steps);
  EXPECT_FALSE(line.contains("firstDifferentStep"));
  EXPECT_EQ(report.ToJsonLine().find('\n'), std::string::npos);
}

TEST_F(ReplayVerifierTest, VerificationsOneAfterAnotherInAProcessAgree) {
  // A server verifies one replay after another: what one leaves behind never sways the next.
  Replay claimedMore = *recorded_;
  claimedMore.outcome.score += 1;
  const std::string good = recorded_->Encode();
  const std::string first = ReplayVerifier::Verify(good, RegisterGameScenes).ToJsonLine();
  EXPECT_EQ(ReplayVerifier::Verify(claimedMore.Encode(), RegisterGameScenes).verdict, VerifyReport::Verdict::NotVerified);
  EXPECT_EQ(ReplayVerifier::Verify(good, RegisterGameScenes).ToJsonLine(), first);
  EXPECT_EQ(ReplayVerifier::Verify(good, RegisterGameScenes).ToJsonLine(), first);
}

TEST_F(ReplayVerifierTest, AChangedClaimIsNotVerifiedAndNamesTheClaim) {
  struct Case {
    const char* name;
    void (*change)(RunOutcome&);
    const char* reason;
  };
  const Case cases[] = {
      {"score", [](RunOutcome& o) { o.score += 1000; }, "score"},
      {"cleared", [](RunOutcome& o) { o.cleared = !o.cleared; }, "cleared"},
      {"hit points", [](RunOutcome& o) { o.hp += 1; }, "hit points"},
      {"end state", [](RunOutcome& o) { o.digest[10] = o.digest[10] == '0' ? '1' : '0'; }, "end state"},
  };
  for (const Case& c : cases) {
    Replay changed = *recorded_;
    c.change(changed.outcome);
    const VerifyReport report = ReplayVerifier::Verify(changed.Encode(), RegisterGameScenes);
    EXPECT_EQ(report.verdict, VerifyReport::Verdict::NotVerified) << c.name;
    EXPECT_EQ(report.ExitStatus(), 1) << c.name;
    ASSERT_EQ(report.differences.size(), 1u) << c.name << ": " << report.ToJsonLine();
    EXPECT_NE(report.differences.front().find(c.reason), std::string::npos) << report.differences.front();
    // What the play found is the run as it was played.
    EXPECT_EQ(report.found, recorded_->outcome) << c.name;
  }
}

TEST_F(ReplayVerifierTest, AChangedStepOfInputIsFoundWithinAHalfSecondOfIt) {
  std::int64_t changed = -1;
  const Replay tampered = WithOneStepChanged(&changed);
  const VerifyReport report = ReplayVerifier::Verify(tampered.Encode(), RegisterGameScenes);
  EXPECT_EQ(report.verdict, VerifyReport::Verdict::NotVerified) << report.ToJsonLine();
  ASSERT_TRUE(report.firstDifferentStep.has_value()) << report.ToJsonLine();
  EXPECT_GE(*report.firstDifferentStep, changed);
  EXPECT_LT(*report.firstDifferentStep, changed + Replay::kCheckpointEverySteps);
  EXPECT_EQ(Line(report)["firstDifferentStep"], *report.firstDifferentStep);
}

TEST_F(ReplayVerifierTest, AChangedStartIsNotVerified) {
  struct Case {
    const char* name;
    void (*change)(RunStartState&);
  };
  const Case cases[] = {
      {"more hit points carried", [](RunStartState& s) { s.hp += 40; }},
      {"another random generator state", [](RunStartState& s) { s.random[2] ^= 0x10u; }},
      {"more wins in a row", [](RunStartState& s) { s.wins -= 3; }},
  };
  for (const Case& c : cases) {
    Replay changed = *recorded_;
    c.change(changed.start);
    const VerifyReport report = ReplayVerifier::Verify(changed.Encode(), RegisterGameScenes);
    EXPECT_EQ(report.verdict, VerifyReport::Verdict::NotVerified) << c.name;
    EXPECT_TRUE(report.firstDifferentStep.has_value()) << c.name << ": " << report.ToJsonLine();
  }
}

TEST_F(ReplayVerifierTest, AFileThatIsNoReplayIsRefusedWithExitTwoAndNeverPlayed) {
  const std::string good = recorded_->Encode();
  std::mt19937 random(3);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  Replay otherGame = *recorded_;
  otherGame.gameVersion = "99.0.0";
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "damaged"},
      {"random bytes", noise, "damaged"},
      {"another version", otherGame.Encode(), "other version"},
  };
  for (const Case& c : cases) {
    const VerifyReport report = ReplayVerifier::Verify(c.bytes, RegisterGameScenes);
    EXPECT_EQ(report.verdict, VerifyReport::Verdict::Refused) << c.name;
    EXPECT_EQ(report.ExitStatus(), 2) << c.name;
    const nlohmann::json line = Line(report);
    EXPECT_EQ(line["verified"], false) << c.name;
    EXPECT_EQ(line["error"].get<std::string>().rfind(c.error, 0), 0u) << c.name << ": " << line.dump();
    EXPECT_FALSE(line.contains("score")) << c.name;
  }
}

TEST_F(ReplayVerifierTest, AGameAliveInTheProcessIsLeftAlone) {
  platform::Engine engine;
  const VerifyReport report = ReplayVerifier::Verify(recorded_->Encode(), RegisterGameScenes);
  EXPECT_EQ(report.verdict, VerifyReport::Verdict::Refused);
  EXPECT_NE(report.refusal.find("a game is running"), std::string::npos) << report.refusal;
  EXPECT_EQ(platform::Engine::CurrentOrNull(), &engine);
}

}  // namespace
}  // namespace deepdrill
