#pragma once
// HTTP/1.1 for the ranking service on Boost.Beast: a few threads, each with an event loop of
// its own, read and write the connections (keep-alive, a body limit, an idle timeout), and the slow
// requests (password hashing, replaying a run) go to a pool of their own so a sign-in never
// holds up anyone's rank lookup. With a certificate and a key every connection is TLS
// (OpenSSL through Beast's ssl stream); without them the server is plain HTTP, meant for
// the loopback address.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "server/RankingService.h"

namespace deepdrill::server {

class HttpServer {
 public:
  struct Options {
    /// Address to listen on; 0 as port takes a free one (Port tells which).
    std::string address = "127.0.0.1";
    unsigned short port = 0;
    /// Threads reading and writing connections (an event loop each) and of the slow
    /// requests' pool.
    int threads = 4;
    int slowThreads = 4;
    /// Largest request body taken, bytes; a larger one is answered 413.
    std::size_t maxBodyBytes = 1 << 20;
    /// A connection that sends nothing for this long is closed.
    int idleTimeoutSec = 30;
    /// PEM certificate chain and private key; both set: TLS.
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
  };

  /// Binds and listens at once; std::runtime_error when the address cannot be had or the
  /// certificate and key cannot be read.
  HttpServer(Options options, RankingService& service);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// The port listened on.
  unsigned short Port() const;
  /// True when connections are TLS.
  bool IsTls() const;
  /// Serves until Stop, or until the process gets SIGINT or SIGTERM.
  void Run();
  /// Ends Run from any thread; connections are closed.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace deepdrill::server
