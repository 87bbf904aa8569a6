// The real deepdrill-server's rankings: players see each other's ranks, the ranks come back
// whole from the file at every start, a killed server leaves no half-written row, TLS, and
// the operator's --top listing.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "platform/SeededRandom.h"
#include "platform/services/PasswordHash.h"
#include "platform/services/HttpBackend.h"
#include "replay/Replay.h"
#include "server/NamedScoreRun.h"
#include "server/RankingStore.h"
#include "server/ServerProcess.h"

namespace deepdrill::test {
namespace {

// Gives each test a folder of its own and at most one server on it. Members are destroyed in
// reverse order, so server_ stops its process before folder_ goes; keep folder_ declared first.
class ServerRankingTest : public ::testing::Test {
 protected:
  // The folder must exist before Start, because the server's log is opened in it and opening
  // creates the file but not its folder.
  ServerRankingTest() : folder_("deepdrill-server-") { std::filesystem::create_directories(folder_.Path()); }

  std::filesystem::path DataDir() const { return folder_.Path() / "data"; }
  std::filesystem::path LogFile() const { return folder_.Path() / "server.log"; }
  void Start(const std::vector<std::string>& extra = {"--rate-per-address", "0", "--rate-per-session", "0"}) {
    // The old server has to be stopped before the new one opens the same data; assigning alone
    // would start the new process first and stop the old one after. The port is chosen afresh at
    // each start, so clients are made after Start.
    server_.reset();
    server_ = std::make_unique<ServerProcess>(DataDir(), LogFile(), extra);
    ASSERT_NE(server_->Port(), 0) << FileText(LogFile());
  }

  struct Player {
    std::string token;
    std::string digest;  // of the run of its best
  };
  // Players with their verified bests, written by the store itself into the server's file:
  // the ranks a server started on it must answer.
  std::map<std::string, Player> Seed(const std::vector<std::pair<std::string, int>>& bests) {
    server::RankingStore::Options options;
    options.file = DataDir() / "ranking.db";
    options.passwordCost = platform::PasswordHash::Minimum();
    // The runs made below are plain text such as "run 900 by bob", so this verifier stands in for
    // replaying a real game.
    options.verifier = ScoreNamedInTheRun;
    server::RankingStore store(options);
    std::map<std::string, Player> players;
    // The bests are reported in the order given, which decides ties: of two equal scores the
    // earlier one ranks higher. That is why they come as a vector and not as a map.
    for (const auto& [nickname, score] : bests) {
      const std::string device = "device-" + nickname;
      Player& player = players[nickname];
      platform::BackendResult signedIn = store.SignUp(device, device, device);
      // A nickname seeded by an earlier call already has its account, and signing up again answers
      // 409; logging in lets a second Seed raise that player's best, as it does for bob.
      if (signedIn.StatusCode() == 409) signedIn = store.Login(device, device);
      player.token = signedIn.SessionToken();
      const std::int64_t account = store.SessionAccount(player.token).value_or(0);
      EXPECT_EQ(store.CreateNickname(account, nickname).StatusCode(), 204);
      // The report names the row it updates by its inDate, so the row has to be inserted first.
      const std::string inDate = store.Insert(account, "Score", {{"val", score}}).GetInDate();
      const std::string run = "run " + std::to_string(score) + " by " + nickname;
      EXPECT_EQ(store.ReportScore(account, "Score", "val", score, inDate, run).StatusCode(), 204) << nickname;
      player.digest = server::RankingStore::ReplayDigest(run);
    }
    return players;
  }
  static std::string Uuid(HttpClient& client) {
    // Takes the first ranking listed; the other ranking requests name theirs by this uuid.
    return client.Send("GET", "/v1/rankings").json["rows"][0]["uuid"]["S"].get<std::string>();
  }

  TempFolder folder_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(ServerRankingTest, TwoPlayersSeeEachOthersRanksAndTheRunsBehindThem) {
  // bob reached 900 before cid did: he ranks above her.
  std::map<std::string, Player> players = Seed({{"ann", 300}, {"bob", 900}, {"cid", 900}, {"dan", 100}});
  Start();
  HttpClient ann(server_->Port());
  HttpClient cid(server_->Port());
  ann.token = players["ann"].token;
  cid.token = players["cid"].token;
  const std::string uuid = Uuid(ann);
  // gap is the number of neighbours on each side: ann is third, so gap=1 gives ranks 2 to 4, and
  // gap=0 below gives the player's own entry alone.
  const HttpAnswer annAround = ann.Send("GET", "/v1/rankings/" + uuid + "/me?gap=1");
  ASSERT_EQ(annAround.status, 200) << annAround.body;
  EXPECT_EQ(RankEntries(annAround), (std::vector<std::string>{"2 cid 900", "3 ann 300", "4 dan 100"}));
  // The count is of the whole ranking, not of the three rows returned.
  EXPECT_EQ(annAround.json["totalCount"], 4);
  const HttpAnswer cidOnly = cid.Send("GET", "/v1/rankings/" + uuid + "/me?gap=0");
  EXPECT_EQ(RankEntries(cidOnly), (std::vector<std::string>{"2 cid 900"}));
  // offset=1 skips bob at rank 1, and the entries keep their ranks in the whole ranking, 2 and 3,
  // instead of counting from 1.
  EXPECT_EQ(RankEntries(cid.Send("GET", "/v1/rankings/" + uuid + "?limit=2&offset=1")),
            (std::vector<std::string>{"2 cid 900", "3 ann 300"}));
  const HttpAnswer top = cid.Send("GET", "/v1/rankings/" + uuid + "?limit=1");
  EXPECT_EQ(RankEntries(top), (std::vector<std::string>{"1 bob 900"}));
  // Anyone signed in can fetch the run behind a ranked score, by the digest its entry names.
  const std::string digest = top.json["rows"][0]["replay"]["S"].get<std::string>();
  EXPECT_EQ(digest, players["bob"].digest);
  const HttpAnswer run = ann.Send("GET", "/v1/replays/" + digest);
  EXPECT_EQ(run.status, 200);
  EXPECT_EQ(run.body, "run 900 by bob");
  EXPECT_EQ(ann.Send("GET", "/v1/replays/" + std::string(64, '0')).status, 404);
  EXPECT_EQ(ann.Send("GET", "/v1/rankings/nosuchranking/me").status, 404);

  // A lower report changes no rank; the best stays with its run.
  const HttpAnswer rows = ann.Send("GET", "/v1/tables/Score");
  const std::string inDate = rows.json["rows"][0]["inDate"]["S"].get<std::string>();
  // 200 is below ann's 300. The report is still answered 204, without a replay, and the request
  // after it shows her at 300 and rank 3.
  EXPECT_EQ(ann.Send("POST", "/v1/rankings/score",
                     nlohmann::json{{"table", "Score"}, {"column", "val"}, {"value", 200}, {"inDate", inDate}})
                .status,
            204);
  EXPECT_EQ(RankEntries(ann.Send("GET", "/v1/rankings/" + uuid + "/me")), (std::vector<std::string>{"3 ann 300"}));

  // The operator's listing, while the server runs on the same file.
  const ProgramRun listing = RunProcess(DEEPDRILL_SERVER_PROGRAM, {"--data-dir", DataDir().string(), "--top", "3"});
  EXPECT_EQ(listing.status, 0) << listing.output;
  // The output is compared as exact text, so the order of the keys, the line ends and the lack of
  // any other output are part of what is checked. Equal scores get ranks 1 and 2, not a shared
  // one.
  EXPECT_EQ(listing.output,
            "{\"nickname\":\"bob\",\"rank\":1,\"score\":900}\n"
            "{\"nickname\":\"cid\",\"rank\":2,\"score\":900}\n"
            "{\"nickname\":\"ann\",\"rank\":3,\"score\":300}\n");
}

// Looks at the ranking through two server lives with a change to the file in between, so ranks
// kept only in the first server's memory could not give the second answer.
TEST_F(ServerRankingTest, EveryStartRebuildsTheRanksFromTheFile) {
  std::map<std::string, Player> first = Seed({{"ann", 500}, {"bob", 400}});
  Start();
  HttpClient ann(server_->Port());
  ann.token = first["ann"].token;
  EXPECT_EQ(RankEntries(ann.Send("GET", "/v1/rankings/" + Uuid(ann) + "?limit=10")),
            (std::vector<std::string>{"1 ann 500", "2 bob 400"}));
  // Stop gives -1 for a process ended by the signal itself, so 0 shows that the server handled
  // SIGTERM and exited by its own path.
  ASSERT_EQ(server_->Stop(SIGTERM), 0);
  // More bests reach the file while the server is down; the next start ranks them all.
  std::map<std::string, Player> players = Seed({{"bob", 600}, {"cid", 450}});
  Start();
  HttpClient client(server_->Port());
  client.token = players["cid"].token;
  EXPECT_EQ(RankEntries(client.Send("GET", "/v1/rankings/" + Uuid(client) + "?limit=10")),
            (std::vector<std::string>{"1 bob 600", "2 ann 500", "3 cid 450"}));
}

// Four writers insert and update rows until enough answers have come back, then the server is
// killed under them. The file is examined first as the kill left it, then through a restarted
// server, against what each writer was told had been stored.
TEST_F(ServerRankingTest, AServerKilledAmidWritesLeavesNoHalfRowAndLosesNothingItAnswered) {
  Start();
  constexpr int kWriters = 4;
  // The fixed seed gives the same kill count in each run; which requests are under way at that
  // moment still depends on the threads.
  auto random = platform::SeededRandom::FromSeed64(18);
  const int killAfter = random.Range(40, 120);
  // Guards acknowledged and answered while the writers run. Each writer sets only its own element
  // of tokens, and the test reads tokens and answered after the joins, when no lock is needed.
  std::mutex mutex;
  std::condition_variable enough;
  int acknowledged = 0;
  std::atomic<bool> stop{false};
  // Per writer: its token, and per row the last value the server acknowledged.
  std::vector<std::string> tokens(kWriters);
  std::vector<std::map<std::string, int>> answered(kWriters);
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      HttpClient client(server_->Port());
      const std::string device = "device-" + std::to_string(w);
      const HttpAnswer signedUp = client.Send(
          "POST", "/v1/signup", nlohmann::json{{"customId", device}, {"password", device}, {"extra", device}});
      if (signedUp.status != 201) return;
      client.token = signedUp.json["token"].get<std::string>();
      tokens[w] = client.token;
      std::string row;
      for (int value = 1; !stop; ++value) {
        HttpAnswer answer;
        // Every third value starts a new row and the next two update it: the first row takes 1, 2
        // and 3, the second 4, 5 and 6. So the kill can fall on an insert or on an update.
        if (value % 3 == 1) {
          // A table no ranking is fed from: its rows take every value as it comes.
          answer = client.Send("POST", "/v1/tables/Stats",
                               nlohmann::json{{"val", value}, {"pad", std::string(300, 'a' + w)}});
          if (answer.status == 200) row = answer.json["inDate"].get<std::string>();
        } else {
          answer = client.Send("PUT", "/v1/tables/Stats/" + row, nlohmann::json{{"val", value}});
        }
        // Send gives status 0 once both its tries have failed, which is how a writer learns of the
        // kill and ends.
        if (answer.status != 200 && answer.status != 204) return;  // the server is gone
        std::lock_guard lock(mutex);
        // Recorded only after a good answer, so a value that was sent but not answered is never
        // expected as such later.
        answered[w][row] = value;
        if (++acknowledged == killAfter) enough.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(mutex);
    // Writers go on counting before this thread wakes, so the test is "at least"; the notification
    // itself is sent once, at the exact count.
    enough.wait(lock, [&] { return acknowledged >= killAfter; });
  }
  // The kill comes before stop is set, so that the writers are still sending when it lands; the
  // other way round they could have finished their requests first.
  server_->Stop(SIGKILL);
  stop = true;
  for (std::thread& writer : writers) writer.join();

  // The file is whole, and every row in it is a whole row.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((DataDir() / "ranking.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  // SQLite answers with a single row "ok" when it finds no damage, so the first row is enough.
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT data FROM table_rows", -1, &rows, nullptr);
  int rowCount = 0;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    ++rowCount;
    const nlohmann::json data = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                                                      nullptr, false);
    // Text that is not JSON parses to a discarded value, and is_object stops the check there. The
    // updates send only val, so a 300-character pad in an updated row also shows that an update
    // keeps the other columns.
    EXPECT_TRUE(data.is_object() && data["val"].is_number_integer() && data["pad"].get<std::string>().size() == 300)
        << data.dump();
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  // With no rows the loop above would pass without having checked anything.
  EXPECT_GE(rowCount, 1);

  // What the server answered for is there after the restart, at that value or the one
  // written after it (which may have committed just before the kill without an answer).
  Start();
  for (int w = 0; w < kWriters; ++w) {
    HttpClient client(server_->Port());
    client.token = tokens[w];
    const HttpAnswer mine = client.Send("GET", "/v1/tables/Stats");
    ASSERT_EQ(mine.status, 200) << "writer " << w;
    std::map<std::string, int> stored;
    for (const auto& row : mine.json["rows"]) {
      stored[row["inDate"]["S"].get<std::string>()] = std::stoi(row["val"]["N"].get<std::string>());
    }
    // If 5 was the last answer for a row, it may hold 5, or 6 when that update was committed
    // unanswered. After 6 the writer moves on to a new row with 7, so the old one stays at 6. An
    // insert that was never answered is not in answered and is not looked for.
    for (const auto& [inDate, value] : answered[w]) {
      ASSERT_TRUE(stored.count(inDate)) << "writer " << w << " lost row " << inDate;
      EXPECT_TRUE(stored[inDate] == value || stored[inDate] == value + 1)
          << "writer " << w << " row " << inDate << " holds " << stored[inDate] << ", answered " << value;
    }
  }
}

// A run the game played (headless, by its built-in player) and kept as its best: the server
// replays it before it ranks it, refuses it changed, refuses it for a second player, and
// gives it back to anyone who asks.
TEST_F(ServerRankingTest, ABestIsRankedOnlyWithTheRunThatSetItReplayedByTheServer) {
  const std::filesystem::path game = folder_.Path() / "game";
  const ProgramRun played =
      RunProgram(Words("--headless --autoplay --frames 3000 --seed 3 --offline") + Args{"--data-dir", game.string()});
  ASSERT_EQ(played.status, 0) << played.output;
  const std::string run = FileText(game / "replays" / "best.ddreplay");
  ReplayError error;
  const std::optional<Replay> decoded = Replay::Decode(run, &error);
  ASSERT_TRUE(decoded.has_value()) << error.message;
  // The score is read from the run itself, so the reports below can claim exactly what it ends on,
  // or one more.
  const int score = decoded->outcome.score;
  ASSERT_GT(score, 0);

  Start();
  HttpClient ann(server_->Port());
  HttpClient bob(server_->Port());
  for (auto [client, device] : {std::pair{&ann, "device-ann"}, std::pair{&bob, "device-bob"}}) {
    const HttpAnswer signedUp = client->Send(
        "POST", "/v1/signup", nlohmann::json{{"customId", device}, {"password", device}, {"extra", device}});
    ASSERT_EQ(signedUp.status, 201);
    client->token = signedUp.json["token"].get<std::string>();
  }
  // Each call inserts a fresh Score row at 0 and reports on that one, so a refused report leaves
  // nothing the next depends on. The run is binary and travels in a JSON string, hence the Base64.
  const auto report = [](HttpClient& client, int value, const std::string& replay) {
    const std::string row = client.Send("POST", "/v1/tables/Score", nlohmann::json{{"val", 0}}).json["inDate"];
    nlohmann::json body = {{"table", "Score"}, {"column", "val"}, {"value", value}, {"inDate", row}};
    body["replay"] = platform::HttpBackend::Base64(replay);
    return client.Send("POST", "/v1/rankings/score", body).status;
  };
  std::string tampered = run;
  // Flips a single bit in the middle and keeps the length, so the change cannot be noticed by size
  // alone.
  tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
  EXPECT_EQ(report(ann, score, tampered), 422) << "a run changed on its way";
  EXPECT_EQ(report(ann, score + 1, run), 422) << "a score the run does not end on";
  // The order matters: ann's honest report must follow the two refused ones, to show they did not
  // use the run up, and come before bob's, whose 409 depends on the run already being hers.
  EXPECT_EQ(report(ann, score, run), 204);
  EXPECT_EQ(report(bob, score, run), 409) << "the same run for another player";
  const std::string uuid = Uuid(bob);
  const HttpAnswer top = bob.Send("GET", "/v1/rankings/" + uuid + "?limit=10");
  // One entry in all: neither the refused reports nor bob's attempt left anything in the ranking.
  ASSERT_EQ(top.json["totalCount"], 1) << top.body;
  EXPECT_EQ(top.json["rows"][0]["score"]["N"], std::to_string(score));
  EXPECT_EQ(bob.Send("GET", "/v1/replays/" + top.json["rows"][0]["replay"]["S"].get<std::string>()).body, run);
  EXPECT_EQ(ann.Send("GET", "/v1/rankings/" + uuid + "/me").json["rows"][0]["rank"]["N"], "1");
}

TEST_F(ServerRankingTest, WithACertificateAndAKeyEveryConnectionIsTls) {
  const std::filesystem::path certificate = folder_.Path() / "cert.pem";
  const std::filesystem::path key = folder_.Path() / "key.pem";
  // The certificate is self-signed, so the client below loads the same file as its trusted
  // authority. With verify_peer the handshake throws unless the server presents a certificate that
  // file vouches for.
  const ProgramRun made = RunProcess("openssl", Words("req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1") +
                                            Args{"-keyout", key.string(), "-out", certificate.string()});
  ASSERT_EQ(made.status, 0) << made.output;
  Start({"--cert", certificate.string(), "--key", key.string()});

  namespace asio = boost::asio;
  namespace beast = boost::beast;
  namespace http = beast::http;
  asio::io_context context;
  asio::ssl::context tls(asio::ssl::context::tls_client);
  tls.load_verify_file(certificate.string());
  beast::ssl_stream<beast::tcp_stream> stream(context, tls);
  stream.set_verify_mode(asio::ssl::verify_peer);
  // The layers come up in order: TCP on the lowest layer, then the TLS handshake, and only then
  // HTTP over the encrypted stream.
  beast::get_lowest_layer(stream).connect(
      asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server_->Port()));
  stream.handshake(asio::ssl::stream_base::client);
  http::request<http::string_body> request(http::verb::get, "/v1/time", 11);
  request.set(http::field::host, "127.0.0.1");
  http::write(stream, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  EXPECT_EQ(response.result_int(), 200u);
  EXPECT_TRUE(nlohmann::json::parse(response.body(), nullptr, false).contains("utcTime")) << response.body();

  // Plain HTTP on the TLS port gets no answer.
  HttpClient plain(server_->Port());
  // Status 0 is the empty answer Send returns when both its tries ended in an exception, so no
  // HTTP response was read, not even an error page.
  EXPECT_EQ(plain.Send("GET", "/v1/time").status, 0);
}

}  // namespace
}  // namespace deepdrill::test
