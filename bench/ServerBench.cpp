// The ranking server under load over loopback: a million ranked players in its SQLite file,
// 50 keep-alive connections asking for their own rank as fast as the server answers, beside
// the same connections asking for the server's clock (no session, no ranking: the floor of
// the HTTP library and the service's routing), and the same lookups in the scale-out mode
// (PostgreSQL and Redis on loopback). Each reports requests a second and the p50 and p99
// latency, and the goal beside it. Goals at a million players: rank lookups at least
// 60,000/s with p99 under 1 ms on SQLite; scaled out, at least half of Redis's own ZREVRANK
// figure, measured here by redis-benchmark on the same sorted set just before. Then verified
// score reports: runs the game's built-in player played, each replayed by the server before
// it is ranked, beside the replaying alone (the bound).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <pqxx/pqxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "platform/services/PasswordHash.h"
#include "replay/Replay.h"
#include "server/HttpServer.h"
#include "server/RankingService.h"
#include "server/RankingStorage.h"
#include "server/RankingStore.h"
#include "server/RunVerifier.h"
#include "server/ScaleOutServices.h"
#include "server/SharedRankingStore.h"

namespace {

namespace fs = std::filesystem;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using deepdrill::server::HttpServer;
using deepdrill::server::RankingService;
using deepdrill::server::RankingStore;
using deepdrill::server::SharedRankingStore;

constexpr int kPlayers = 1000000;
constexpr int kConnections = 50;
constexpr int kClientThreads = 4;
constexpr double kRunSec = 3.0;
// Each scale-out lookup waits on Redis: more threads keep more of them under way.
constexpr int kScaleOutServerThreads = 16;

// The bench's runs name their score ("run SCORE ..."); replaying real runs is measured apart.
deepdrill::server::ReplayVerdict ScoreNamedInTheRun(std::string_view run) {
  return deepdrill::server::ReplayVerdict{true, std::stoll(std::string(run.substr(4))), ""};
}

// Signs up the kConnections players who ask and ranks each with a score of its own; their
// tokens go into tokens, and the ranking's uuid comes back.
std::string SignInTheAskers(deepdrill::server::RankingStorage& store, std::vector<std::string>& tokens) {
  for (int i = 0; i < kConnections; ++i) {
    const std::string device = "bench-" + std::to_string(i);
    const auto signedUp = store.SignUp(device, device, device);
    tokens.push_back(signedUp.SessionToken());
    const std::int64_t account = *store.SessionAccount(signedUp.SessionToken());
    const std::string inDate = store.Insert(account, "Score", {{"val", 0}}).GetInDate();
    const int score = 1000 + i * 997;
    store.ReportScore(account, "Score", "val", score, inDate, "run " + std::to_string(score) + " " + device);
  }
  return store.RankTables().GetReturnValuetoJSON()["rows"][0]["uuid"]["S"].get<std::string>();
}

// A server in this process on a file of kPlayers ranked players, and the sessions of
// kConnections of them.
class RankedServer {
 public:
  RankedServer() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deepdrill-serverbench-" + std::to_string(rd()));
    const fs::path file = dir_ / "ranking.db";
    RankingStore::Options options;
    options.file = file;
    options.passwordCost = deepdrill::platform::PasswordHash::Minimum();
    options.verifier = ScoreNamedInTheRun;
    {
      // The players who ask, signed in and ranked through the store itself.
      RankingStore store(options);
      uuid_ = SignInTheAskers(store, tokens_);
    }
    SeedTheCrowd(file);
    store_ = std::make_unique<RankingStore>(options);
    RankingService::Options serviceOptions;
    serviceOptions.ratePerAddress = 0;
    serviceOptions.ratePerSession = 0;
    service_ = std::make_unique<RankingService>(*store_, serviceOptions);
    HttpServer::Options httpOptions;
    httpOptions.threads = 4;
    server_ = std::make_unique<HttpServer>(httpOptions, *service_);
    thread_ = std::thread([this] { server_->Run(); });
  }
  ~RankedServer() {
    server_->Stop();
    thread_.join();
    server_.reset();
    service_.reset();
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  unsigned short Port() const { return server_->Port(); }
  const std::vector<std::string>& Tokens() const { return tokens_; }
  const std::string& Uuid() const { return uuid_; }

 private:
  // The other players straight into the file in one transaction, as the store keeps them
  // (signing a million players up through the store would take its password hashing and a
  // commit each).
  void SeedTheCrowd(const fs::path& file) const {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* replay = nullptr;
    sqlite3_stmt* entry = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO accounts (account, id_digest, password_hash, extra_digest, nickname, in_date) "
                       "VALUES (?1, ?2, '', '', ?3, ?4)",
                       -1, &account, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO replays (digest, account, score, accepted, bytes) VALUES (?1, ?2, ?3, 0, x'00')",
                       -1, &replay, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ranking_entries (uuid, account, score, reached, replay) VALUES (?1, ?2, ?3, ?4, ?1 || ?2)",
                       -1, &entry, nullptr);
    std::mt19937 random(7);
    for (int i = 0; i < kPlayers - kConnections; ++i) {
      const std::int64_t id = 1000000 + i;
      std::string name = "p";
      name += std::to_string(id);
      const int score = static_cast<int>(random() % 60000);
      sqlite3_bind_int64(account, 1, id);
      sqlite3_bind_text(account, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(account, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(account, 4, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(account);
      sqlite3_reset(account);
      std::string digest = uuid_;
      digest += std::to_string(id);
      sqlite3_bind_text(replay, 1, digest.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(replay, 2, id);
      sqlite3_bind_int(replay, 3, score);
      sqlite3_step(replay);
      sqlite3_reset(replay);
      sqlite3_bind_text(entry, 1, uuid_.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(entry, 2, id);
      sqlite3_bind_int(entry, 3, score);
      sqlite3_bind_int64(entry, 4, 1000 + id);
      sqlite3_step(entry);
      sqlite3_reset(entry);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(replay);
    sqlite3_finalize(entry);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }

  fs::path dir_;
  std::vector<std::string> tokens_;
  std::string uuid_;
  std::unique_ptr<RankingStore> store_;
  std::unique_ptr<RankingService> service_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
};

RankedServer& Server() {
  static RankedServer server;
  return server;
}

// The same crowd on the scale-out storage: PostgreSQL for the players, Redis for the ranks,
// both started for the benchmark on loopback; the server in this process.
class ScaleOutRankedServer {
 public:
  ScaleOutRankedServer() : services_(fs::temp_directory_path() / ("deepdrill-serverbench-scaleout-" + Suffix())) {
    if (!services_.Missing().empty()) return;
    // A seeding that fails leaves no server; the services still stop with the object.
    try {
      Seed();
    } catch (const std::exception& e) {
      problem_ = e.what();
      store_.reset();
    }
  }

  void Seed() {
    SharedRankingStore::Options options;
    options.postgres = services_.Postgres();
    options.redisHost = services_.RedisHost();
    options.redisPort = services_.RedisPort();
    options.passwordCost = deepdrill::platform::PasswordHash::Minimum();
    options.connections = 32;
    options.lookupPipes = kScaleOutServerThreads;
    options.verifier = ScoreNamedInTheRun;
    {
      SharedRankingStore store(options);
      uuid_ = SignInTheAskers(store, tokens_);
    }
    // The rest of the crowd straight into PostgreSQL; Redis forgets its ranks, so the
    // serving store rebuilds them all at its start.
    pqxx::connection database(services_.Postgres());
    pqxx::work work(database);
    const std::string crowd = std::to_string(kPlayers - kConnections);
    work.exec("INSERT INTO accounts (account, id_digest, password_hash, extra_digest, nickname, in_date) "
              "SELECT g + 1000000, 'd' || g, '', '', 'p' || g, 'i' || g FROM generate_series(1, " + crowd + ") g");
    work.exec("INSERT INTO replays (digest, account, score, accepted, bytes) "
              "SELECT 'r' || g, g + 1000000, (g::bigint * 7919) % 60000, 0, '' FROM generate_series(1, " + crowd + ") g");
    work.exec_params("INSERT INTO ranking_entries (uuid, account, score, reached, replay) "
                     "SELECT $1, g + 1000000, (g::bigint * 7919) % 60000, 1000000 + g, 'r' || g FROM generate_series(1, " +
                         crowd + ") g",
                     uuid_);
    work.commit();
    deepdrill::test::RunProcess("redis-cli", {"-p", std::to_string(services_.RedisPort()), "FLUSHALL"});
    store_ = std::make_unique<SharedRankingStore>(options);
    RankingService::Options serviceOptions;
    serviceOptions.ratePerAddress = 0;
    serviceOptions.ratePerSession = 0;
    service_ = std::make_unique<RankingService>(*store_, serviceOptions);
    HttpServer::Options httpOptions;
    httpOptions.threads = kScaleOutServerThreads;
    server_ = std::make_unique<HttpServer>(httpOptions, *service_);
    thread_ = std::thread([this] { server_->Run(); });
  }
  const std::string& Problem() const { return problem_.empty() ? services_.Missing() : problem_; }

  ~ScaleOutRankedServer() {
    if (!server_) return;
    server_->Stop();
    thread_.join();
  }

  bool Ready() const { return server_ != nullptr; }
  unsigned short Port() const { return server_->Port(); }
  int RedisPort() const { return services_.RedisPort(); }
  const std::vector<std::string>& Tokens() const { return tokens_; }
  const std::string& Uuid() const { return uuid_; }

 private:
  static std::string Suffix() {
    std::random_device rd;
    return std::to_string(rd());
  }

  deepdrill::test::ScaleOutServices services_;
  std::string problem_;
  std::vector<std::string> tokens_;
  std::string uuid_;
  std::unique_ptr<SharedRankingStore> store_;
  std::unique_ptr<RankingService> service_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
};

// One keep-alive connection sending the same request again as soon as each answer is read.
class Asker : public std::enable_shared_from_this<Asker> {
 public:
  Asker(asio::io_context& context, http::request<http::string_body> request, std::vector<double>& latenciesUs,
        std::atomic<bool>& stop)
      : stream_(context), request_(std::move(request)), latenciesUs_(latenciesUs), stop_(stop) {}

  void Start(unsigned short port) {
    stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    Send();
  }

 private:
  void Send() {
    if (stop_) return;
    sent_ = std::chrono::steady_clock::now();
    http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (!error) self->Read();
    });
  }
  void Read() {
    response_ = {};
    http::async_read(stream_, buffer_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return;
      if (self->response_.result_int() != 200) ++self->failures_;
      self->latenciesUs_.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - self->sent_).count());
      self->Send();
    });
  }

  beast::tcp_stream stream_;
  http::request<http::string_body> request_;
  beast::flat_buffer buffer_;
  http::response<http::string_body> response_;
  std::vector<double>& latenciesUs_;
  std::atomic<bool>& stop_;
  std::chrono::steady_clock::time_point sent_;
  int failures_ = 0;
};

// kConnections connections asking target for kRunSec seconds; the counters of the run.
template <class Server>
void Load(benchmark::State& state, Server& server, bool ranked) {
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<std::vector<double>> latencies(kConnections);
    for (int t = 0; t < kClientThreads; ++t) contexts.push_back(std::make_unique<asio::io_context>());
    for (int c = 0; c < kConnections; ++c) {
      const std::string target = ranked ? "/v1/rankings/" + server.Uuid() + "/me?gap=0" : "/v1/time";
      http::request<http::string_body> request(http::verb::get, target, 11);
      request.set(http::field::host, "127.0.0.1");
      if (ranked) request.set(http::field::authorization, "Bearer " + server.Tokens()[static_cast<std::size_t>(c)]);
      request.keep_alive(true);
      latencies[static_cast<std::size_t>(c)].reserve(1 << 20);
      std::make_shared<Asker>(*contexts[static_cast<std::size_t>(c % kClientThreads)], request,
                              latencies[static_cast<std::size_t>(c)], stop)
          ->Start(server.Port());
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (auto& context : contexts) threads.emplace_back([&context] { context->run(); });
    std::this_thread::sleep_for(std::chrono::duration<double>(kRunSec));
    stop = true;
    for (auto& context : contexts) context->stop();
    for (std::thread& thread : threads) thread.join();
    const double elapsedSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<double> all;
    for (const auto& one : latencies) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    const auto at = [&](double share) {
      return all.empty() ? 0.0 : all[static_cast<std::size_t>(share * static_cast<double>(all.size() - 1))];
    };
    state.counters["requests_per_sec"] = static_cast<double>(all.size()) / elapsedSec;
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
  }
}

constexpr double kSqliteGoalPerSec = 60000;
constexpr double kSqliteGoalP99Us = 1000;

void BM_RankLookupAtAMillionPlayers(benchmark::State& state) {
  Load(state, Server(), true);
  state.counters["goal_min_requests_per_sec"] = kSqliteGoalPerSec;
  state.counters["goal_max_p99_us"] = kSqliteGoalP99Us;
}
void BM_ServerClockTheFloor(benchmark::State& state) { Load(state, Server(), false); }

ScaleOutRankedServer& ScaleOutServer() {
  static ScaleOutRankedServer server;
  return server;
}
// What Redis answers alone, the last time it was asked.
double redisZrevrankPerSec = 0;

// redis-benchmark's own connections (as many as the server's clients) asking ZREVRANK of a
// member in the middle of the same million, straight from Redis.
void BM_ScaleOutRedisOwnZrevrank(benchmark::State& state) {
  ScaleOutRankedServer& server = ScaleOutServer();
  if (!server.Ready()) {
    state.SkipWithError(("the scale-out services: " + server.Problem()).c_str());
    return;
  }
  // The store's name for the ranking's sorted set.
  const std::string set = "deepdrill:rank:" + server.Uuid();
  const std::string port = std::to_string(server.RedisPort());
  for (auto _ : state) {
    std::string member = deepdrill::test::RunProcess("redis-cli", {"-p", port, "ZRANGE", set, "500000", "500000"}).output;
    while (!member.empty() && (member.back() == '\n' || member.back() == '\r')) member.pop_back();
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProcess(
        "redis-benchmark", {"-p", port, "-c", std::to_string(kConnections), "-n", "400000", "--csv", "ZREVRANK", set, member});
    // "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms","max_latency_ms"
    std::vector<double> figures;
    const std::size_t line = run.output.find("\n\"ZREVRANK");
    for (std::size_t at = run.output.find("\",\"", line); line != std::string::npos && at != std::string::npos;
         at = run.output.find("\",\"", at + 1)) {
      figures.push_back(std::atof(run.output.c_str() + at + 3));
    }
    if (run.status != 0 || figures.size() < 6) {
      state.SkipWithError(("redis-benchmark: " + run.output).c_str());
      return;
    }
    redisZrevrankPerSec = figures[0];
    state.counters["requests_per_sec"] = figures[0];
    state.counters["p50_us"] = figures[3] * 1000;
    state.counters["p99_us"] = figures[5] * 1000;
  }
}

void BM_ScaleOutRankLookupAtAMillionPlayers(benchmark::State& state) {
  ScaleOutRankedServer& server = ScaleOutServer();
  if (!server.Ready()) {
    state.SkipWithError(("the scale-out services: " + server.Problem()).c_str());
    return;
  }
  Load(state, server, true);
  if (redisZrevrankPerSec > 0) {
    state.counters["goal_min_requests_per_sec"] = redisZrevrankPerSec / 2;
    state.counters["redis_zrevrank_per_sec"] = redisZrevrankPerSec;
  }
}

// Runs of the stage ladder the built-in player played, one per seed, each its own file.
std::vector<std::string> PlayedRuns(int count, const fs::path& folder) {
  std::vector<std::string> runs;
  for (int seed = 1; seed <= count; ++seed) {
    const fs::path dir = folder / ("game-" + std::to_string(seed));
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProgram(
        {"--headless", "--autoplay", "--frames", "3000", "--offline", "--seed", std::to_string(seed), "--data-dir",
         dir.string()});
    std::ifstream in(dir / "replays" / "best.ddreplay", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (run.status == 0 && !bytes.empty()) runs.push_back(std::move(bytes));
  }
  return runs;
}

void BM_VerifiedScoreReports(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-serverbench-runs-");
  const std::vector<std::string> runs = PlayedRuns(16, folder.Path());
  if (runs.empty()) {
    state.SkipWithError("the game played no run");
    return;
  }
  for (auto _ : state) {
    RankingStore::Options options;
    options.file = folder.Path() / ("reports-" + std::to_string(state.iterations()) + ".db");
    options.passwordCost = deepdrill::platform::PasswordHash::Minimum();
    options.verifier = &deepdrill::server::RunVerifier::Verify;
    RankingStore store(options);
    std::vector<std::pair<std::int64_t, std::string>> players;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::string device = "runner-" + std::to_string(i);
      const std::int64_t account = *store.SessionAccount(store.SignUp(device, device, device).SessionToken());
      players.emplace_back(account, store.Insert(account, "Score", {{"val", 0}}).GetInDate());
    }
    // The score each run claims, read from its file (no replaying).
    std::vector<int> claimed;
    for (const std::string& run : runs) {
      deepdrill::ReplayError error;
      claimed.push_back(deepdrill::Replay::Decode(run, &error)->outcome.score);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& run : runs) benchmark::DoNotOptimize(deepdrill::server::RunVerifier::Verify(run));
    const double replaySec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int accepted = 0;
    const auto reportStart = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < runs.size(); ++i) {
      accepted +=
          store.ReportScore(players[i].first, "Score", "val", claimed[i], players[i].second, runs[i]).StatusCode() ==
          204;
    }
    const double reportSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - reportStart).count();
    state.counters["replays_per_sec"] = static_cast<double>(runs.size()) / replaySec;
    state.counters["verified_reports_per_sec"] = static_cast<double>(runs.size()) / reportSec;
    state.counters["accepted"] = accepted;
  }
}

BENCHMARK(BM_RankLookupAtAMillionPlayers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ServerClockTheFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ScaleOutRedisOwnZrevrank)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ScaleOutRankLookupAtAMillionPlayers)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_VerifiedScoreReports)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
