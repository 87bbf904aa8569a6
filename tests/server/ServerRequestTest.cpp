// The real deepdrill-server on loopback, request by request, in both storage modes: sign-up,
// login, sessions, the player's own rows, nicknames, limits and bad input; each refusal with
// its status and one log line that holds no secret.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramRun.h"
#include "RawStoreFile.h"
#include "TempFolder.h"
#include "platform/services/HttpBackend.h"
#include "replay/Replay.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"
#include "server/ScaleOutServices.h"
#include "server/ServerProcess.h"

namespace deepdrill::test {
namespace {

// Every request of the suite, against both storage modes: the SQLite file, and PostgreSQL
// with Redis (started for the test and gone after it).
class ServerRequestTest : public ::testing::TestWithParam<const char*> {
 protected:
  // create_directories accepts a folder that is already there, so this works whether or not
  // TempFolder has made it.
  ServerRequestTest() : folder_("deepdrill-server-") { std::filesystem::create_directories(folder_.Path()); }

  // Compared as a string_view, since == on two char pointers would compare addresses and not the
  // text.
  bool ScaleOut() const { return std::string_view(GetParam()) == "scaleout"; }
  // Replaces the running server, if there is one, by a new process with the given options. The
  // folder, the log path and the storage services stay the same for the whole test, so a second
  // Start in one test finds what the first server stored. Clients have to be made after it, from
  // the new Port(). Its ASSERT returns from Start alone; the calling test goes on.
  void Start(std::vector<std::string> extra = {}) {
    // The old server has to be gone before the new one is built. The assignment below would not do
    // that: make_unique runs first and the old object is deleted only afterwards, so two servers
    // would share one data folder and one log for a moment.
    server_.reset();
    std::filesystem::path data = folder_.Path() / "data";
    if (ScaleOut()) {
      const std::vector<std::string> storage = services_->ServerOptions();
      extra.insert(extra.end(), storage.begin(), storage.end());
      // In this mode the storage comes from the services' options, so the server is handed an
      // empty data path in place of the folder.
      data.clear();
    }
    server_ = std::make_unique<ServerProcess>(data, LogFile(), extra);
    ASSERT_NE(server_->Port(), 0) << FileText(LogFile());
  }
  // The services come first because Start asks them for their options. If something they need is
  // missing, the ASSERT leaves SetUp before Start, and GoogleTest then skips the test body.
  void SetUp() override {
    if (ScaleOut()) {
      services_ = std::make_unique<ScaleOutServices>(TestTempPath("deepdrill-scaleout-"));
      ASSERT_EQ(services_->Missing(), "");
    }
    // The tests send their requests in quick bursts, so both rates are 0 here. The test of the
    // limits starts the server again with rates of its own.
    Start({"--rate-per-address", "0", "--rate-per-session", "0"});
  }

  std::filesystem::path LogFile() const { return folder_.Path() / "server.log"; }

  // A new player signed in on client; the client carries its token from then on.
  void SignUp(HttpClient& client, const std::string& device) {
    const HttpAnswer answer =
        client.Send("POST", "/v1/signup", nlohmann::json{{"customId", device}, {"password", device}, {"extra", device}});
    // On another status this returns from SignUp only and leaves client.token as it was, so the
    // calling test goes on without a session.
    ASSERT_EQ(answer.status, 201) << answer.body;
    client.token = answer.json["token"].get<std::string>();
  }
  // Returns the new row's inDate, the key by which later requests name the row in a path or a
  // report. A function with a return value cannot use ASSERT, hence EXPECT, and an answer object
  // without the key gives an empty string.
  std::string InsertScore(HttpClient& client, const nlohmann::json& values) {
    const HttpAnswer answer = client.Send("POST", "/v1/tables/Score", values);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json.value("inDate", "");
  }
  // How many lines of the server's log hold text.
  int LogLines(const std::string& text) const {
    const std::string log = FileText(LogFile());
    int lines = 0;
    // Counts places where text is found, which equals the number of lines as long as text stands
    // at most once on a line. Callers therefore search for a status, method and path together,
    // such as "413 POST /v1/tables/Score".
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++lines;
    return lines;
  }

  // The order of these three members matters: they are destroyed from the last to the first, so
  // the server ends before the services it stores in, and both end before the folder goes.
  TempFolder folder_;
  // Stays null in the sqlite mode; Start touches it only after ScaleOut() has said yes.
  std::unique_ptr<ScaleOutServices> services_;
  std::unique_ptr<ServerProcess> server_;
};

// Runs each TEST_P below twice, once per mode. The mode's name becomes the end of the test's name,
// so a failure tells which storage it happened on.
INSTANTIATE_TEST_SUITE_P(Storage, ServerRequestTest, ::testing::Values("sqlite", "scaleout"),
                         [](const ::testing::TestParamInfo<const char*>& mode) { return std::string(mode.param); });

// Follows one account from sign-up to its second session. The refused attempts stand between the
// sign-up and the one good login, so that login also shows that they did not lock the account.
TEST_P(ServerRequestTest, SignUpLoginAndOneSessionPerAccount) {
  HttpClient client(server_->Port());
  const nlohmann::json credentials = {{"customId", "device-1"}, {"password", "device-1"}, {"extra", "device-1"}};
  const HttpAnswer first = client.Send("POST", "/v1/signup", credentials);
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(first.json["token"].get<std::string>().size(), 64u);
  EXPECT_TRUE(first.json.contains("expiresAt"));
  EXPECT_EQ(client.Send("POST", "/v1/signup", credentials).status, 409);
  struct Case {
    nlohmann::json body;
    int status;
  };
  // A wrong password and an account that does not exist get the same 401, so the status does not
  // tell which device ids are known. A missing field, or a number where a text belongs, is a
  // malformed request and gets 400.
  const Case logins[] = {
      {{{"customId", "device-1"}, {"password", "wrong"}}, 401},
      {{{"customId", "device-2"}, {"password", "device-1"}}, 401},
      {{{"customId", "device-1"}}, 400},
      {{{"customId", 7}, {"password", "device-1"}}, 400},
  };
  for (const Case& c : logins) EXPECT_EQ(client.Send("POST", "/v1/login", c.body).status, c.status) << c.body;
  EXPECT_EQ(client.Send("POST", "/v1/signup", nlohmann::json{{"customId", ""}, {"password", "x"}}).status, 400);
  const HttpAnswer login = client.Send("POST", "/v1/login", credentials);
  ASSERT_EQ(login.status, 200) << login.body;
  // Both tokens are tried after the login, the older one first. The 401 for it and the 200 for the
  // newer one together show that the account has moved to a new session, not that it lost its
  // access.
  client.token = first.json["token"].get<std::string>();
  EXPECT_EQ(client.Send("GET", "/v1/user").status, 401) << "the login ended the sign-up's session";
  client.token = login.json["token"].get<std::string>();
  const HttpAnswer user = client.Send("GET", "/v1/user");
  ASSERT_EQ(user.status, 200) << user.body;
  // A player without a nickname has no such key in the row at all, which is why the test asks for
  // contains and does not compare with an empty text.
  EXPECT_FALSE(user.json["row"].contains("nickname"));
  EXPECT_FALSE(user.json["row"]["inDate"].get<std::string>().empty());
}

TEST_P(ServerRequestTest, EveryRequestOfAPlayerNeedsAValidToken) {
  HttpClient player(server_->Port());
  SignUp(player, "device-1");
  // Fetched by a signed-in player, so that two of the targets below name a ranking that exists.
  // Their 401 then comes from the token and not from an unknown ranking.
  const std::string uuid = player.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  struct Case {
    const char* method;
    std::string target;
    std::string body;
  };
  // The row and the replay named here were never stored. A 401 for them, and not a 404, shows that
  // the token is judged before the thing asked for is looked up.
  const Case cases[] = {
      {"GET", "/v1/user", ""},
      {"POST", "/v1/nickname/check", R"({"nickname":"abc"})"},
      {"PUT", "/v1/nickname", R"({"nickname":"abc"})"},
      {"POST", "/v1/tables/Score", R"({"val":1})"},
      {"GET", "/v1/tables/Score", ""},
      {"PUT", "/v1/tables/Score/2027-01-01T00:00:00.000Z", R"({"val":1})"},
      {"POST", "/v1/rankings/score", R"({"table":"Score","column":"val","value":1,"inDate":"x"})"},
      {"GET", "/v1/rankings", ""},
      {"GET", "/v1/rankings/" + uuid + "/me?gap=0", ""},
      {"GET", "/v1/rankings/" + uuid + "?limit=10", ""},
      {"GET", "/v1/replays/" + std::string(64, 'a'), ""},
  };
  for (const char* token : {"", "not-a-token", "0000000000000000000000000000000000000000000000000000000000000000"}) {
    HttpClient stranger(server_->Port());
    stranger.token = token;
    // Three tokens against eleven requests make 33 refusals in a row, which only works because
    // SetUp started the server without rate limits.
    for (const Case& c : cases) {
      EXPECT_EQ(stranger.Send(c.method, c.target, c.body).status, 401) << c.method << " " << c.target << " with \""
                                                                        << token << "\"";
    }
  }
  // The server's clock needs no session.
  HttpClient stranger(server_->Port());
  const HttpAnswer time = stranger.Send("GET", "/v1/time");
  EXPECT_EQ(time.status, 200);
  // 24 characters is the length of a time written like 2027-01-01T00:00:00.000Z: ten for the date,
  // one for the T, twelve for the time with its milliseconds and one for the Z.
  EXPECT_EQ(time.json["utcTime"].get<std::string>().size(), 24u) << time.body;
}

// Bob tries to change Ann's row, first directly and then through a score report, and afterwards
// changes his own. Both players' rows are read only at the end, so a write that landed in the
// wrong row would show there.
TEST_P(ServerRequestTest, APlayerReachesOnlyItsOwnRows) {
  HttpClient ann(server_->Port());
  HttpClient bob(server_->Port());
  SignUp(ann, "device-ann");
  SignUp(bob, "device-bob");
  // The rows carry plays and not val, because the server keeps val out of a Score row until a run
  // proves it.
  const std::string annRow = InsertScore(ann, {{"plays", 40}});
  const std::string bobRow = InsertScore(bob, {{"plays", 50}});
  // Another player's row answers 404, as if it did not exist, so the status does not confirm that
  // the key is in use.
  EXPECT_EQ(bob.Send("PUT", "/v1/tables/Score/" + annRow, nlohmann::json{{"plays", 1}}).status, 404);
  EXPECT_EQ(bob.Send("POST", "/v1/rankings/score",
                     nlohmann::json{{"table", "Score"}, {"column", "val"}, {"value", 1}, {"inDate", annRow}})
                .status,
            404);
  // The whole request answers 204 although only part of it is stored: plays goes from 50 to 3,
  // while val is held back, as the check on Bob's row below shows.
  EXPECT_EQ(bob.Send("PUT", "/v1/tables/Score/" + bobRow, nlohmann::json{{"val", 60}, {"plays", 3}}).status, 204);
  const HttpAnswer annRows = ann.Send("GET", "/v1/tables/Score");
  ASSERT_EQ(annRows.json["rows"].size(), 1u) << annRows.body;
  // Values come back wrapped in their type, N for a number and S for a text, and a number is
  // itself written as text. The 40 that went in is therefore compared with "40".
  EXPECT_EQ(annRows.json["rows"][0]["plays"]["N"], "40");
  EXPECT_EQ(annRows.json["rows"][0]["inDate"]["S"], annRow);
  const HttpAnswer bobRows = bob.Send("GET", "/v1/tables/Score");
  ASSERT_EQ(bobRows.json["rows"].size(), 1u) << bobRows.body;
  EXPECT_EQ(bobRows.json["rows"][0]["plays"]["N"], "3");
  EXPECT_FALSE(bobRows.json["rows"][0].contains("val")) << "a score with no verified best waits for its report";
  // Values of another shape than numbers and texts are no row.
  EXPECT_EQ(ann.Send("POST", "/v1/tables/Score", nlohmann::json{{"val", {1, 2}}}).status, 400);
  // inDate is the key the server gives a row, so a client may not bring one of its own.
  EXPECT_EQ(ann.Send("POST", "/v1/tables/Score", nlohmann::json{{"inDate", "x"}}).status, 400);
}

TEST_P(ServerRequestTest, NicknameRules) {
  HttpClient ann(server_->Port());
  HttpClient bob(server_->Port());
  SignUp(ann, "device-ann");
  SignUp(bob, "device-bob");
  struct Case {
    std::string nickname;
    int status;
  };
  const Case cases[] = {
      {"", 400},
      {std::string(21, 'a'), 400},
      {std::string(20, 'a'), 204},
      {" ann", 400},
      {"ann ", 400},
      {"an\\u0001n", 400},
      {"an\x7fn", 400},
      {"an\xe2\x80\x8bn", 400},  // a zero-width space
      {"an\xe2\x80\xaen", 400},  // right-to-left override
      {"an\xffn", 400},          // not UTF-8
      {"\xeb\x93\x9c\xeb\xa6\xb4", 204},
      {"ann", 204},
  };
  for (const Case& c : cases) {
    // Written by hand: a JSON library would not write the bytes that are no UTF-8.
    const std::string body = "{\"nickname\":\"" + c.nickname + "\"}";
    // The check is sent by Ann before anyone has a nickname, so a 409 for a taken name cannot get
    // in the way of the rules tested here.
    EXPECT_EQ(ann.Send("POST", "/v1/nickname/check", body).status, c.status) << "check " << c.nickname;
  }
  // The steps build on each other: Ann takes the name, may set it again as her own, and Bob is
  // refused both at the check and at the change itself. Once Ann has moved to "ann2", the same
  // request from Bob goes through.
  EXPECT_EQ(ann.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann"}}).status, 204);
  EXPECT_EQ(ann.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann"}}).status, 204) << "one's own name";
  EXPECT_EQ(bob.Send("POST", "/v1/nickname/check", nlohmann::json{{"nickname", "ann"}}).status, 409);
  EXPECT_EQ(bob.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann"}}).status, 409);
  EXPECT_EQ(bob.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", " bad"}}).status, 400);
  EXPECT_EQ(ann.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann2"}}).status, 204);
  EXPECT_EQ(bob.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann"}}).status, 204) << "a name let go";
  EXPECT_EQ(bob.Send("GET", "/v1/user").json["row"]["nickname"], "ann");
}

// Separates three kinds of refusal: 400 for a body or query that cannot be used, 404 for a path
// that leads nowhere, 405 for a known path with a method it does not take.
TEST_P(ServerRequestTest, MalformedRequestsAreRefusedAndTheServerGoesOn) {
  HttpClient player(server_->Port());
  SignUp(player, "device-1");
  struct Case {
    const char* method;
    const char* target;
    std::string body;
    int status;
  };
  // The body with the zero byte gives its length, 10, for nine characters of JSON and the zero;
  // without it std::string would stop before the zero and send a valid row. The value 99999999999
  // is beyond a 32-bit integer, whose largest is 2147483647, and "%%" is not Base64.
  const Case cases[] = {
      {"POST", "/v1/tables/Score", "{", 400},
      {"POST", "/v1/tables/Score", "[1]", 400},
      {"POST", "/v1/tables/Score", "null", 400},
      {"POST", "/v1/tables/Score", std::string("{\"val\":1}\0", 10), 400},
      {"POST", "/v1/signup", "{\"customId\":", 400},
      {"PUT", "/v1/nickname", "\"ann\"", 400},
      {"PUT", "/v1/nickname", R"({"nickname":5})", 400},
      {"POST", "/v1/rankings/score", R"({"table":"Score","column":"val","value":"9","inDate":"x"})", 400},
      {"POST", "/v1/rankings/score", R"({"table":"Score","column":"val","value":99999999999,"inDate":"x"})", 400},
      {"POST", "/v1/rankings/score", R"({"table":"Score","column":"val","value":9,"inDate":"x","replay":"%%"})",
       400},
      {"GET", "/v1/rankings/x/me?gap=two", "", 400},
      {"GET", "/v1/rankings/x?limit=1000", "", 400},
      {"GET", "/v1/tables/%zz", "", 404},
      {"GET", "/v1/nowhere", "", 404},
      {"GET", "/elsewhere", "", 404},
      {"DELETE", "/v1/user", "", 405},
      {"GET", "/v1/signup", "", 405},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(player.Send(c.method, c.target, c.body).status, c.status) << c.method << " " << c.target << " " << c.body;
  }
  // Asked with the same session after the whole batch: the server still runs, the token still
  // holds, and the refused inserts left no row behind.
  EXPECT_EQ(player.Send("GET", "/v1/user").status, 200);
  EXPECT_EQ(player.Send("GET", "/v1/tables/Score").json["rows"].size(), 0u) << "nothing half-written";
}

TEST_P(ServerRequestTest, LimitsOfBodyAndRateEachRefuseWithTheirStatusAndOneLogLine) {
  Start({"--max-body", "2048", "--rate-per-session", "5", "--rate-per-address", "0"});
  HttpClient player(server_->Port());
  SignUp(player, "device-1");
  // The JSON around the 4096 letters adds ten characters, so the body is 4106 bytes, about twice
  // the 2048 allowed.
  const std::string big = nlohmann::json{{"val", std::string(4096, 'x')}}.dump();
  EXPECT_EQ(player.Send("POST", "/v1/tables/Score", big).status, 413);
  EXPECT_EQ(LogLines("413 POST /v1/tables/Score"), 1);
  // Five requests a second per session, as a burst; the sixth of this burst is refused.
  int refused = 0;
  int answered = 0;
  // Twelve requests are more than the burst of five, but the allowance grows again while the loop
  // runs, so a slow machine gets more of them answered. That is why the checks below ask for at
  // least five answers and at least one refusal, not for exactly five and seven.
  for (int i = 0; i < 12; ++i) {
    const int status = player.Send("GET", "/v1/user").status;
    // A comparison adds 1 when it holds and 0 when it does not.
    refused += status == 429;
    answered += status == 200;
  }
  EXPECT_GE(refused, 1);
  EXPECT_GE(answered, 5);
  // Compared with the number just counted, as how many are refused depends on the speed of the
  // run.
  EXPECT_EQ(LogLines("429 GET /v1/user"), refused);
  // This request may itself meet the limit. The default then stands in for the rows an error
  // answer does not have, and the size is 0 either way.
  EXPECT_EQ(player.Send("GET", "/v1/tables/Score").json.value("rows", nlohmann::json::array()).size(), 0u);

  // Now the limits are the other way round: only the address is limited. /v1/time needs no
  // session, so a refusal here can only belong to the address.
  Start({"--rate-per-address", "3", "--rate-per-session", "0"});
  HttpClient stranger(server_->Port());
  int refusedHere = 0;
  for (int i = 0; i < 10; ++i) refusedHere += stranger.Send("GET", "/v1/time").status == 429;
  EXPECT_GE(refusedHere, 1);
  // No earlier request of this test asked for /v1/time, so the count is right whether the new
  // server continues the log or begins it anew.
  EXPECT_EQ(LogLines("429 GET /v1/time"), refusedHere);
}

TEST_P(ServerRequestTest, TheLogHoldsNoTokenPasswordOrDeviceId) {
  HttpClient player(server_->Port());
  // An unusual text, so that a match in the log cannot be a coincidence.
  const std::string device = "device-5d1c0c2e-secret";
  SignUp(player, device);
  EXPECT_EQ(player.Send("POST", "/v1/login", nlohmann::json{{"customId", device}, {"password", "wrong-pass"}}).status,
            401);
  const std::string token = player.token;
  // One character too many makes the token invalid while it still contains the real one. If the
  // server logged refused tokens, the search below would find it.
  player.token = token + "x";
  EXPECT_EQ(player.Send("GET", "/v1/user").status, 401);
  player.token = token;
  EXPECT_EQ(player.Send("POST", "/v1/tables/Score", std::string("{\"val\":")).status, 400);
  const std::string log = FileText(LogFile());
  // Proves first that the refused login did reach the log. Without this, the searches below would
  // also pass on an empty log.
  EXPECT_NE(log.find("401 POST /v1/login"), std::string::npos) << log;
  // The first 16 characters are searched for as well, so a token that was only shortened before
  // logging is caught too.
  for (const std::string& secret : {device, std::string("wrong-pass"), token, token.substr(0, 16)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;
  }
}

TEST_P(ServerRequestTest, ABestWithoutAVerifiedRunIsNeverRanked) {
  HttpClient player(server_->Port());
  SignUp(player, "device-1");
  // The game makes its row with the best before it reports it, or writes the best into the
  // row it has; the row takes the best only once the report's run replays.
  const std::string row = InsertScore(player, {{"val", 1200}, {"plays", 1}});
  EXPECT_EQ(player.Send("PUT", "/v1/tables/Score/" + row, nlohmann::json{{"val", 1200}}).status, 204);
  // Gives the whole answer when a score is there, so a failed comparison prints the row. It
  // expects at least one row, which the insert above has made.
  const auto rowHolds = [&] {
    const HttpAnswer rows = player.Send("GET", "/v1/tables/Score");
    return rows.json["rows"][0].contains("val") ? rows.body : std::string("no score");
  };
  EXPECT_EQ(rowHolds(), "no score");
  // A table no ranking is fed from takes its values as they come.
  EXPECT_EQ(player.Send("POST", "/v1/tables/Stats", nlohmann::json{{"val", 1200}}).status, 200);
  EXPECT_EQ(player.Send("GET", "/v1/tables/Stats").json["rows"][0]["val"]["N"], "1200");
  const nlohmann::json report = {{"table", "Score"}, {"column", "val"}, {"value", 1200}, {"inDate", row}};
  // 422 is for a report that is well formed but has no run to prove its value; the malformed
  // reports in the test above get 400.
  EXPECT_EQ(player.Send("POST", "/v1/rankings/score", report).status, 422);
  nlohmann::json withRun = report;
  // Valid Base64, so it passes the decoding that "%%" fails with 400, and is refused only because
  // the bytes are no replay.
  withRun["replay"] = "bm90IGEgcnVu";  // "not a run"
  EXPECT_EQ(player.Send("POST", "/v1/rankings/score", withRun).status, 422);
  const std::string uuid = player.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  // Neither view of the ranking knows the player: their own place answers 404 and the list counts
  // nobody.
  EXPECT_EQ(player.Send("GET", "/v1/rankings/" + uuid + "/me").status, 404);
  EXPECT_EQ(player.Send("GET", "/v1/rankings/" + uuid + "?limit=10").json["totalCount"], 0);
  EXPECT_EQ(rowHolds(), "no score") << "no half-written report";
}

// A stage past the first starts from the score the stages before it carried in. The run
// the game keeps as its best carries those stages, and the server ranks it. A player who
// raised the carried score in the game's store plays a stage that replays as it claims
// from that start: it is refused, alone or put after the stages before it, before anything
// is replayed; so is an honest stage without the stages that carried its score.
TEST_P(ServerRequestTest, ACarriedScoreIsRankedOnlyWithTheStagesThatCarriedItFromTheRunsStart) {
  // Plays the real game without a window and loads the best replay it kept. The first argument
  // names the data folder, so a second call with the same name goes on from the store the first
  // one left; "cheat" relies on that. After a failed load it returns an empty Replay, as a lambda
  // with a result cannot use ASSERT, and the checks after each call stop the test.
  const auto play = [&](const char* game, const char* frames, const char* seed) {
    const std::filesystem::path data = folder_.Path() / game;
    const ProgramRun played = RunProgram(Args{"--headless", "--autoplay", "--offline", "--frames", frames, "--seed",
                                              seed, "--data-dir", data.string()});
    EXPECT_EQ(played.status, 0) << played.output;
    ReplayError error;
    const std::optional<Replay> best = Replay::Load((data / "replays" / "best.ddreplay").string(), &error);
    EXPECT_TRUE(best.has_value()) << error.message;
    return best.value_or(Replay{});
  };
  // Two stages cleared, the best the second, carrying the first.
  const Replay honest = play("honest", "6000", "3");
  // The test needs a run of this shape: one earlier stage and a carried score above zero. With
  // other frames or another seed, the refusals below might prove nothing.
  ASSERT_EQ(honest.earlier.size(), 1u);
  ASSERT_GT(honest.start.score, 0);
  Replay honestAlone = honest;
  honestAlone.earlier.clear();
  // One stage cleared; the store's carried score raised; the next stage played from it.
  const Replay firstStage = play("cheat", "3000", "3");
  ASSERT_TRUE(firstStage.outcome.cleared);
  // No wins at the start means this stage opens its run, so nothing was carried into it.
  ASSERT_EQ(firstStage.start.wins, 0);
  // Done between two plays, when the game's process has ended and the store lies still. Both
  // scores in the JSON rise by the same 1000.
  ExecOnStoreFile(folder_.Path() / "cheat" / "store.db",
                  "UPDATE kv SET value = json_set(value, '$.SavedScore', json_extract(value, '$.SavedScore') + 1000, "
                  "'$.BestScore', json_extract(value, '$.BestScore') + 1000) WHERE key = 'data'");
  const Replay forged = play("cheat", "3000", "4");
  // Shows that the game took the raised score as its start: after a stage that ended with 500,
  // say, the next would begin at 1500.
  ASSERT_EQ(forged.start.score, firstStage.outcome.score + 1000);
  ASSERT_TRUE(forged.earlier.empty()) << "the game keeps a stage that does not follow the run's alone";
  ASSERT_EQ(ReplayVerifier::Verify(forged, RegisterGameScenes).verdict, VerifyReport::Verdict::Verified)
      << "the stage alone replays as it claims";
  // Here the earlier stage is put back, but it ends 1000 below the score at which the forged stage
  // starts, so the two do not join.
  Replay forgedAfterItsStages = forged;
  forgedAfterItsStages.earlier = {firstStage};

  HttpClient player(server_->Port());
  SignUp(player, "device-1");
  const std::string row = InsertScore(player, {{"val", 0}});
  // Reports the score the replay itself ends with. Value and run agree in each case, so a refusal
  // cannot come from a wrong claim.
  const auto report = [&](const Replay& replay) {
    const nlohmann::json body = {{"table", "Score"},
                                 {"column", "val"},
                                 {"value", replay.outcome.score},
                                 {"inDate", row},
                                 {"replay", platform::HttpBackend::Base64(replay.Encode())}};
    return player.Send("POST", "/v1/rankings/score", body).status;
  };
  EXPECT_EQ(report(forged), 422) << "a raised carried score";
  EXPECT_EQ(report(forgedAfterItsStages), 422) << "a raised carried score, after the stage before it";
  EXPECT_EQ(report(honestAlone), 422) << "a carried score the stage alone cannot prove";
  // One line for each of the three refusals, which shows that they share this reason and did not
  // fail on something else. The ranking is read next, before the honest report could put the
  // player into it.
  EXPECT_EQ(LogLines("no run from its fresh start"), 3);
  const std::string uuid = player.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  EXPECT_EQ(player.Send("GET", "/v1/rankings/" + uuid + "/me").status, 404);

  ASSERT_EQ(report(honest), 204);
  const HttpAnswer mine = player.Send("GET", "/v1/rankings/" + uuid + "/me");
  ASSERT_EQ(mine.status, 200) << mine.body;
  EXPECT_EQ(mine.json["rows"][0]["score"]["N"], std::to_string(honest.outcome.score));
  // The ranking row holds the key of the stored replay, and the server gives back the very bytes
  // that were sent, earlier stage included.
  EXPECT_EQ(player.Send("GET", "/v1/replays/" + mine.json["rows"][0]["replay"]["S"].get<std::string>()).body,
            honest.Encode());
}

TEST_P(ServerRequestTest, ARestartLosesNothing) {
  HttpClient ann(server_->Port());
  SignUp(ann, "device-ann");
  ASSERT_EQ(ann.Send("PUT", "/v1/nickname", nlohmann::json{{"nickname", "ann"}}).status, 204);
  const std::string row = InsertScore(ann, {{"plays", 70}, {"note", "first"}});
  ASSERT_EQ(ann.Send("PUT", "/v1/tables/Score/" + row, nlohmann::json{{"plays", 71}, {"note", "kept"}}).status, 204);
  const std::string uuid = ann.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  // Stopped by hand, although Start would also replace the server, so that the exit status after
  // SIGTERM can be checked.
  EXPECT_EQ(server_->Stop(SIGTERM), 0);
  Start({"--rate-per-address", "0", "--rate-per-session", "0"});
  // A new client for the new process, carrying only the old token. No login may come before the
  // session check, since a login would end this session and hide a lost one.
  HttpClient again(server_->Port());
  again.token = ann.token;
  const HttpAnswer user = again.Send("GET", "/v1/user");
  ASSERT_EQ(user.status, 200) << "the session outlives the restart";
  EXPECT_EQ(user.json["row"]["nickname"], "ann");
  const nlohmann::json rows = again.Send("GET", "/v1/tables/Score").json["rows"];
  ASSERT_EQ(rows.size(), 1u);
  // 71 and "kept" come from the update, not from the insert, so the last write survived too.
  EXPECT_EQ(rows[0]["plays"]["N"], "71");
  EXPECT_EQ(rows[0]["note"]["S"], "kept");
  // A client that remembers the ranking's uuid can go on using it.
  EXPECT_EQ(again.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"], uuid);
  EXPECT_EQ(again.Send("POST", "/v1/login", nlohmann::json{{"customId", "device-ann"}, {"password", "device-ann"}})
                .status,
            200);
}

}  // namespace
}  // namespace deepdrill::test
