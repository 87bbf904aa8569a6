#pragma once
// The real deepdrill-server, started on loopback for a test in a data folder of the test's
// own, and a keep-alive HTTP client to talk to it (Boost.Beast, as the server).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace deepdrill::test {

/// One running deepdrill-server; stopped (SIGTERM, then waited for) when the object goes.
class ServerProcess {
 public:
  /// Starts the server on dataDir (none: extra names its storage) with a free port and extra
  /// options; its log goes to logFile. Port() is 0 when it did not start.
  ServerProcess(const std::filesystem::path& dataDir, const std::filesystem::path& logFile,
                const std::vector<std::string>& extra = {}) {
    // Everything the child needs is made before the fork: between fork and exec a child of
    // a threaded program may not allocate.
    std::vector<std::string> args = {DEEPDRILL_SERVER_PROGRAM, "--port", "0", "--password-cost", "minimum"};
    // No data folder: the extra options name the scale-out storage instead.
    if (!dataDir.empty()) args.insert(args.end(), {"--data-dir", dataDir.string()});
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string logPath = logFile.string();
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (log >= 0) dup2(log, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    // The first line names the port; a server that cannot start says why on its log.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 200) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t colon = line.rfind(':');
    if (line.find("listening on") != std::string::npos && colon != std::string::npos) {
      port_ = static_cast<unsigned short>(std::stoi(line.substr(colon + 1)));
    }
  }
  ~ServerProcess() { Stop(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short Port() const { return port_; }

  /// Sends signal and waits for the process; the exit status (-1 when killed by a signal).
  int Stop(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    close(out_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  unsigned short port_ = 0;
};

/// One answer of the server.
struct HttpAnswer {
  int status = 0;
  std::string body;
  nlohmann::json json;  // the body read as JSON (discarded when it is none)
};

/// A keep-alive HTTP/1.1 connection to 127.0.0.1:port; reconnects when the server closed it.
class HttpClient {
 public:
  explicit HttpClient(unsigned short port) : port_(port) {}

  /// The session token sent as "Authorization: Bearer"; empty: none.
  std::string token;

  HttpAnswer Send(const std::string& method, const std::string& target, const std::string& body = "") {
    namespace http = boost::beast::http;
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.keep_alive(true);
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) request.set(http::field::content_type, "application/json");
    request.body() = body;
    request.prepare_payload();
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        if (!stream_) Connect();
        http::write(*stream_, request);
        boost::beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 << 20);
        http::read(*stream_, buffer, parser);
        HttpAnswer answer;
        answer.status = static_cast<int>(parser.get().result_int());
        answer.body = parser.get().body();
        answer.json = nlohmann::json::parse(answer.body, nullptr, false);
        if (!parser.get().keep_alive()) stream_.reset();
        return answer;
      } catch (const std::exception&) {
        stream_.reset();  // a connection the server closed: one more try on a new one
      }
    }
    return {};
  }
  HttpAnswer Send(const std::string& method, const std::string& target, const nlohmann::json& body) {
    return Send(method, target, body.dump());
  }

 private:
  void Connect() {
    stream_.emplace(context_);
    stream_->connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port_));
  }

  unsigned short port_;
  boost::asio::io_context context_;
  std::optional<boost::beast::tcp_stream> stream_;
};

/// The ranking entries of an answer as "rank nickname score", best first.
inline std::vector<std::string> RankEntries(const HttpAnswer& answer) {
  std::vector<std::string> entries;
  const auto rows = answer.json.is_object() ? answer.json.find("rows") : answer.json.end();
  if (!answer.json.is_object() || rows == answer.json.end()) return entries;
  for (const auto& row : *rows) {
    entries.push_back(row["rank"]["N"].get<std::string>() + " " + row["nickname"]["S"].get<std::string>() + " " +
                      row["score"]["N"].get<std::string>());
  }
  return entries;
}

/// The whole text of file (empty when it cannot be read).
inline std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace deepdrill::test
