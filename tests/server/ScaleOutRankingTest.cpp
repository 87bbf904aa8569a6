// The scale-out mode: two deepdrill-server processes on one PostgreSQL and one Redis answer
// as one ranking, and ranks Redis lost are rebuilt from PostgreSQL at the next start.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "platform/services/PasswordHash.h"
#include "server/NamedScoreRun.h"
#include "server/ScaleOutServices.h"
#include "server/ServerProcess.h"
#include "server/SharedRankingStore.h"

namespace deepdrill::test {
namespace {

class ScaleOutRankingTest : public ::testing::Test {
 protected:
  ScaleOutRankingTest() : folder_("deepdrill-scaleranks-") { std::filesystem::create_directories(folder_.Path()); }

  void SetUp() override { ASSERT_EQ(services_.Missing(), ""); }

  std::unique_ptr<ServerProcess> StartServer(const std::string& name) {
    std::vector<std::string> options = services_.ServerOptions();
    options.insert(options.end(), {"--rate-per-address", "0", "--rate-per-session", "0"});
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

  TempFolder folder_;
  ScaleOutServices services_{TestTempPath("deepdrill-scaleout-")};
};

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
