// The game's client of a ranking server against the real deepdrill-server: the same
// requests answer the same status codes and JSON shapes as the embedded backend, so the
// game reads either the same way; a server that cannot be reached answers 503 at once.

#include "platform/services/HttpBackend.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/PasswordHash.h"
#include "server/ServerProcess.h"

namespace deepdrill::test {
namespace {

using platform::BackendClient;
using platform::BackendResult;

BackendResult SignIn(BackendClient& client, bool signUp, const std::string& id, const std::string& password) {
  BackendResult answer;
  bool answered = false;
  auto done = [&](BackendResult result) {
    answer = std::move(result);
    answered = true;
  };
  if (signUp) {
    client.CustomSignUp(id, password, id, done);
  } else {
    client.CustomLogin(id, password, id, done);
  }
  if (auto* remote = dynamic_cast<platform::HttpBackend*>(&client)) remote->WaitIdle();
  if (auto* embedded = dynamic_cast<platform::EmbeddedBackend*>(&client)) embedded->WaitIdle();
  EXPECT_TRUE(answered);
  return answer;
}

// The names at the top of a JSON object and, for one holding "rows" or "row", of its first
// row: the shape the game reads.
std::set<std::string> Shape(const nlohmann::json& json) {
  std::set<std::string> names;
  if (!json.is_object()) return names;
  for (const auto& [name, value] : json.items()) {
    names.insert(name);
    const nlohmann::json* row = nullptr;
    if (name == "rows" && value.is_array() && !value.empty()) row = &value[0];
    if (name == "row") row = &value;
    if (row != nullptr && row->is_object()) {
      for (const auto& [inner, innerValue] : row->items()) names.insert(name + "." + inner);
    }
  }
  return names;
}

class HttpBackendTest : public ::testing::Test {
 protected:
  HttpBackendTest() : folder_("deepdrill-httpbackend-") { std::filesystem::create_directories(folder_.Path()); }

  TempFolder folder_;
};

TEST_F(HttpBackendTest, AnswersTheGamesRequestsAsTheEmbeddedBackendDoes) {
  ServerProcess server(folder_.Path() / "data", folder_.Path() / "server.log",
                       {"--rate-per-address", "0", "--rate-per-session", "0"});
  ASSERT_NE(server.Port(), 0) << FileText(folder_.Path() / "server.log");
  platform::HttpBackend::Options remoteOptions;
  remoteOptions.url = "http://127.0.0.1:" + std::to_string(server.Port());
  platform::HttpBackend remote(remoteOptions);
  platform::EmbeddedBackend::Options embeddedOptions;
  embeddedOptions.file = folder_.Path() / "embedded" / platform::EmbeddedBackend::kFileName;
  embeddedOptions.passwordCost = platform::PasswordHash::Minimum();
  platform::EmbeddedBackend embedded(embeddedOptions);

  // Every request of the game, in the order a first start makes them and then some; each
  // answer as status code and shape.
  const auto session = [](BackendClient& client) {
    std::vector<std::pair<std::string, BackendResult>> answers;
    const auto note = [&](const std::string& what, BackendResult result) { answers.emplace_back(what, result); };
    client.Initialize(nullptr);
    note("sign-up", SignIn(client, true, "device-1", "device-1"));
    note("sign-up again", SignIn(client, true, "device-1", "device-1"));
    note("login, wrong password", SignIn(client, false, "device-1", "wrong"));
    note("user before a session", client.GetUserInfo());
    const BackendResult login = SignIn(client, false, "device-1", "device-1");
    note("login", login);
    note("save the token", client.SaveToken(login));
    note("save no token", client.SaveToken(BackendResult(200, "no token")));
    note("user", client.GetUserInfo());
    note("check a bad nickname", client.CheckNicknameDuplication(" x"));
    note("check a nickname", client.CheckNicknameDuplication("player7"));
    note("create the nickname", client.CreateNickname("player7"));
    note("user with a nickname", client.GetUserInfo());
    // The row's other columns: its ranked one waits on the server for a verified best.
    const BackendResult inserted = client.Insert("Score", {{"plays", 5}});
    note("insert", inserted);
    note("insert a bad row", client.Insert("Score", {{"val", {1}}}));
    note("update", client.Update("Score", inserted.GetInDate(), {{"plays", 6}}));
    note("update no row", client.Update("Score", "2000-01-01T00:00:00.000Z", {{"val", 6}}));
    note("my rows", client.GetMyData("Score"));
    const BackendResult tables = client.GetRankTableList();
    note("rankings", tables);
    const std::string uuid = tables.GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
    note("my rank before a score", client.GetMyRank(uuid, 0));
    note("the ranking", client.GetRankList(uuid, 10, 0));
    note("the ranking, bad limit", client.GetRankList(uuid, 0, 0));
    note("an unknown ranking", client.GetRankList("nosuchranking", 10, 0));
    note("server time", client.GetServerTime());
    return answers;
  };
  const auto fromServer = session(remote);
  const auto fromDevice = session(embedded);
  ASSERT_EQ(fromServer.size(), fromDevice.size());
  for (std::size_t i = 0; i < fromServer.size(); ++i) {
    const auto& [what, answer] = fromServer[i];
    const BackendResult& device = fromDevice[i].second;
    EXPECT_EQ(answer.StatusCode(), device.StatusCode()) << what << ": " << answer.ToString() << " / " << device.ToString();
    // The server also names each entry's run, and when a session ends: beside what the
    // game reads, never in its place.
    std::set<std::string> shape = Shape(answer.GetReturnValuetoJSON());
    shape.erase("expiresAt");
    EXPECT_EQ(shape, Shape(device.GetReturnValuetoJSON())) << what;
    EXPECT_EQ(answer.SessionToken().empty(), device.SessionToken().empty()) << what;
    if (!answer.SessionToken().empty()) {
      EXPECT_EQ(answer.ToString().find(answer.SessionToken()), std::string::npos) << what << ": the token in the text";
    }
  }
  // The one request that differs on purpose: a best the server cannot replay is refused.
  const std::string row = remote.GetMyData("Score").GetReturnValuetoJSON()["rows"][0]["inDate"]["S"].get<std::string>();
  EXPECT_EQ(remote.UpdateRankingScore("Score", "val", 6, row).StatusCode(), 422);
}

TEST_F(HttpBackendTest, AServerThatCannotBeReachedAnswers503) {
  // A port that was just free: nothing listens there.
  unsigned short port = 0;
  {
    ServerProcess gone(folder_.Path() / "data", folder_.Path() / "server.log");
    port = gone.Port();
  }
  platform::HttpBackend::Options options;
  options.url = "http://127.0.0.1:" + std::to_string(port);
  platform::HttpBackend remote(options);
  bool initialised = false;
  remote.Initialize([&] { initialised = true; });
  remote.WaitIdle();
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(remote.IsInitialized()) << "the client starts without its server";
  EXPECT_EQ(SignIn(remote, true, "device-1", "device-1").StatusCode(), 503);
  EXPECT_EQ(remote.GetServerTime().StatusCode(), 503);
  EXPECT_EQ(remote.GetUserInfo().StatusCode(), 401) << "no session to send";
}

TEST(HttpBackendUrlTest, OnlyHttpAddressesWithAHostAreServers) {
  for (const char* url : {"http://127.0.0.1:8080", "https://ranking.example.org", "http://[::1]:80/"}) {
    EXPECT_TRUE(platform::HttpBackend::IsServerUrl(url)) << url;
  }
  for (const char* url : {"", "127.0.0.1:8080", "ftp://host", "http://", "http:///path", "file:///tmp/x"}) {
    EXPECT_FALSE(platform::HttpBackend::IsServerUrl(url)) << url;
  }
}

// Games, each in its own data folder, against one server: each signs up, logs in, gets a
// nickname of its own and reports its best with the run that set it, and both are ranked;
// a game whose server is down still runs its frames, stays logged out and exits as usual.
TEST_F(HttpBackendTest, TwoGamesSignInToOneServerAndAGameWithoutItsServerRunsOn) {
  const std::filesystem::path data = folder_.Path() / "data";
  // The built-in player plays: a run's end reports its best.
  const auto play = [&](const char* game, const std::string& url, int seed) {
    return RunProgram(Words("--headless --autoplay --frames 3000") +
                      Args{"--seed", std::to_string(seed), "--data-dir", (folder_.Path() / game).string(), "--server",
                           url});
  };
  // The account the game's store says it made ("backend_id"), empty when none.
  const auto storedAccount = [&](const char* game) {
    const ProgramRun dump = RunProgram({"--dump-store", "--data-dir", (folder_.Path() / game).string()});
    const nlohmann::json store = nlohmann::json::parse(dump.output, nullptr, false);
    return store.is_object() && store.contains("backend_id") ? store["backend_id"].dump() : std::string();
  };
  const auto accounts = [&] {
    sqlite3* db = nullptr;
    sqlite3_open((data / "ranking.db").c_str(), &db);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(nickname) FROM accounts", -1, &count, nullptr);
    std::string counts;
    if (sqlite3_step(count) == SQLITE_ROW) {
      counts = std::to_string(sqlite3_column_int(count, 0)) + " accounts, " +
               std::to_string(sqlite3_column_int(count, 1)) + " nicknames";
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
    return counts;
  };
  std::string url;
  {
    ServerProcess server(data, folder_.Path() / "server.log", {"--rate-per-address", "0"});
    ASSERT_NE(server.Port(), 0);
    url = "http://127.0.0.1:" + std::to_string(server.Port());
    int seed = 3;
    for (const char* game : {"game-1", "game-2"}) {
      const ProgramRun run = play(game, url, seed++);
      EXPECT_EQ(run.status, 0) << run.output;
      EXPECT_NE(storedAccount(game), "") << game;
    }
    EXPECT_NE(storedAccount("game-1"), storedAccount("game-2"));
    // A second start of the first game logs in to the account it made: no third account.
    EXPECT_EQ(play("game-1", url, 5).status, 0);
    // A third game that plays the first one's run to the bit sends the same run: the
    // server has it already, for another player, and ranks it once.
    EXPECT_EQ(play("game-4", url, 3).status, 0);
  }
  EXPECT_EQ(accounts(), "3 accounts, 3 nicknames");
  // Each best reached the server with the run that set it; the server replayed the runs
  // and ranks the two players, each once, and not the third's copy.
  const std::string log = FileText(folder_.Path() / "server.log");
  EXPECT_NE(log.find("409 POST /v1/rankings/score"), std::string::npos) << log;
  EXPECT_EQ(log.find("422 "), std::string::npos) << log;
  EXPECT_EQ(log.find("500 "), std::string::npos) << log;
  const ProgramRun top = RunProcess(DEEPDRILL_SERVER_PROGRAM, {"--data-dir", data.string(), "--top", "10"});
  std::vector<nlohmann::json> ranked;
  for (std::size_t start = 0, end; (end = top.output.find('\n', start)) != std::string::npos; start = end + 1) {
    ranked.push_back(nlohmann::json::parse(top.output.substr(start, end - start), nullptr, false));
  }
  ASSERT_EQ(ranked.size(), 2u) << top.output;
  EXPECT_EQ(ranked[0]["rank"], 1);
  EXPECT_EQ(ranked[1]["rank"], 2);
  EXPECT_GE(ranked[0]["score"], ranked[1]["score"]);
  EXPECT_GT(ranked[1]["score"], 0);
  const ProgramRun alone = play("game-3", url, 6);
  EXPECT_EQ(alone.status, 0) << alone.output;
  EXPECT_EQ(storedAccount("game-3"), "");
}

}  // namespace
}  // namespace deepdrill::test
