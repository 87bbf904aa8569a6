#pragma once
// The backend service answered by a ranking server over HTTP (deepdrill-server), through
// libcurl: the same requests, status codes and JSON shapes as EmbeddedBackend, so the game
// cannot tell them apart except by how long an answer takes. Initialisation, account
// creation and login run on the client's worker thread; every other request blocks its
// caller until the server answers or the timeout passes, so callers on a frame's thread
// hand them to a thread of their own (IsRemote says so). A server that cannot be reached
// answers 503.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/BackendClient.h"
#include "platform/services/SerialWorker.h"

namespace deepdrill::platform {

class HttpBackend final : public BackendClient {
 public:
  struct Options {
    /// The server's address: "http://127.0.0.1:8080" or "https://ranking.example.org".
    std::string url;
    /// Longest wait for one request, connecting included, milliseconds.
    long timeoutMs = 5000;
    /// The file of the run that set the player's best; a score report carries it, as the
    /// server ranks a best only with the run behind it. Empty: reports carry none.
    std::filesystem::path bestRunFile;
    /// Largest run file sent.
    std::size_t maxRunFileBytes = std::size_t{8} << 20;
  };

  /// True when url is an http:// or https:// address with a host.
  static bool IsServerUrl(std::string_view url);
  /// bytes in base64 (RFC 4648, padded), as a report carries its run.
  static std::string Base64(std::string_view bytes);

  explicit HttpBackend(Options options);
  ~HttpBackend() override;
  HttpBackend(const HttpBackend&) = delete;
  HttpBackend& operator=(const HttpBackend&) = delete;

  /// Readies the HTTP library on the worker; succeeds without reaching the server, which
  /// the first request does.
  void Initialize(std::function<void()> onInitialized) override;
  bool IsInitialized() const override { return initialized_.load(); }
  bool IsRemote() const override { return true; }

  void CustomSignUp(std::string id, std::string password, std::string extra, Completion done) override;
  void CustomLogin(std::string id, std::string password, std::string extra, Completion done) override;
  BackendResult SaveToken(const BackendResult& signInResult) override;

  BackendResult GetUserInfo() override;
  BackendResult CheckNicknameDuplication(std::string_view nickname) override;
  BackendResult CreateNickname(std::string_view nickname) override;

  BackendResult Insert(std::string_view table, const nlohmann::json& values) override;
  BackendResult Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) override;
  BackendResult GetMyData(std::string_view table) override;

  BackendResult UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                   std::string_view inDate) override;
  BackendResult GetRankTableList() override;
  BackendResult GetMyRank(std::string_view uuid, int gap) override;
  BackendResult GetRankList(std::string_view uuid, int limit, int offset) override;

  BackendResult GetServerTime() override;

  /// Blocks until every asynchronous request asked so far has completed and its handler
  /// returned.
  void WaitIdle();

 private:
  BackendResult Request(const char* method, const std::string& path, const std::string& body, bool session);
  // The bytes of the best run's file, when there is one to send.
  std::optional<std::string> BestRun() const;
  void Post(std::function<void()> task);

  Options options_;
  std::atomic<bool> initialized_{false};
  std::mutex tokenMutex_;
  std::string token_;  // the saved session; never logged

  struct Connection;
  std::unique_ptr<Connection> connection_;
  SerialWorker worker_;
};

}  // namespace deepdrill::platform
