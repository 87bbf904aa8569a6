/*
 * Drives the ranking store on a real SQLite file through sign-in, row updates and score reports,
 * with a clock and a replay verifier supplied by the test. Players are signed up first, and their
 * account and row then go into the later calls. A reported best is accepted when its run ends on
 * that very score, and from there it feeds both the player's row and the board. Reopening the
 * store on the same file stands for a restart, which must change no answer.
 */
#include "server/RankingStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "TempFolder.h"
#include "server/NamedScoreRun.h"
#include "server/NewRowCases.h"
#include "platform/services/PasswordHash.h"

namespace deepdrill::server {
namespace {

using platform::BackendResult;

using test::ScoreNamedInTheRun;

// The store borrows the fixture's clock, so the store is declared last: members are destroyed in
// reverse order, and it goes before the clock and the folder its file lies in.
class RankingStoreTest : public ::testing::Test {
 protected:
  RankingStoreTest() : folder_("deepdrill-store-") {}

  RankingStore::Options Options() {
    RankingStore::Options options;
    options.file = folder_.Path() / "ranking.db";
    options.passwordCost = platform::PasswordHash::Minimum();
    options.sessionLifetimeMs = 3600 * 1000;
    // Reads the member at each call, so moving nowMs_ forward moves the time of a store that is
    // already open.
    options.nowMs = [this] { return nowMs_; };
    options.verifier = ScoreNamedInTheRun;
    return options;
  }
  void Open() {
    // The old store must go first: assigning straight away would build the new one while the old
    // still held the file. The folder stays, so a second Open finds the data of the first.
    store_.reset();
    store_ = std::make_unique<RankingStore>(Options());
  }
  void SetUp() override { Open(); }

  struct Player {
    std::int64_t account = 0;
    std::string token;
    std::string inDate;  // the player's Score row
  };
  // Leaves the player signed in, named and with one Score row, but with no entry in the ranking:
  // that takes an accepted report.
  Player NewPlayer(const std::string& id, const std::string& nickname) {
    Player player;
    const BackendResult signedUp = store_->SignUp(id, "pw-" + id, id);
    EXPECT_EQ(signedUp.StatusCode(), 201) << signedUp.ToString();
    player.token = signedUp.SessionToken();
    // A token without a session gives account 0 here, and the calls after it then fail their
    // checks.
    player.account = store_->SessionAccount(player.token).value_or(0);
    EXPECT_EQ(store_->CreateNickname(player.account, nickname).StatusCode(), 204);
    player.inDate = store_->Insert(player.account, "Score", {{"val", 0}, {"plays", 0}}).GetInDate();
    return player;
  }
  int Report(const Player& player, std::int64_t value, const std::string& replay) {
    // Gives every report a later time than the one before, so equal scores have a definite first.
    ++nowMs_;
    return store_->ReportScore(player.account, "Score", "val", value, player.inDate, replay).StatusCode();
  }
  std::string Uuid() const {
    return store_->RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
  }
  // The ranks of the first ranking, best first, as "nickname score".
  std::vector<std::string> Board() const {
    std::vector<std::string> board;
    const BackendResult list = store_->RankList(Uuid(), 100, 0);
    // Numbers arrive as text under "N" and strings under "S", so both can be joined as they are.
    for (const auto& row : list.GetReturnValuetoJSON()["rows"]) {
      board.push_back(row["nickname"]["S"].get<std::string>() + " " + row["score"]["N"].get<std::string>());
    }
    return board;
  }

  test::TempFolder folder_;
  std::int64_t nowMs_ = 1798761600000;  // 2027-01-01T00:00:00Z
  std::unique_ptr<RankingStore> store_;
};

// The clock stands still between sign-up and login, so both sessions would end at the same moment;
// the first is gone sooner because the login replaces it.
TEST_F(RankingStoreTest, SessionsEndAfterTheirLifetimeAndAtTheNextSignIn) {
  const BackendResult signedUp = store_->SignUp("device-1", "secret", "device-1");
  ASSERT_EQ(signedUp.StatusCode(), 201);
  EXPECT_EQ(signedUp.GetReturnValuetoJSON()["expiresAt"], "2027-01-01T01:00:00.000Z");
  ASSERT_TRUE(store_->SessionAccount(signedUp.SessionToken()).has_value());
  const BackendResult login = store_->Login("device-1", "secret");
  ASSERT_EQ(login.StatusCode(), 200);
  EXPECT_FALSE(store_->SessionAccount(signedUp.SessionToken()).has_value()) << "one session per account";
  // One millisecond short of the hour the session holds, and at the full hour it is over: the end
  // itself is outside the lifetime.
  nowMs_ += 3600 * 1000 - 1;
  EXPECT_TRUE(store_->SessionAccount(login.SessionToken()).has_value());
  nowMs_ += 1;
  EXPECT_FALSE(store_->SessionAccount(login.SessionToken()).has_value());
  EXPECT_FALSE(store_->SessionAccount("").has_value());
}

TEST_F(RankingStoreTest, PasswordsAreArgon2idAndMoveToTheServersCostAtTheNextLogin) {
  ASSERT_EQ(store_->SignUp("device-1", "secret", "x").StatusCode(), 201);
  // Reads the file through a connection of its own, since the stored hash is in none of the
  // store's answers. With a single account the query needs no condition.
  const auto storedHash = [this] {
    sqlite3* db = nullptr;
    sqlite3_open((folder_.Path() / "ranking.db").c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT password_hash FROM accounts", -1, &statement, nullptr);
    std::string hash;
    if (sqlite3_step(statement) == SQLITE_ROW) hash = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return hash;
  };
  const std::string cheap = storedHash();
  EXPECT_TRUE(platform::PasswordHash::IsArgon2id(cheap)) << cheap;
  EXPECT_EQ(cheap.find("secret"), std::string::npos);
  EXPECT_EQ(store_->Login("device-1", "wrong").StatusCode(), 401);
  // The operator raises the cost: the next good login rehashes, a failed one does not.
  store_.reset();
  RankingStore::Options options = Options();
  // Only the memory cost is changed. The hash names its own cost, so it can still be checked after
  // the server's has moved.
  options.passwordCost.memoryKiB = 64;
  store_ = std::make_unique<RankingStore>(options);
  EXPECT_EQ(store_->Login("device-1", "wrong").StatusCode(), 401);
  // A wrong password cannot be hashed anew in place of the right one, so the stored hash must stay
  // as it was.
  EXPECT_EQ(storedHash(), cheap);
  EXPECT_EQ(store_->Login("device-1", "secret").StatusCode(), 200);
  const std::string raised = storedHash();
  EXPECT_NE(raised, cheap);
  EXPECT_FALSE(platform::PasswordHash::NeedsRehash(raised, options.passwordCost));
  // Logs in once more against the new hash, to show that the rehash kept the password usable.
  EXPECT_EQ(store_->Login("device-1", "secret").StatusCode(), 200);
}

TEST_F(RankingStoreTest, ABestIsTakenOnlyWithARunThatReplaysToIt) {
  const Player ann = NewPlayer("device-ann", "ann");
  const Player bob = NewPlayer("device-bob", "bob");
  struct Case {
    const Player* player;
    std::int64_t value;
    std::string replay;
    int status;
    const char* why;
  };
  // The order matters, as each case builds on those before it: the 409 needs ann's "run 500"
  // already accepted, and the last two need her best to stand at 500. The verifier reads "run 500
  // " with its trailing space as 500 too, yet the bytes differ, so it counts as another run.
  const Case cases[] = {
      {&ann, 500, "", 422, "a raised best without its run"},
      {&ann, 500, "garbage", 422, "a run that does not replay"},
      {&ann, 500, "run 499", 422, "a run that ends on another score"},
      {&ann, 500, "run 500", 204, "a run that replays to the score"},
      {&bob, 500, "run 500", 409, "the same run for another player"},
      {&bob, 500, "run 500 ", 204, "a run of bob's own, the same score later"},
      {&ann, 300, "", 204, "a lower score needs no run and changes no rank"},
      {&ann, 500, "", 204, "the same best again needs no run either"},
  };
  for (const Case& c : cases) EXPECT_EQ(Report(*c.player, c.value, c.replay), c.status) << c.why;
  // Equal scores: who reached it first ranks first; every entry has its own rank.
  EXPECT_EQ(Board(), (std::vector<std::string>{"ann 500", "bob 500"}));
  // One neighbour on either side is asked for. Bob is last of two, so the rows are ann's and then
  // his own.
  const nlohmann::json mine = store_->MyRank(bob.account, Uuid(), 1).GetReturnValuetoJSON();
  EXPECT_EQ(mine["totalCount"], 2);
  ASSERT_EQ(mine["rows"].size(), 2u);
  EXPECT_EQ(mine["rows"][1]["rank"]["N"], "2");
  // The replay of a ranked score can be fetched by the digest its entry names.
  const std::string digest = mine["rows"][0]["replay"]["S"].get<std::string>();
  EXPECT_EQ(store_->Replay(digest), "run 500");
  EXPECT_FALSE(store_->Replay(std::string(64, '0')).has_value());
  EXPECT_EQ(Report(bob, 501, "run 501"), 204);
  // A single point more puts bob ahead, although ann reached her score first.
  EXPECT_EQ(Board(), (std::vector<std::string>{"bob 501", "ann 500"}));
}

// A plain update of the row may not raise the score a ranking is fed from: the row takes a
// best only from its report, once the run replays, so a refused report leaves the row as it was.
TEST_F(RankingStoreTest, AnUpdateRaisesTheRankedScoreOfTheRowOnlyByItsVerifiedReport) {
  const Player ann = NewPlayer("device-ann", "ann");
  // A cell is an object with one type tag, such as {"N": "500"}, so its first member is the value
  // whatever the tag. A column that is absent reads as "none".
  const auto rowValue = [&](const char* column) {
    const nlohmann::json row = store_->MyRows(ann.account, "Score").GetReturnValuetoJSON()["rows"][0];
    return row.contains(column) ? row[column].begin()->get<std::string>() : std::string("none");
  };
  ASSERT_EQ(Report(ann, 500, "run 500"), 204);
  struct Case {
    nlohmann::json values;
    const char* val;
    const char* plays;
  };
  // Each case starts from the row the one before left. The limit is the verified best, not the
  // value now in the row: after 400 the row may go back to 500, but 500.5 is over the best and is
  // left out. Only the first case names plays, so 4 stays to the end.
  const Case cases[] = {
      {{{"val", 900}, {"plays", 4}}, "500", "4"},  // over the best: waits for its report
      {{{"val", 400}}, "400", "4"},                 // under it: as any value
      {{{"val", 500}}, "500", "4"},
      {{{"val", 500.5}}, "500", "4"},
      {{{"val", "9000"}}, "500", "4"},  // no number is a verified best
  };
  for (const Case& c : cases) {
    // Still 204 when the score is held back: the rest of the update is taken, and the caller is
    // told of no error.
    EXPECT_EQ(store_->Update(ann.account, "Score", ann.inDate, c.values).StatusCode(), 204) << c.values;
    EXPECT_EQ(rowValue("val"), c.val) << c.values;
    EXPECT_EQ(rowValue("plays"), c.plays) << c.values;
  }
  ASSERT_EQ(store_->Update(ann.account, "Score", ann.inDate, {{"val", 900}}).StatusCode(), 204);
  // The run ends on 800, not on the 900 reported, so neither value may reach the row.
  EXPECT_EQ(Report(ann, 900, "run 800"), 422);
  EXPECT_EQ(rowValue("val"), "500") << "a refused report leaves the row as it was";
  EXPECT_EQ(Report(ann, 900, "run 900"), 204);
  EXPECT_EQ(rowValue("val"), "900");
  // A row without the column yet keeps it out rather than taking an unverified best.
  const std::string other = store_->Insert(ann.account, "Score", {{"plays", 1}}).GetInDate();
  // The player's best is 900 by now, so 1000 is over it, and this row has no earlier value to
  // keep.
  ASSERT_EQ(store_->Update(ann.account, "Score", other, {{"val", 1000}}).StatusCode(), 204);
  const nlohmann::json rows = store_->MyRows(ann.account, "Score").GetReturnValuetoJSON()["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[1].contains("val")) << rows;
}

TEST_F(RankingStoreTest, ANewRowTakesAtMostTheVerifiedBest) {
  const Player ann = NewPlayer("device-ann", "ann");
  test::ExpectNewRowsTakeAtMostTheVerifiedBest(*store_, ann.account, "");
  // The rule has to hold for what was written to the file, not just for what the open store
  // remembers.
  Open();
  const nlohmann::json rows = store_->MyRows(ann.account, "Score").GetReturnValuetoJSON()["rows"];
  // The first row is the one NewPlayer made before any best. The best accepted since was reported
  // for another row, so this one still has no score.
  EXPECT_EQ(rows[0].count("val"), 0u) << "nor after a restart: " << rows;
}

TEST_F(RankingStoreTest, NoRequestReachesAnotherPlayersRows) {
  const Player ann = NewPlayer("device-ann", "ann");
  const Player bob = NewPlayer("device-bob", "bob");
  // Another player's row answers 404, as a row that does not exist would. The third call has the
  // right owner but the wrong table, and is refused in the same way.
  EXPECT_EQ(store_->Update(bob.account, "Score", ann.inDate, {{"plays", 1}}).StatusCode(), 404);
  EXPECT_EQ(store_->ReportScore(bob.account, "Score", "val", 10, ann.inDate, "run 10").StatusCode(), 404);
  EXPECT_EQ(store_->Update(ann.account, "Other", ann.inDate, {{"plays", 1}}).StatusCode(), 404);
  const nlohmann::json rows = store_->MyRows(bob.account, "Score").GetReturnValuetoJSON()["rows"];
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["inDate"]["S"], bob.inDate);
  const nlohmann::json annRows = store_->MyRows(ann.account, "Score").GetReturnValuetoJSON()["rows"];
  EXPECT_EQ(annRows[0]["plays"]["N"], "0");
  EXPECT_FALSE(annRows[0].contains("val")) << annRows;
  // Neither player has an accepted report, so ann has no place in the ranking to be found.
  EXPECT_EQ(store_->MyRank(ann.account, Uuid(), 0).StatusCode(), 404);
}

TEST_F(RankingStoreTest, ARestartAnswersExactlyWhatWasAnsweredBefore) {
  const Player ann = NewPlayer("device-ann", "ann");
  const Player bob = NewPlayer("device-bob", "bob");
  const Player cid = NewPlayer("device-cid", "cid");
  EXPECT_EQ(Report(bob, 700, "run 700"), 204);
  // The tail makes the bytes differ from bob's run; without it this would be the same run again
  // and answer 409.
  EXPECT_EQ(Report(ann, 700, "run 700 a"), 204);
  EXPECT_EQ(Report(cid, 900, "run 900"), 204);
  // Lifts ann from behind bob to ahead of him, so the board to be restored is cid 900, ann 800,
  // bob 700: not the order in which the players signed up or first reported.
  EXPECT_EQ(Report(ann, 800, "run 800"), 204);
  const std::vector<std::string> before = Board();
  const std::string uuid = Uuid();
  Open();
  EXPECT_EQ(Board(), before);
  EXPECT_EQ(Uuid(), uuid);
  // Sessions are kept in the file too: a player signed in before the restart need not log in
  // again.
  EXPECT_EQ(store_->SessionAccount(ann.token), ann.account);
  EXPECT_EQ(store_->UserInfo(bob.account).GetReturnValuetoJSON()["row"]["nickname"], "bob");
  EXPECT_EQ(store_->CheckNickname(bob.account, "ann").StatusCode(), 409);
  // Reports after the restart keep ranking ties by who reached the score first.
  EXPECT_EQ(Report(bob, 900, "run 900 b"), 204);
  // Bob's 900 comes after cid's, so he ranks second. That needs the time at which cid reached the
  // score to have outlived the restart.
  EXPECT_EQ(Board(), (std::vector<std::string>{"cid 900", "bob 900", "ann 800"}));
  const std::vector<RankingStore::TopEntry> top = store_->Top(2);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[1].nickname, "bob");
  EXPECT_EQ(top[1].rank, 2);
  EXPECT_EQ(top[1].score, 900);
}

}  // namespace
}  // namespace deepdrill::server
