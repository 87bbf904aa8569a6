/*
 * Drives BackendManager through sign-in, score reports, ranking reads and server-time measurement,
 * against an embedded backend on the device's own disk. Most tests set up the clock, network,
 * store or backend first, start a manager, then compare three outcomes: the manager's state, the
 * rows the backend holds, and the order of the log lines. Backend, key-value store and corrected
 * clock are process-wide, so they have to be in place before a manager starts. To act out a
 * reinstall, a test destroys the manager and swaps in an empty store while the backend keeps its
 * data.
 */
#include "online/BackendManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ForwardingBackend.h"
#include "OnlineFixture.h"
#include "game/DigGameManager.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

using platform::BackendResult;
using platform::DateTime;

// The embedded backend with some of its answers replaced, for the answers it never gives
// by itself: a damaged server time, a name pool where every draw is taken, and a score
// report's write or ranking that fails once.
class ScriptedBackend final : public test::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;

  std::optional<std::string> utcTime;  // answered instead of the server's clock
  // When set, every name check is answered with 409, so no draw can end the search for a free
  // name.
  bool everyNicknameTaken = false;
  // Counts checks whichever way they are answered. A test that compares two sign-ins has to reset
  // it in between.
  int nicknameChecks = 0;
  // The next request of this name ("Insert", "Update", "UpdateRankingScore") answers
  // failure, once.
  std::string failNext;
  // Status given by the failing answer. The request returns before reaching inner_, so a failed
  // Insert or Update leaves the stored rows untouched.
  int failureStatus = 503;

  BackendResult Insert(std::string_view table, const nlohmann::json& values) override {
    if (Fails("Insert")) return BackendResult(failureStatus, "server unreachable");
    return inner_->Insert(table, values);
  }
  BackendResult Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) override {
    if (Fails("Update")) return BackendResult(failureStatus, "server unreachable");
    return inner_->Update(table, inDate, values);
  }
  // A ranking failure differs from the two above: by the time it is asked for, the score row may
  // already be written, so row and ranking can disagree until the next report.
  BackendResult UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                   std::string_view inDate) override {
    if (Fails("UpdateRankingScore")) return BackendResult(failureStatus, "server unreachable");
    return inner_->UpdateRankingScore(table, column, value, inDate);
  }
  // Disarms itself on a match, so a retry of the same request goes through to inner_. An empty
  // failNext matches none of the three names. Tests also read failNext afterwards: if it is empty,
  // the request really was made.
  bool Fails(std::string_view request) {
    if (failNext != request) return false;
    failNext.clear();
    return true;
  }

  BackendResult CheckNicknameDuplication(std::string_view name) override {
    ++nicknameChecks;
    return everyNicknameTaken ? BackendResult(409, "duplicated nickname") : inner_->CheckNicknameDuplication(name);
  }
  BackendResult GetServerTime() override {
    if (utcTime) return BackendResult(200, "Success", {{"utcTime", *utcTime}});
    return inner_->GetServerTime();
  }
};

// The helpers read backend_ directly, not the default client, so they show what is stored even
// while a ScriptedBackend stands in front of it.
class BackendManagerTest : public test::OnlineFixture {
 protected:
  // Answers for whichever account backend_ is signed in to, and gives an empty string when the
  // account has no nickname yet.
  std::string Nickname() {
    const nlohmann::json row = backend_->GetUserInfo().GetReturnValuetoJSON()["row"];
    return row.contains("nickname") ? row["nickname"].get<std::string>() : std::string();
  }
  // Lists the val of each of the account's rows, not just the newest, so a report that inserted a
  // second row instead of updating the first shows up as an extra element. Numbers arrive as text
  // under "N", hence stoi.
  std::vector<int> ScoreRows() {
    std::vector<int> values;
    const BackendResult rows = backend_->GetMyData("Score");
    for (const auto& row : rows.GetReturnValuetoJSON()["rows"]) {
      values.push_back(std::stoi(row["val"]["N"].get<std::string>()));
    }
    return values;
  }
  // The line index of the first line holding part, or -1.
  int LineOf(std::string_view part, int from = 0) const {
    const std::vector<std::string> lines = log_.Lines();
    for (int i = from; i < static_cast<int>(lines.size()); ++i) {
      if (lines[i].find(part) != std::string::npos) return i;
    }
    return -1;
  }
};

TEST_F(BackendManagerTest, FirstStartCreatesTheAccountLogsInAndNamesThePlayer) {
  BackendManager* manager = StartManager();
  EXPECT_TRUE(manager->isLoginSuccess);
  EXPECT_FALSE(manager->IsSignUpProcess());
  EXPECT_EQ(Stored(StoredKeys::kBackendId), platform::DeviceIdentifier::Get());

  // Creation, its token saved, then a login and its token saved, in that order.
  int at = 0;
  // Each search starts one line after the previous hit. That is what lets the SaveToken line
  // appear twice in the list: the second entry needs a second log line and cannot match the first
  // one again.
  for (const char* part : {"(BackendManager) HandleBackendCallback", "(BackendManager) Signup",
                           "(BackendManager) 201 ", "(BackendManager) -------------Update(SaveToken)-------------",
                           "(BackendManager) login callback - signup_flag : True", "(BackendManager) Login",
                           "(BackendManager) 200 ", "(BackendManager) -------------Update(SaveToken)-------------",
                           "(BackendManager) login callback - signup_flag : False",
                           "(BackendManager) create nickname : 204"}) {
    at = LineOf(part, at);
    ASSERT_GE(at, 0) << "missing, or out of order: " << part;
    ++at;
  }

  const std::string nickname = Nickname();
  ASSERT_EQ(nickname.size(), 10u);
  EXPECT_EQ(nickname.find_first_not_of(BackendManager::kNicknameAlphabet), std::string::npos) << nickname;
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);
  ExpectNoSecretsLogged();
}

TEST_F(BackendManagerTest, AReinstallFindsTheAccountAndItsScoreRow) {
  {
    BackendManager* first = StartManager();
    first->ReportScore(500);
  }
  const std::string row = Stored(StoredKeys::kReportScoreIndate);
  ASSERT_FALSE(row.empty());
  const std::string nickname = Nickname();
  // The frame after Destroy comes before the store is swapped and the next manager starts, so the
  // old manager is gone by then.
  platform::Destroy(&BackendManager::Instance()->GetGameObject());
  RunFrames(1);

  // The store is gone; the device and the backend are not.
  store_ = platform::KeyValueStore::OpenInMemory();
  // The active store is set by raw pointer while store_ owns it, so each replacement of store_
  // must be followed by this call before anything reads a key.
  platform::KeyValueStore::SetActive(store_.get());
  // Without this, the Signup and Login lines of the first start would satisfy the searches below.
  log_.Clear();
  BackendManager* manager = StartManager("Reinstalled");
  EXPECT_GE(LineOf("(BackendManager) Signup"), 0);
  EXPECT_GE(LineOf("(BackendManager) 409 "), 0);
  // The device id is already registered, so the sign-up is answered 409. The manager takes that as
  // "account exists" and goes on to log in.
  EXPECT_GT(LineOf("(BackendManager) Login"), LineOf("(BackendManager) 409 "));
  EXPECT_TRUE(manager->isLoginSuccess);
  EXPECT_EQ(Stored(StoredKeys::kBackendId), platform::DeviceIdentifier::Get());
  // No score has been reported since the store was emptied, so the row's key can only have come
  // back from the backend during sign-in.
  EXPECT_EQ(Stored(StoredKeys::kReportScoreIndate), row);
  EXPECT_EQ(Nickname(), nickname) << "the nickname is kept, not drawn again";

  manager->ReportScore(700);
  EXPECT_EQ(ScoreRows(), std::vector<int>{700}) << "the row is updated, not doubled";
  EXPECT_GE(LineOf("(BackendManager) Update score, indate : " + row), 0);
  ExpectNoSecretsLogged();
}

// After a reinstall the ranking row is all that is left of the best score. Whether the game
// scene is up before the login or comes after it, the record takes the row's score and the
// fresh record's lower best never replaces it online.
TEST_F(BackendManagerTest, AReinstallKeepsTheOnlineBestAndGivesItBackToTheRecord) {
  for (const bool gameFirst : {true, false}) {
    SCOPED_TRACE(gameFirst ? "game scene before the login" : "login before the game scene");
    // Each round on a backend of its own.
    backend_->WaitIdle();
    // The default client and backend_ both hold the backend. Both let go, after WaitIdle, before
    // the folder with its file is removed and a new backend is opened there.
    platform::BackendClient::SetDefault(nullptr);
    backend_.reset();
    std::filesystem::remove_all(folder_);
    UseBackend(Options());
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    {
      BackendManager* first = StartManager();
      first->ReportScore(5000);
      ASSERT_EQ(ScoreRows(), std::vector<int>{5000});
      platform::Destroy(&first->GetGameObject());
      RunFrames(1);
    }
    // The store is gone; the device and the backend are not.
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    DigGameManager* game = nullptr;
    if (gameFirst) {
      game = Make("DigGameManager")->AddComponent<DigGameManager>();
      RunFrames(1);
      ASSERT_EQ(game->data.BestScore, 0) << "a fresh record";
    }
    BackendManager* manager = StartManager("Reinstalled");
    ASSERT_TRUE(manager->isLoginSuccess);
    // Known straight after sign-in, before any report from this manager: the value is read from
    // the existing row.
    EXPECT_EQ(manager->OnlineBestScore(), 5000);
    // In this order the best is already known when the game component appears, so the record has
    // to pick it up on its own first frame instead of being told by the login.
    if (!gameFirst) {
      game = Make("DigGameManager")->AddComponent<DigGameManager>();
      RunFrames(1);
    }
    EXPECT_EQ(game->data.BestScore, 5000);

    // A lower best from before the record took the row's score reports the row's score.
    manager->ReportScore(300);
    EXPECT_EQ(ScoreRows(), std::vector<int>{5000});
    // 6200 beats the stored 5000, so this time both the row and the manager's online best move up.
    manager->ReportScore(6200);
    EXPECT_EQ(ScoreRows(), std::vector<int>{6200});
    EXPECT_EQ(manager->OnlineBestScore(), 6200);

    platform::Destroy(&game->GetGameObject());
    platform::Destroy(&manager->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(BackendManagerTest, AManagerGoneBeforeItsSignInAnswersLeavesTheStoreAlone) {
  // This first manager only registers the account, so that the sign-up below is answered 409 and
  // not 201.
  StartManager();
  platform::Destroy(&BackendManager::Instance()->GetGameObject());
  RunFrames(1);
  store_ = platform::KeyValueStore::OpenInMemory();
  platform::KeyValueStore::SetActive(store_.get());
  log_.Clear();

  // Built by hand because StartManager returns with the sign-in already finished, and this test
  // has to stop halfway through it.
  BackendManager* manager = Make("Reinstalled")->AddComponent<BackendManager>();
  // Frames until the one that asks for the account, which exists: "409" is on its way.
  for (int frame = 0; frame < 10 && LineOf("(BackendManager) Signup") < 0; ++frame) {
    backend_->WaitIdle();
    RunFrames(1);
  }
  ASSERT_GE(LineOf("(BackendManager) Signup"), 0);
  // Destroyed while the 409 is pending. Settle then gives the late answer its chance to arrive, so
  // the checks below would catch a callback that still went on to log in.
  platform::Destroy(&manager->GetGameObject());
  RunFrames(1);
  Settle();
  EXPECT_EQ(Stored(StoredKeys::kBackendId), "") << "no one is left to sign in";
  EXPECT_EQ(LineOf("(BackendManager) Login"), -1);
}

TEST_F(BackendManagerTest, TimeGapIsDeviceMinusServerInWholeSeconds) {
  struct Case {
    const char* name;
    DateTime device;
    // Added to the device clock to get the server clock, so apart from rounding the gap is its
    // negative: -660 puts the server at 11:49:00 for a device at 12:00:00, a gap of 660.
    double serverOffsetSec;
    int timeGap;
  };
  // The server's text loses its fraction before subtraction: 23:59:59.999 minus 23:59:59 is 0.999,
  // which rounds to 1. The last two rows pin ties going to the even number: 12:00:00.500 minus
  // 12:00:00 is 0.5 and gives 0, while 12:00:01.500 minus 12:00:00 is 1.5 and gives 2.
  const Case cases[] = {
      {"fraction of the server time dropped", DateTime::FromCivil(2024, 3, 1, 23, 59, 59, 999), 0.0, 1},
      {"device 11 minutes fast", DateTime::FromCivil(2026, 12, 22, 12, 0, 0), -660.0, 660},
      {"device an hour slow", DateTime::FromCivil(2026, 12, 22, 12, 0, 0), 3600.0, -3600},
      {"half a second rounds to even (0)", DateTime::FromCivil(2026, 12, 22, 12, 0, 0, 500), -0.5, 0},
      {"a second and a half rounds to even (2)", DateTime::FromCivil(2026, 12, 22, 12, 0, 1, 500), -1.5, 2},
  };
  for (const Case& c : cases) {
    // Clock and backend come before the manager, which measures the gap while signing in.
    SetDeviceClock(c.device);
    UseBackend(Options(c.serverOffsetSec));
    BackendManager* manager = StartManager(c.name);
    EXPECT_EQ(manager->TimeGap(), c.timeGap) << c.name;
    const DateTime device = platform::Clock::DeviceNow();
    EXPECT_EQ(manager->DateTimeNow(), device.AddSeconds(-c.timeGap)) << c.name;
    EXPECT_EQ(platform::Clock::CorrectedNow(), manager->DateTimeNow()) << c.name << ": every daily rule sees it";
    platform::Destroy(&manager->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(BackendManagerTest, ServerTimeIsMeasuredAgainOnResumeAndADamagedOneIsIgnored) {
  // Wraps backend_ instead of replacing it, so accounts and rows still live there and only the
  // scripted answers differ.
  auto scripted = std::make_shared<ScriptedBackend>(backend_);
  platform::BackendClient::SetDefault(scripted);
  scripted->utcTime = "2026-12-22T11:49:00.000Z";  // the device reads 12:00:00
  BackendManager* manager = StartManager();
  ASSERT_EQ(manager->TimeGap(), 660);

  // Changing the answer alone does nothing; the gap stays 660 until a resume asks for the time
  // again, and then becomes 12:00:00 minus 11:59:30, which is 30.
  scripted->utcTime = "2026-12-22T11:59:30.250Z";
  GetEngine().SetApplicationPaused(true);
  EXPECT_EQ(manager->TimeGap(), 660) << "pausing measures nothing";
  GetEngine().SetApplicationPaused(false);
  EXPECT_EQ(manager->TimeGap(), 30);

  // Several of these would give a plausible but wrong gap if read leniently: 11:00:00 against a
  // device at 12:00:00 would be 3600. A refused text must keep the last good gap of 30, not fall
  // back to 0.
  for (const char* damaged : {"", "garbage", "2026-12-22 11:00:00", "2026-13-22T11:00:00.000Z",
                              "2026-12-22T25:00:00.000Z", "2026-12-22T11:00Z", "2026-12-22T11:00:00.x1Z"}) {
    scripted->utcTime = damaged;
    GetEngine().SetApplicationPaused(true);
    GetEngine().SetApplicationPaused(false);
    EXPECT_EQ(manager->TimeGap(), 30) << '"' << damaged << '"';
  }
  EXPECT_EQ(platform::Clock::CorrectedNow(), platform::Clock::DeviceNow().AddSeconds(-30));
}

// Needs no fixture, since ParseServerTime is called without a manager or a backend. The fraction
// is optional and is cut off, not rounded: 23:59:59.999 reads as 23:59:59. Refused are days the
// month lacks, such as 30 February even in a leap year, second 60, signed fields, a stray dash
// before the T, and text with parts missing.
TEST(BackendManagerServerTimeTest, ReadsTheServerTimeText) {
  struct Case {
    const char* text;
    std::optional<DateTime> moment;
  };
  const Case cases[] = {
      {"2024-03-01T23:59:59.999Z", DateTime::FromCivil(2024, 3, 1, 23, 59, 59)},
      {"2026-01-02T03:04:05.000Z", DateTime::FromCivil(2026, 1, 2, 3, 4, 5)},
      {"2026-01-02T03:04:05Z", DateTime::FromCivil(2026, 1, 2, 3, 4, 5)},
      {"2024-02-30T00:00:00.000Z", std::nullopt},
      {"2024-03-01T23:59:60.000Z", std::nullopt},
      {"2024-03-01T-1:59:59.000Z", std::nullopt},
      {"2024-03-01-T23:59:59.000Z", std::nullopt},
      {"2024-03-01", std::nullopt},
      {"T::", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackendManager::ParseServerTime(c.text), c.moment) << c.text;
  }
}

TEST_F(BackendManagerTest, ScoresNeedALogin) {
  BackendManager* manager = Make("BackendManager")->AddComponent<BackendManager>();
  manager->ReportScore(300);  // before the first frame: not logged in yet
  int calls = 0;
  manager->LoadScore([&calls](int, int, int, std::string) { ++calls; });
  EXPECT_FALSE(Stored(StoredKeys::kReportScoreIndate).size() > 0);
  // Lets the sign-in finish before checking, so a report or load that had merely been queued for
  // later, instead of dropped, would show up here.
  Settle();
  ASSERT_TRUE(manager->isLoginSuccess);
  EXPECT_TRUE(ScoreRows().empty()) << "nothing was sent";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LineOf("insert score"), -1);
}

// A report whose row could not be written, or whose ranking could not be reached, leaves
// the online best as it was: the record's best is reported again when the game next syncs
// with the ranking, and then reaches it.
TEST_F(BackendManagerTest, AReportThatFailsLeavesTheBestToBeReportedAgain) {
  const struct {
    // "Insert" is reached only while the player has no row and "Update" only once there is one, so
    // the Update case needs a first best of 300. The ranking request follows either of them and is
    // tried both ways.
    const char* failing;
    int firstBest;  // reported and written before the failing report (0: none)
  } cases[] = {{"Insert", 0}, {"Update", 300}, {"UpdateRankingScore", 0}, {"UpdateRankingScore", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + (c.firstBest > 0 ? " of a second report" : " of the first report"));
    backend_->WaitIdle();
    platform::BackendClient::SetDefault(nullptr);
    backend_.reset();
    std::filesystem::remove_all(folder_);
    UseBackend(Options());
    store_ = platform::KeyValueStore::OpenInMemory();
    platform::KeyValueStore::SetActive(store_.get());
    auto scripted = std::make_shared<ScriptedBackend>(backend_);
    platform::BackendClient::SetDefault(scripted);
    BackendManager* manager = StartManager();
    ASSERT_TRUE(manager->isLoginSuccess);
    if (c.firstBest > 0) manager->ReportScore(c.firstBest);
    // Kept as an optional, so that "no online best yet" is compared as such after the failure and
    // is not mistaken for a score of 0.
    const std::optional<int> before = manager->OnlineBestScore();

    // Armed only after the first report, which would otherwise use up the failure itself.
    scripted->failNext = c.failing;
    manager->ReportScore(700);
    EXPECT_TRUE(scripted->failNext.empty()) << "the request was made";
    EXPECT_EQ(manager->OnlineBestScore(), before) << "a best that did not reach the ranking";

    DigGameManager* game = Make("DigGameManager")->AddComponent<DigGameManager>();
    RunFrames(1);
    // Set after the component's first frame, which can itself fill in the best from the online
    // one. At 700 the record is ahead of the ranking, and TellLoggedIn then has something to
    // report.
    game->data.BestScore = 700;
    DigGameManager::TellLoggedIn();
    EXPECT_EQ(manager->OnlineBestScore(), 700);
    // When only the ranking request failed, the row was already written. A single 700 here shows
    // the repeated report reused that row instead of inserting another.
    EXPECT_EQ(ScoreRows(), std::vector<int>{700});
    const BackendResult tables = backend_->GetRankTableList();
    const std::string uuid = tables.GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
    // Asks the ranking itself, because the row alone can read 700 although the ranking never
    // received the score.
    const BackendResult mine = backend_->GetMyRank(uuid, 0);
    ASSERT_TRUE(mine.IsSuccess()) << mine.ToString();
    EXPECT_EQ(mine.GetReturnValuetoJSON()["rows"][0]["score"]["N"], "700");

    platform::Destroy(&game->GetGameObject());
    platform::Destroy(&manager->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(BackendManagerTest, LoadScoreCallsBackOncePerRankingThatHoldsThePlayer) {
  platform::EmbeddedBackend::Options options = Options();
  // The first two rankings are fed by the same column, so one report enters the player in both.
  // Nothing writes the column "other", so the third never holds the player.
  options.rankings = {{"Best score", "Score", "val"}, {"Weekly", "Score", "val"}, {"Other", "Score", "other"}};
  UseBackend(options);
  // Two other players ahead of and behind the device's player.
  for (const auto& [id, score] : {std::pair{"rival-a", 900}, std::pair{"rival-b", 100}}) {
    platform::BackendResult signedUp;
    // Each rival becomes the signed-in account of the same backend through SaveToken, so the
    // Insert that follows belongs to that rival. StartManager later signs in the device's own
    // player in their place.
    backend_->Initialize(nullptr);
    backend_->CustomSignUp(id, id, id, [&signedUp](platform::BackendResult r) { signedUp = std::move(r); });
    // signedUp is filled by a callback that refers to a local of this loop, so the wait must come
    // before SaveToken reads it and before the round ends.
    backend_->WaitIdle();
    ASSERT_TRUE(backend_->SaveToken(signedUp).IsSuccess()) << signedUp.ToString();
    const std::string row = backend_->Insert("Score", {{"val", score}}).GetInDate();
    ASSERT_TRUE(backend_->UpdateRankingScore("Score", "val", score, row).IsSuccess());
  }

  BackendManager* manager = StartManager();
  manager->ReportScore(400);
  EXPECT_GE(LineOf("(BackendManager) insert score, indate : "), 0);
  struct Call {
    int rank, rankCount, score;
    std::string id;
  };
  std::vector<Call> calls;
  // The callback runs before LoadScore returns, once for each ranking with an entry, so calls can
  // be checked right away.
  manager->LoadScore([&calls](int rank, int count, int score, std::string id) {
    calls.push_back({rank, count, score, std::move(id)});
  });
  ASSERT_EQ(calls.size(), 2u) << "the third ranking does not hold the player";
  for (const Call& call : calls) {
    // 400 lies between 900 and 100, which makes it second of three in both rankings.
    EXPECT_EQ(call.rank, 2);
    EXPECT_EQ(call.rankCount, 3);
    EXPECT_EQ(call.score, 400);
    EXPECT_EQ(call.id, "");
  }
  EXPECT_GE(LineOf("(BackendManager) load score success, board count : 3"), 0);
  // The ranking without the player answers 404. That is logged and skipped, and does not stop the
  // others from being reported.
  EXPECT_GE(LineOf("(BackendManager) statusCode : 404"), 0);
  ExpectNoSecretsLogged();
}

TEST_F(BackendManagerTest, AnUnopenableBackendLeavesThePlayerLoggedOutAndTheGameRunning) {
  // A directory sitting where the backend expects its file makes opening fail, with no need for a
  // scripted answer.
  std::filesystem::create_directories(folder_ / platform::EmbeddedBackend::kFileName);
  // With this offset a successful measurement would give 660, so a gap of 0 below proves that none
  // was taken.
  UseBackend(Options(-660.0));
  platform::Clock::SetServerGapSeconds(-300.0);  // what an earlier manager measured
  BackendManager* manager = StartManager();
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 1);
  EXPECT_EQ(log_.Count("(BackendManager) Failed to initialize the backend"), 1);
  EXPECT_FALSE(manager->isLoginSuccess);
  EXPECT_EQ(manager->TimeGap(), 0);
  EXPECT_EQ(LineOf("(BackendManager) Signup"), -1);
  manager->ReportScore(10);
  EXPECT_TRUE(Stored(StoredKeys::kReportScoreIndate).empty());
  // A resume normally measures the time again; without a working backend it must leave the gap at
  // 0 and add no harm over the following frames.
  GetEngine().SetApplicationPaused(true);
  GetEngine().SetApplicationPaused(false);
  RunFrames(5);
  EXPECT_EQ(manager->TimeGap(), 0);
  EXPECT_EQ(platform::Clock::CorrectedNow(), manager->DateTimeNow()) << "the daily rules see the device clock too";
}

TEST_F(BackendManagerTest, WithoutInternetSignInScoresAndTheRankTakeTheLoggedOutWay) {
  UseBackend(Options(-660.0));  // a measured gap would show as 660
  // Switched off before the manager starts, so not even the sign-up is attempted and no account id
  // is stored. Being offline is an expected state and logs no error.
  platform::Application::SetInternetReachable(false);
  BackendManager* manager = StartManager();
  EXPECT_FALSE(manager->isLoginSuccess);
  EXPECT_EQ(LineOf("(BackendManager) Signup"), -1);
  EXPECT_EQ(LineOf("(BackendManager) Login"), -1);
  EXPECT_TRUE(Stored(StoredKeys::kBackendId).empty());
  EXPECT_EQ(manager->TimeGap(), 0);
  GetEngine().SetApplicationPaused(true);
  GetEngine().SetApplicationPaused(false);
  RunFrames(2);
  EXPECT_EQ(manager->TimeGap(), 0) << "no server time without internet";
  EXPECT_EQ(log_.Count(platform::LogLevel::Error), 0);

  // A player who signed in and then lost the network: nothing is sent or read.
  platform::Application::SetInternetReachable(true);
  BackendManager* online = StartManager("SecondBackendManager");
  ASSERT_TRUE(online->isLoginSuccess);
  // The login stays valid, so what stops the report and the load here is the reachability check
  // made at the time of each call.
  platform::Application::SetInternetReachable(false);
  online->ReportScore(500);
  int calls = 0;
  online->LoadScore([&calls](int, int, int, std::string) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Stored(StoredKeys::kReportScoreIndate).empty());
  EXPECT_EQ(LineOf("insert score"), -1);
  EXPECT_TRUE(ScoreRows().empty());
  ExpectNoSecretsLogged();
}

TEST_F(BackendManagerTest, NicknameDrawsAreBoundedPerSignIn) {
  auto scripted = std::make_shared<ScriptedBackend>(backend_);
  scripted->everyNicknameTaken = true;
  platform::BackendClient::SetDefault(scripted);
  BackendManager* manager = StartManager();
  EXPECT_TRUE(manager->isLoginSuccess);
  // With every name refused, the draws stop at the limit. The login still counts as successful;
  // the player just stays without a nickname and a single warning is logged.
  EXPECT_EQ(scripted->nicknameChecks, BackendManager::kMaxNicknameAttempts);
  EXPECT_EQ(Nickname(), "");
  EXPECT_EQ(log_.Count(platform::LogLevel::Warning), 1);

  // The next sign-in draws again, and a free name is taken at once.
  platform::Destroy(&manager->GetGameObject());
  // The next manager signs in to the same account, which still has no nickname, so it draws again.
  // The counter is reset first so that the expected 1 covers this sign-in alone.
  RunFrames(1);
  scripted->everyNicknameTaken = false;
  scripted->nicknameChecks = 0;
  StartManager("Again");
  EXPECT_EQ(scripted->nicknameChecks, 1);
  EXPECT_EQ(Nickname().size(), 10u);
}

}  // namespace
}  // namespace deepdrill
