// deepdrill-server: the ranking that many players share, over HTTP/JSON, on one SQLite file or
// (to scale out) on PostgreSQL and Redis shared by several server processes.

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/HttpServer.h"
#include "server/RankingService.h"
#include "server/RankingStore.h"
#include "server/RunVerifier.h"
#include "server/SharedRankingStore.h"
#include "server/ServerCommandLine.h"

namespace {

// Joined to dataDir to form the SQLite path; read only when no PostgreSQL connection text is
// given.
constexpr const char* kFileName = "ranking.db";

// Builds one storage, then either prints the top entries or serves HTTP until Run returns. Both
// paths return 0; failures leave as exceptions, which main turns into exit code 1.
int Serve(const deepdrill::server::ServerCommandLine& options) {
  using namespace deepdrill::server;
  // The multiplication is done in floating point, so fractions of an hour count: 0.5 becomes
  // 1,800,000 ms. The cast drops any part of a millisecond.
  const auto sessionLifetimeMs = static_cast<std::int64_t>(options.sessionHours * 3600.0 * 1000.0);
  const deepdrill::platform::PasswordHash::Cost passwordCost = options.minimumPasswordCost
                                                                   ? deepdrill::platform::PasswordHash::Minimum()
                                                                   : deepdrill::platform::PasswordHash::Interactive();
  std::unique_ptr<RankingStorage> storage;
  // Non-empty connection text selects PostgreSQL with Redis, and dataDir is then not read;
  // otherwise the Redis settings and sessionCheckMs are ignored.
  if (!options.postgres.empty()) {
    SharedRankingStore::Options shared;
    shared.postgres = options.postgres;
    shared.redisHost = options.redisHost;
    shared.redisPort = options.redisPort;
    // The HTTP server below gets options.threads twice, as threads and as slowThreads, so this
    // matches their sum: 4 gives 8 connections and 4 lookup pipes. Change these together.
    shared.connections = options.threads * 2;
    shared.lookupPipes = options.threads;
    shared.sessionLifetimeMs = sessionLifetimeMs;
    shared.sessionCheckMs = options.sessionCheckMs;
    shared.passwordCost = passwordCost;
    shared.verifier = &RunVerifier::Verify;
    storage = std::make_unique<SharedRankingStore>(std::move(shared));
  } else {
    RankingStore::Options file;
    file.file = std::filesystem::path(options.dataDir) / kFileName;
    file.sessionLifetimeMs = sessionLifetimeMs;
    file.passwordCost = passwordCost;
    file.verifier = &RunVerifier::Verify;
    storage = std::make_unique<RankingStore>(std::move(file));
  }
  // The service keeps using this storage while the server runs. Locals are destroyed in reverse
  // order, so storage must stay declared before service and server.
  RankingStorage& store = *storage;

  // Prints one JSON object per line and returns before port is dereferenced, so no listener is
  // made.
  if (options.top) {
    for (const RankingStorage::TopEntry& entry : store.Top(*options.top)) {
      std::cout << nlohmann::json{{"rank", entry.rank}, {"nickname", entry.nickname}, {"score", entry.score}}.dump()
                << "\n";
    }
    return 0;
  }

  RankingService::Options serviceOptions;
  serviceOptions.ratePerAddress = options.ratePerAddress;
  serviceOptions.ratePerSession = options.ratePerSession;
  RankingService service(store, serviceOptions);
  HttpServer::Options httpOptions;
  httpOptions.address = options.listen;
  // port must hold a value by here.
  httpOptions.port = static_cast<unsigned short>(*options.port);
  httpOptions.threads = options.threads;
  httpOptions.slowThreads = options.threads;
  httpOptions.maxBodyBytes = static_cast<std::size_t>(options.maxBodyBytes);
  httpOptions.certificate = options.certificate;
  httpOptions.privateKey = options.key;
  HttpServer server(httpOptions, service);
  // A colon marks an IPv6 address, which needs brackets in a URL: ::1 on port 8080 prints as
  // [::1]:8080.
  const bool v6 = options.listen.find(':') != std::string::npos;
  std::cout << "deepdrill-server: listening on " << (server.IsTls() ? "https://" : "http://")
            << (v6 ? "[" + options.listen + "]" : options.listen) << ":" << server.Port() << std::endl;
  server.Run();
  std::cout << "deepdrill-server: stopped" << std::endl;
  return 0;
}

}  // namespace

// Exit codes: 0 for help, a printed top list or a normal stop, 1 for an exception, 2 for a command
// line error.
int main(int argc, char** argv) {
  // A client gone mid-answer is an error on its connection, not the end of the server.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const deepdrill::server::ServerCommandLineResult parsed = deepdrill::server::ParseServerCommandLine(args);
  // Tested before help, so a bad command line fails even when help was also asked for.
  if (!parsed.error.empty()) {
    std::cerr << "deepdrill-server: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << deepdrill::server::ServerCommandLineHelp();
    return 0;
  }
  try {
    return Serve(parsed.options);
  } catch (const std::exception& e) {
    std::cerr << "deepdrill-server: " << e.what() << "\n";
    return 1;
  }
}
