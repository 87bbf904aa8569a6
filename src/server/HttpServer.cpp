// HttpServer on Boost.Beast and asio.
//
// Index
//   [SECTION] One connection (plain or TLS)
//   [SECTION] Listening

#include "server/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>


namespace deepdrill::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimitBytes = 16 * 1024;

// What every connection shares with the server, which outlives them all.
struct Shared {
  RankingService& service;
  asio::thread_pool& slowPool;
  std::size_t maxBodyBytes;
  std::chrono::seconds idleTimeout;
};

// [SECTION] One connection (plain or TLS)

// One client connection: read a request, answer it, and read the next while the client keeps
// the connection alive. Everything runs on the connection's own event loop, one thread; a
// slow request leaves it for the pool and comes back to it to write its answer.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  Connection(Stream stream, const Shared& shared, std::string address)
      : stream_(std::move(stream)), shared_(shared), address_(std::move(address)) {}

  void Start() {
    if constexpr (kTls) {
      beast::get_lowest_layer(stream_).expires_after(shared_.idleTimeout);
      stream_.async_handshake(ssl::stream_base::server,
                              beast::bind_front_handler(&Connection::OnHandshake, this->shared_from_this()));
    } else {
      ReadNext();
    }
  }

 private:
  void OnHandshake(beast::error_code error) {
    if (error) return;  // a client that cannot speak TLS is no client; nothing to answer
    ReadNext();
  }

  void ReadNext() {
    parser_.emplace();
    parser_->body_limit(shared_.maxBodyBytes);
    parser_->header_limit(kHeaderLimitBytes);
    beast::get_lowest_layer(stream_).expires_after(shared_.idleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Connection::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (error == http::error::end_of_stream) return Close();
    ServiceRequest request;
    request.address = address_;
    if (error == http::error::body_limit) {
      FillHead(parser_->get(), request);  // the head is read by the time its length is known
      return Send(shared_.service.Refuse(413, "request body over the limit", request), true);
    }
    if (error && error.category() == http::make_error_code(http::error::bad_target).category()) {
      return Send(shared_.service.Refuse(400, "unreadable HTTP request", request), true);
    }
    if (error) return;  // the peer went away, or the idle timeout closed the connection
    http::request<http::string_body> message = parser_->release();
    FillHead(message, request);
    request.body = std::move(message.body());
    const bool close = !message.keep_alive();
    if (RankingService::IsSlow(request)) {
      asio::post(shared_.slowPool, [self = this->shared_from_this(), request = std::move(request), close] {
        ServiceResponse response = self->shared_.service.Handle(request);
        asio::post(self->stream_.get_executor(), [self, response = std::move(response), close]() mutable {
          self->Send(std::move(response), close);
        });
      });
      return;
    }
    Send(shared_.service.Handle(request), close);
  }

  static void FillHead(const http::request<http::string_body>& message, ServiceRequest& request) {
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const beast::string_view field = message[http::field::authorization];
    const std::string_view authorization(field.data(), field.size());
    constexpr std::string_view kBearer = "Bearer ";
    if (authorization.size() > kBearer.size() && authorization.substr(0, kBearer.size()) == kBearer) {
      request.bearer = std::string(authorization.substr(kBearer.size()));
    }
  }

  void Send(ServiceResponse response, bool close) {
    auto message = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    message->keep_alive(!close);
    if (response.status != 204) {
      message->set(http::field::content_type, response.contentType);
      message->body() = std::move(response.body);
    }
    message->prepare_payload();
    response_ = message;
    beast::get_lowest_layer(stream_).expires_after(shared_.idleTimeout);
    http::async_write(stream_, *message,
                      beast::bind_front_handler(&Connection::OnWrite, this->shared_from_this(), close));
  }

  void OnWrite(bool close, beast::error_code error, std::size_t) {
    response_.reset();
    if (error) return;
    if (close) return Close();
    ReadNext();
  }

  void Close() {
    if constexpr (kTls) {
      beast::get_lowest_layer(stream_).expires_after(shared_.idleTimeout);
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }
  }

  Stream stream_;
  const Shared& shared_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<http::response<http::string_body>> response_;
};

}  // namespace

// [SECTION] Listening

struct HttpServer::Impl {
  Options options;
  // One event loop for each thread, each running on its own thread alone: a connection
  // lives on one of them from accept to close, so its handlers need no strand and the
  // threads share no queue (one loop run by every thread had them queueing for its lock and
  // waking one another for every request).
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  std::size_t nextLoop = 0;
  asio::thread_pool slowPool;
  std::optional<ssl::context> tls;
  tcp::acceptor acceptor;
  Shared shared;
  asio::signal_set signals;

  static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int count) {
    std::vector<std::unique_ptr<asio::io_context>> made;
    for (int i = 0; i < std::max(count, 1); ++i) made.push_back(std::make_unique<asio::io_context>(1));
    return made;
  }

  Impl(Options given, RankingService& service)
      : options(std::move(given)),
        loops(MakeLoops(options.threads)),
        slowPool(static_cast<std::size_t>(std::max(options.slowThreads, 1))),
        acceptor(*loops.front()),
        shared{service, slowPool, options.maxBodyBytes, std::chrono::seconds(std::max(options.idleTimeoutSec, 1))},
        signals(*loops.front(), SIGINT, SIGTERM) {
    for (auto& loop : loops) keepRunning.push_back(asio::make_work_guard(*loop));
    if (!options.certificate.empty() || !options.privateKey.empty()) {
      if (options.certificate.empty() || options.privateKey.empty()) {
        throw std::runtime_error("TLS needs both a certificate and a key");
      }
      tls.emplace(ssl::context::tls_server);
      tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
      boost::system::error_code error;
      tls->use_certificate_chain_file(options.certificate.string(), error);
      if (error) throw std::runtime_error("cannot read the certificate " + options.certificate.string());
      tls->use_private_key_file(options.privateKey.string(), ssl::context::pem, error);
      if (error) throw std::runtime_error("cannot read the key " + options.privateKey.string());
    }
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(options.address, error);
    if (error) throw std::runtime_error("not an address: " + options.address);
    const tcp::endpoint endpoint(address, options.port);
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
      throw std::runtime_error("cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " +
                               error.message());
    }
  }

  void Accept() {
    asio::io_context& loop = *loops[nextLoop];
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor.async_accept(loop, [this](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        boost::system::error_code ignored;
        // An answer is one write and the client waits for it: nothing to gain from holding
        // its last segment back for an acknowledgement.
        socket.set_option(tcp::no_delay(true), ignored);
        const tcp::endpoint peer = socket.remote_endpoint(ignored);
        const std::string address = ignored ? std::string("unknown") : peer.address().to_string();
        if (tls) {
          std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
              beast::ssl_stream<beast::tcp_stream>(std::move(socket), *tls), shared, address)
              ->Start();
        } else {
          std::make_shared<Connection<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), shared, address)
              ->Start();
        }
      }
      // Out of descriptors or the like: the next accept may well succeed.
      Accept();
    });
  }

  static void RunLoop(asio::io_context& loop) {
    for (;;) {
      try {
        loop.run();
        return;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "request loop: %s\n", e.what());
      }
    }
  }
};

HttpServer::HttpServer(Options options, RankingService& service)
    : impl_(std::make_unique<Impl>(std::move(options), service)) {}

HttpServer::~HttpServer() {
  Stop();
  impl_->slowPool.join();
}

unsigned short HttpServer::Port() const { return impl_->acceptor.local_endpoint().port(); }

bool HttpServer::IsTls() const { return impl_->tls.has_value(); }

void HttpServer::Run() {
  impl_->signals.async_wait([this](beast::error_code, int) { Stop(); });
  impl_->Accept();
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < impl_->loops.size(); ++i) {
    threads.emplace_back([loop = impl_->loops[i].get()] { Impl::RunLoop(*loop); });
  }
  Impl::RunLoop(*impl_->loops.front());
  for (std::thread& thread : threads) thread.join();
}

void HttpServer::Stop() {
  for (auto& loop : impl_->loops) loop->stop();
}

}  // namespace deepdrill::server
