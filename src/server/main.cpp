// deepdrill-server: the ranking that many players share, over HTTP/JSON on one SQLite file.

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/HttpServer.h"
#include "server/RankingService.h"
#include "server/RankingStore.h"
#include "server/ServerCommandLine.h"

namespace {

constexpr const char* kFileName = "ranking.db";

int Serve(const deepdrill::server::ServerCommandLine& options) {
  using namespace deepdrill::server;
  RankingStore::Options storeOptions;
  storeOptions.file = std::filesystem::path(options.dataDir) / kFileName;
  storeOptions.sessionLifetimeMs = static_cast<std::int64_t>(options.sessionHours * 3600.0 * 1000.0);
  if (options.minimumPasswordCost) storeOptions.passwordCost = deepdrill::platform::PasswordHash::Minimum();
  RankingStore store(std::move(storeOptions));

  if (options.top) {
    for (const RankingStore::TopEntry& entry : store.Top(*options.top)) {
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
  httpOptions.port = static_cast<unsigned short>(*options.port);
  httpOptions.threads = options.threads;
  httpOptions.slowThreads = options.threads;
  httpOptions.maxBodyBytes = static_cast<std::size_t>(options.maxBodyBytes);
  httpOptions.certificate = options.certificate;
  httpOptions.privateKey = options.key;
  HttpServer server(httpOptions, service);
  const bool v6 = options.listen.find(':') != std::string::npos;
  std::cout << "deepdrill-server: listening on " << (server.IsTls() ? "https://" : "http://")
            << (v6 ? "[" + options.listen + "]" : options.listen) << ":" << server.Port() << std::endl;
  server.Run();
  std::cout << "deepdrill-server: stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A client gone mid-answer is an error on its connection, not the end of the server.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const deepdrill::server::ServerCommandLineResult parsed = deepdrill::server::ParseServerCommandLine(args);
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
