// The scale-out mode: two deepdrill-server processes on one PostgreSQL and one Redis answer
// as one ranking, and ranks Redis lost are rebuilt from PostgreSQL at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pqxx/pqxx>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "platform/services/PasswordHash.h"
#include "server/NamedScoreRun.h"
#include "server/NewRowCases.h"
#include "server/ScaleOutServices.h"
#include "server/ServerProcess.h"
#include "server/SharedRankingStore.h"

namespace deepdrill::test {
namespace {

class ScaleOutRankingTest : public ::testing::Test {
 protected:
  ScaleOutRankingTest() : folder_("deepdrill-scaleranks-") { std::filesystem::create_directories(folder_.Path()); }

  void SetUp() override { ASSERT_EQ(services_.Missing(), ""); }

  std::unique_ptr<ServerProcess> StartServer(const std::string& name, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = services_.ServerOptions();
    options.insert(options.end(), {"--rate-per-address", "0", "--rate-per-session", "0"});
    options.insert(options.end(), extra.begin(), extra.end());
    auto server = std::make_unique<ServerProcess>(std::filesystem::path(), folder_.Path() / (name + ".log"), options);
    EXPECT_NE(server->Port(), 0) << FileText(folder_.Path() / (name + ".log"));
    return server;
  }
  // Players with their verified bests, written through the store itself: the ranks every
  // server on these services must answer.
  std::map<std::string, std::string> Seed(const std::vector<std::pair<std::string, int>>& bests) {
    server::SharedRankingStore::Options options;
    options.postgres = services_.Postgres();
    options.redisHost = services_.RedisHost();
    options.redisPort = services_.RedisPort();
    options.passwordCost = platform::PasswordHash::Minimum();
    options.verifier = ScoreNamedInTheRun;
    server::SharedRankingStore store(options);
    std::map<std::string, std::string> tokens;
    for (const auto& [nickname, score] : bests) {
      const std::string device = "device-" + nickname;
      const platform::BackendResult signedUp = store.SignUp(device, device, device);
      EXPECT_EQ(signedUp.StatusCode(), 201) << signedUp.ToString();
      tokens[nickname] = signedUp.SessionToken();
      const std::int64_t account = store.SessionAccount(signedUp.SessionToken()).value_or(0);
      EXPECT_EQ(store.CreateNickname(account, nickname).StatusCode(), 204);
      const std::string inDate = store.Insert(account, "Score", {{"val", score}}).GetInDate();
      const platform::BackendResult reported =
          store.ReportScore(account, "Score", "val", score, inDate, "run " + std::to_string(score) + " " + nickname);
      EXPECT_EQ(reported.StatusCode(), 204) << reported.ToString();
    }
    // ann's best run; the same run for bob, on a row of his own, is refused: accepted runs
    // are unique.
    const std::int64_t ann = store.SessionAccount(tokens["ann"]).value_or(0);
    const std::int64_t bob = store.SessionAccount(tokens["bob"]).value_or(0);
    const std::string annRow = store.Insert(ann, "Score", {{"val", 0}}).GetInDate();
    EXPECT_EQ(store.ReportScore(ann, "Score", "val", 5000, annRow, "run 5000").StatusCode(), 204);
    const std::string bobRow = store.Insert(bob, "Score", {{"val", 0}}).GetInDate();
    EXPECT_EQ(store.ReportScore(bob, "Score", "val", 5000, bobRow, "run 5000").StatusCode(), 409);
    EXPECT_EQ(store.ReportScore(bob, "Score", "val", 5000, annRow, "run 5000 bob").StatusCode(), 404)
        << "another player's row";
    return tokens;
  }

  // A store on these services, as one server process has it, on the clock given.
  std::unique_ptr<server::SharedRankingStore> Store(const std::int64_t* nowMs = nullptr,
                                                    std::function<void()> afterCommit = {}) {
    server::SharedRankingStore::Options options;
    options.postgres = services_.Postgres();
    options.redisHost = services_.RedisHost();
    options.redisPort = services_.RedisPort();
    options.passwordCost = platform::PasswordHash::Minimum();
    options.verifier = ScoreNamedInTheRun;
    if (nowMs != nullptr) options.nowMs = [nowMs] { return *nowMs; };
    options.afterCommit = std::move(afterCommit);
    return std::make_unique<server::SharedRankingStore>(options);
  }
  // The nicknames of a rank lookup's entries.
  static std::vector<std::string> Names(const platform::BackendResult& result) {
    std::vector<std::string> names;
    for (const auto& row : result.GetReturnValuetoJSON().value("rows", nlohmann::json::array())) {
      names.push_back(row["nickname"]["S"].get<std::string>());
    }
    return names;
  }

  // A rank lookup's entries as "RANK NICKNAME SCORE".
  static std::vector<std::string> Entries(const platform::BackendResult& result) {
    std::vector<std::string> entries;
    for (const auto& row : result.GetReturnValuetoJSON().value("rows", nlohmann::json::array())) {
      entries.push_back(row["rank"]["N"].get<std::string>() + " " + row["nickname"]["S"].get<std::string>() + " " +
                        row["score"]["N"].get<std::string>());
    }
    return entries;
  }

  TempFolder folder_;
  ScaleOutServices services_{TestTempPath("deepdrill-scaleout-")};
};

// Each server process trusts a session it found live for a while without asking PostgreSQL:
// a sign-in ends the earlier session at once where it happens, and everywhere else once that
// while is over.
TEST_F(ScaleOutRankingTest, ASignInEndsTheEarlierSessionHereAtOnceAndOnOtherServersWithinTheCheckTime) {
  std::int64_t now = 1'800'000'000'000;
  const std::unique_ptr<server::SharedRankingStore> here = Store(&now);
  const std::unique_ptr<server::SharedRankingStore> there = Store(&now);
  const std::string first = here->SignUp("device-ann", "pw", "x").SessionToken();
  const std::optional<std::int64_t> ann = here->SessionAccount(first);
  ASSERT_TRUE(ann.has_value());
  EXPECT_EQ(there->SessionAccount(first), ann) << "both trust it now";

  const std::string second = here->Login("device-ann", "pw").SessionToken();
  EXPECT_EQ(here->SessionAccount(first), std::nullopt) << "ended at once where the sign-in was";
  EXPECT_EQ(here->SessionAccount(second), ann);
  now += server::SharedRankingStore::Options().sessionCheckMs;
  EXPECT_EQ(there->SessionAccount(first), std::nullopt) << "ended there once the check time is over";
  EXPECT_EQ(there->SessionAccount(second), ann);

  // A session at its own end is refused even while its check would still be trusted.
  const std::string third = there->Login("device-ann", "pw").SessionToken();
  EXPECT_EQ(there->SessionAccount(third), ann);
  now += server::SharedRankingStore::Options().sessionLifetimeMs;
  EXPECT_EQ(there->SessionAccount(third), std::nullopt);
}

// Servers told to trust no session without asking end an earlier session everywhere at once.
TEST_F(ScaleOutRankingTest, WithNoSessionCheckTimeASignInEndsTheEarlierSessionOnEveryServerAtOnce) {
  std::unique_ptr<ServerProcess> first = StartServer("first", {"--session-check-ms", "0"});
  std::unique_ptr<ServerProcess> second = StartServer("second", {"--session-check-ms", "0"});
  HttpClient here(first->Port());
  HttpClient there(second->Port());
  const nlohmann::json credentials = {{"customId", "device-ann"}, {"password", "pw"}, {"extra", "x"}};
  const HttpAnswer signedUp = here.Send("POST", "/v1/signup", credentials);
  ASSERT_EQ(signedUp.status, 201) << signedUp.body;
  here.token = signedUp.json["token"].get<std::string>();
  EXPECT_EQ(here.Send("GET", "/v1/user").status, 200);
  const HttpAnswer login = there.Send("POST", "/v1/login", credentials);
  ASSERT_EQ(login.status, 200) << login.body;
  EXPECT_EQ(here.Send("GET", "/v1/user").status, 401);
  here.token = login.json["token"].get<std::string>();
  EXPECT_EQ(here.Send("GET", "/v1/user").status, 200);
}

TEST_F(ScaleOutRankingTest, ANewRowTakesAtMostTheVerifiedBest) {
  const std::unique_ptr<server::SharedRankingStore> store = Store();
  const std::int64_t account = *store->SessionAccount(store->SignUp("device-ann", "pw", "x").SessionToken());
  ASSERT_EQ(store->CreateNickname(account, "ann").StatusCode(), 204);
  ExpectNewRowsTakeAtMostTheVerifiedBest(*store, account, " ann");
}

// The lookups read the players' names from Redis's copy; a name changed on one server shows
// on every other at once, and a player the copy lacks is read from PostgreSQL.
TEST_F(ScaleOutRankingTest, RankLookupsShowTheNicknamePostgresHoldsWhereverItChanged) {
  const std::unique_ptr<server::SharedRankingStore> here = Store();
  const std::unique_ptr<server::SharedRankingStore> there = Store();
  std::vector<std::int64_t> accounts;
  for (const auto& [name, score] : std::vector<std::pair<std::string, int>>{{"ann", 300}, {"bob", 200}}) {
    const std::int64_t account = *here->SessionAccount(here->SignUp("device-" + name, "pw", "x").SessionToken());
    ASSERT_EQ(here->CreateNickname(account, name).StatusCode(), 204);
    const std::string inDate = here->Insert(account, "Score", {{"val", 0}}).GetInDate();
    ASSERT_EQ(here->ReportScore(account, "Score", "val", score, inDate, "run " + std::to_string(score) + name).StatusCode(),
              204);
    accounts.push_back(account);
  }
  const std::string uuid = there->RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
  EXPECT_EQ(Names(there->MyRank(accounts[1], uuid, 1)), (std::vector<std::string>{"ann", "bob"}));
  ASSERT_EQ(here->CreateNickname(accounts[0], "anna").StatusCode(), 204);
  EXPECT_EQ(Names(there->MyRank(accounts[1], uuid, 1)), (std::vector<std::string>{"anna", "bob"}));
  ASSERT_EQ(there->CreateNickname(accounts[1], "anna").StatusCode(), 409);
  EXPECT_EQ(Names(here->RankList(uuid, 10, 0)), (std::vector<std::string>{"anna", "bob"}))
      << "a name refused leaves the copy as it was";

  const ProgramRun lost =
      RunProcess("redis-cli", {"-p", std::to_string(services_.RedisPort()), "DEL", "deepdrill:players"});
  ASSERT_EQ(lost.status, 0) << lost.output;
  EXPECT_EQ(Names(there->MyRank(accounts[0], uuid, 1)), (std::vector<std::string>{"anna", "bob"}));
  const nlohmann::json mine = there->MyRank(accounts[0], uuid, 0).GetReturnValuetoJSON();
  EXPECT_EQ(mine["rows"][0]["replay"]["S"], server::RankingStorage::Digest("run 300ann"));
  EXPECT_EQ(mine["rows"][0]["gamerInDate"]["S"],
            here->UserInfo(accounts[0]).GetReturnValuetoJSON()["row"]["inDate"].get<std::string>());
}

// A server answers a player's own entry from the member it found the last time, while Redis
// still holds it; a new best made anywhere makes a new member, and the lookup follows it.
TEST_F(ScaleOutRankingTest, APlayersOwnEntryFollowsANewBestMadeOnAnotherServer) {
  const std::unique_ptr<server::SharedRankingStore> here = Store();
  const std::unique_ptr<server::SharedRankingStore> there = Store();
  std::map<std::string, std::int64_t> accounts;
  std::map<std::string, std::string> rows;
  for (const auto& [name, score] : std::vector<std::pair<std::string, int>>{{"ann", 300}, {"bob", 200}}) {
    const std::int64_t account = *there->SessionAccount(there->SignUp("device-" + name, "pw", "x").SessionToken());
    ASSERT_EQ(there->CreateNickname(account, name).StatusCode(), 204);
    rows[name] = there->Insert(account, "Score", {{"val", 0}}).GetInDate();
    ASSERT_EQ(there->ReportScore(account, "Score", "val", score, rows[name], "run " + std::to_string(score)).StatusCode(),
              204);
    accounts[name] = account;
  }
  const std::string uuid = here->RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
  const auto mine = [&](const std::string& name) {
    const nlohmann::json row = here->MyRank(accounts[name], uuid, 0).GetReturnValuetoJSON()["rows"][0];
    return row["rank"]["N"].get<std::string>() + " " + row["score"]["N"].get<std::string>() + " " +
           row["replay"]["S"].get<std::string>();
  };
  const std::string run300 = server::RankingStorage::Digest("run 300");
  const std::string run200 = server::RankingStorage::Digest("run 200");
  const std::string run900 = server::RankingStorage::Digest("run 900");
  EXPECT_EQ(mine("bob"), "2 200 " + run200);
  EXPECT_EQ(mine("bob"), "2 200 " + run200) << "answered from the member found just before";
  ASSERT_EQ(there->ReportScore(accounts["bob"], "Score", "val", 900, rows["bob"], "run 900").StatusCode(), 204);
  EXPECT_EQ(mine("bob"), "1 900 " + run900);
  EXPECT_EQ(mine("ann"), "2 300 " + run300);
  EXPECT_EQ(here->MyRank(accounts["bob"], uuid, 0).GetReturnValuetoJSON()["totalCount"], 2);
}

// Two servers commit a player's bests (or names) one after the other, and the one that
// committed first reaches Redis last: the ranking still holds one entry of his, the best,
// under the name he took last.
TEST_F(ScaleOutRankingTest, ServersReachingRedisOutOfTheirCommitsOrderLeaveOneEntryTheBestUnderTheLastName) {
  std::function<void()> overtake;
  const std::unique_ptr<server::SharedRankingStore> slow = Store(nullptr, [&] {
    // Once: the other server commits and writes Redis in the meantime.
    if (std::function<void()> now = std::exchange(overtake, nullptr)) now();
  });
  const std::unique_ptr<server::SharedRankingStore> fast = Store();
  const std::int64_t ann = *fast->SessionAccount(fast->SignUp("device-ann", "pw", "x").SessionToken());
  const std::int64_t bob = *fast->SessionAccount(fast->SignUp("device-bob", "pw", "x").SessionToken());
  ASSERT_EQ(fast->CreateNickname(ann, "ann").StatusCode(), 204);
  ASSERT_EQ(fast->CreateNickname(bob, "bob").StatusCode(), 204);
  const std::string annRow = fast->Insert(ann, "Score", {{"val", 0}}).GetInDate();
  const std::string bobRow = fast->Insert(bob, "Score", {{"val", 0}}).GetInDate();
  ASSERT_EQ(fast->ReportScore(bob, "Score", "val", 400, bobRow, "run 400").StatusCode(), 204);
  ASSERT_EQ(fast->ReportScore(ann, "Score", "val", 100, annRow, "run 100").StatusCode(), 204);
  const std::string uuid = fast->RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();

  // ann's 300 commits on the slow server, her 600 on the fast one, which reaches Redis first.
  overtake = [&] { ASSERT_EQ(fast->ReportScore(ann, "Score", "val", 600, annRow, "run 600").StatusCode(), 204); };
  ASSERT_EQ(slow->ReportScore(ann, "Score", "val", 300, annRow, "run 300").StatusCode(), 204);
  EXPECT_EQ(overtake, nullptr) << "the other server went in between";
  // A name change, overtaken by a later one.
  overtake = [&] { ASSERT_EQ(fast->CreateNickname(ann, "annie").StatusCode(), 204); };
  ASSERT_EQ(slow->CreateNickname(ann, "anna").StatusCode(), 204);

  const ProgramRun set = RunProcess(
      "redis-cli", {"-p", std::to_string(services_.RedisPort()), "ZRANGE", "deepdrill:rank:" + uuid, "0", "-1", "WITHSCORES"});
  ASSERT_EQ(set.status, 0) << set.output;
  EXPECT_EQ(std::count(set.output.begin(), set.output.end(), '\n'), 4) << "two members, with their scores: " << set.output;
  for (const auto& store : {slow.get(), fast.get()}) {
    EXPECT_EQ(Entries(store->RankList(uuid, 10, 0)), (std::vector<std::string>{"1 annie 600", "2 bob 400"}));
  }
  EXPECT_EQ(fast->UserInfo(ann).GetReturnValuetoJSON()["row"]["nickname"], "annie");
}

// A server that dies between PostgreSQL's commit of a best and Redis leaves Redis without
// it; the next server to start moves it in.
TEST_F(ScaleOutRankingTest, ABestWhoseServerDiedBeforeRedisHadItIsRankedWhenTheNextServerStarts) {
  struct Died : std::runtime_error {
    Died() : std::runtime_error("the server died") {}
  };
  bool dies = false;
  const std::unique_ptr<server::SharedRankingStore> dying = Store(nullptr, [&] {
    if (dies) throw Died();
  });
  const std::int64_t ann = *dying->SessionAccount(dying->SignUp("device-ann", "pw", "x").SessionToken());
  const std::int64_t bob = *dying->SessionAccount(dying->SignUp("device-bob", "pw", "x").SessionToken());
  ASSERT_EQ(dying->CreateNickname(ann, "ann").StatusCode(), 204);
  ASSERT_EQ(dying->CreateNickname(bob, "bob").StatusCode(), 204);
  const std::string annRow = dying->Insert(ann, "Score", {{"val", 0}}).GetInDate();
  const std::string bobRow = dying->Insert(bob, "Score", {{"val", 0}}).GetInDate();
  ASSERT_EQ(dying->ReportScore(ann, "Score", "val", 300, annRow, "run 300").StatusCode(), 204);
  ASSERT_EQ(dying->ReportScore(bob, "Score", "val", 200, bobRow, "run 200").StatusCode(), 204);
  const std::string uuid = dying->RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
  dies = true;
  EXPECT_NE(dying->ReportScore(bob, "Score", "val", 900, bobRow, "run 900").StatusCode(), 204);
  EXPECT_EQ(Entries(dying->RankList(uuid, 10, 0)), (std::vector<std::string>{"1 ann 300", "2 bob 200"}))
      << "Redis never heard of it";
  pqxx::connection database(services_.Postgres());
  const auto unsent = [&] {
    return pqxx::nontransaction(database).exec("SELECT count(*) FROM ranks_unsent")[0][0].as<int>();
  };
  EXPECT_EQ(unsent(), 1) << "only the best Redis lacks is left to send";

  const std::unique_ptr<server::SharedRankingStore> next = Store();
  EXPECT_EQ(Entries(next->RankList(uuid, 10, 0)), (std::vector<std::string>{"1 bob 900", "2 ann 300"}));
  EXPECT_EQ(unsent(), 0);
}

TEST_F(ScaleOutRankingTest, TwoServersAnswerAsOneRankingAndLostRanksAreRebuilt) {
  std::map<std::string, std::string> tokens = Seed({{"ann", 300}, {"bob", 900}, {"cid", 900}, {"dan", 100}});
  std::unique_ptr<ServerProcess> first = StartServer("first");
  std::unique_ptr<ServerProcess> second = StartServer("second");
  HttpClient ann(first->Port());
  HttpClient cid(second->Port());
  ann.token = tokens["ann"];
  cid.token = tokens["cid"];
  const std::string uuid = ann.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  EXPECT_EQ(cid.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"], uuid) << "one ranking for both";
  // ann's 5000 came last: bob reached 900 before cid.
  EXPECT_EQ(RankEntries(ann.Send("GET", "/v1/rankings/" + uuid + "/me?gap=1")),
            (std::vector<std::string>{"1 ann 5000", "2 bob 900"}));
  EXPECT_EQ(RankEntries(cid.Send("GET", "/v1/rankings/" + uuid + "/me?gap=1")),
            (std::vector<std::string>{"2 bob 900", "3 cid 900", "4 dan 100"}));
  const HttpAnswer all = cid.Send("GET", "/v1/rankings/" + uuid + "?limit=10");
  EXPECT_EQ(all.json["totalCount"], 4);
  const std::string digest = all.json["rows"][1]["replay"]["S"].get<std::string>();
  EXPECT_EQ(ann.Send("GET", "/v1/replays/" + digest).body, "run 900 bob");
  // A session made on one server is good on the other.
  HttpClient annElsewhere(second->Port());
  annElsewhere.token = tokens["ann"];
  EXPECT_EQ(annElsewhere.Send("GET", "/v1/user").json["row"]["nickname"], "ann");
  const std::string nickname = R"({"nickname":"ann"})";
  EXPECT_EQ(cid.Send("POST", "/v1/nickname/check", nickname).status, 409) << "names are shared too";

  // Redis loses everything; the next server to start rebuilds the ranks from PostgreSQL.
  first.reset();
  second.reset();
  const ProgramRun flushed = RunProcess("redis-cli", {"-p", std::to_string(services_.RedisPort()), "FLUSHALL"});
  ASSERT_EQ(flushed.status, 0) << flushed.output;
  std::unique_ptr<ServerProcess> third = StartServer("third");
  HttpClient dan(third->Port());
  dan.token = tokens["dan"];
  EXPECT_EQ(RankEntries(dan.Send("GET", "/v1/rankings/" + uuid + "?limit=10")),
            (std::vector<std::string>{"1 ann 5000", "2 bob 900", "3 cid 900", "4 dan 100"}));
  const ProgramRun listing =
      RunProcess(DEEPDRILL_SERVER_PROGRAM, {"--postgres", services_.Postgres(), "--redis",
                                            "127.0.0.1:" + std::to_string(services_.RedisPort()), "--top", "2"});
  EXPECT_EQ(listing.output,
            "{\"nickname\":\"ann\",\"rank\":1,\"score\":5000}\n"
            "{\"nickname\":\"bob\",\"rank\":2,\"score\":900}\n");
}

}  // namespace
}  // namespace deepdrill::test
