// HttpBackend on libcurl, opened when the first backend is made: a game that plays without
// a server never maps the library, nor the TLS and name libraries it brings.
//
// Index
//   [SECTION] Helpers
//   [SECTION] The library
//   [SECTION] The connection
//   [SECTION] Start-up and sign-in
//   [SECTION] Requests

#include "platform/services/HttpBackend.h"

// Only the library's types and constants are taken from its header; its functions are
// reached through the table below, so the program does not link it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <fstream>
#include <optional>
#include <system_error>
#include <utility>


namespace deepdrill::platform {

// [SECTION] Helpers

namespace {

// A path segment as a URL carries it: letters, digits and -._~ as they are, the rest %XX.
std::string Escaped(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : segment) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == ':';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
  static_cast<std::string*>(into)->append(data, size * count);
  return size * count;
}

// The server's answer as the game reads one: the status, the message and the returned JSON
// without the message and the token (which the result carries apart, out of every log).
BackendResult Answer(long status, const std::string& body) {
  nlohmann::json json = body.empty() ? nlohmann::json::object() : nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return BackendResult(502, "bad answer from the server: not a JSON object");
  std::string message = status == 204 ? "Success" : "";
  if (const auto text = json.find("message"); text != json.end() && text->is_string()) {
    message = text->get<std::string>();
    json.erase(text);
  }
  std::string token;
  if (const auto found = json.find("token"); found != json.end() && found->is_string()) {
    token = found->get<std::string>();
    json.erase(found);
  }
  BackendResult result(static_cast<int>(status), std::move(message), std::move(json));
  if (!token.empty()) result.SetSessionToken(std::move(token));
  return result;
}

// A request body; a text that is no UTF-8 goes with replacement characters rather than
// failing the request.
std::string Dumped(const nlohmann::json& body) {
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string HttpBackend::Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const auto at = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
    const unsigned group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    text.push_back(kAlphabet[(group >> 18) & 63]);
    text.push_back(kAlphabet[(group >> 12) & 63]);
    text.push_back(i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=');
    text.push_back(i + 2 < bytes.size() ? kAlphabet[group & 63] : '=');
  }
  return text;
}

bool HttpBackend::IsServerUrl(std::string_view url) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size() && url[scheme.size()] != '/') return true;
  }
  return false;
}

// [SECTION] The library

namespace {

// The functions of libcurl the backend calls, from the library opened at run time.
struct Curl {
  CURLcode (*globalInit)(long flags) = nullptr;
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL* curl) = nullptr;
  void (*easyReset)(CURL* curl) = nullptr;
  CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
  CURLcode (*easyPerform)(CURL* curl) = nullptr;
  CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
  const char* (*easyStrerror)(CURLcode code) = nullptr;
  curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
  void (*slistFreeAll)(curl_slist* list) = nullptr;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(library, name));
  return into != nullptr;
}

// libcurl, opened and set up for the process on first use (never closed: its global state
// lives until exit); nullptr when it is not installed or lacks a function.
const Curl* TheCurl() {
  static const Curl* const curl = []() -> const Curl* {
    void* library = dlopen(DEEPDRILL_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Curl functions;
    const bool bound = Bind(library, "curl_global_init", functions.globalInit) &&
                       Bind(library, "curl_easy_init", functions.easyInit) &&
                       Bind(library, "curl_easy_cleanup", functions.easyCleanup) &&
                       Bind(library, "curl_easy_reset", functions.easyReset) &&
                       Bind(library, "curl_easy_setopt", functions.easySetopt) &&
                       Bind(library, "curl_easy_perform", functions.easyPerform) &&
                       Bind(library, "curl_easy_getinfo", functions.easyGetinfo) &&
                       Bind(library, "curl_easy_strerror", functions.easyStrerror) &&
                       Bind(library, "curl_slist_append", functions.slistAppend) &&
                       Bind(library, "curl_slist_free_all", functions.slistFreeAll);
    if (!bound || functions.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &functions;
  }();
  return curl;
}

}  // namespace

// [SECTION] The connection

// One libcurl handle, kept between requests so its connection stays open (keep-alive); one
// request at a time.
struct HttpBackend::Connection {
  std::mutex mutex;
  const Curl* library = TheCurl();
  CURL* curl = library != nullptr ? library->easyInit() : nullptr;

  Connection() = default;
  ~Connection() {
    if (curl != nullptr) library->easyCleanup(curl);
  }
};

HttpBackend::HttpBackend(Options options)
    : options_(std::move(options)), connection_(std::make_unique<Connection>()) {
  while (!options_.url.empty() && options_.url.back() == '/') options_.url.pop_back();
}

HttpBackend::~HttpBackend() { worker_.Stop(); }

BackendResult HttpBackend::Request(const char* method, const std::string& path, const std::string& body,
                                   bool session) {
  std::string token;
  if (session) {
    std::lock_guard lock(tokenMutex_);
    token = token_;
    if (token.empty()) return BackendResult(401, "bad token: sign in first");
  }
  std::lock_guard lock(connection_->mutex);
  CURL* curl = connection_->curl;
  if (curl == nullptr) return BackendResult(503, "the HTTP library cannot start");
  const Curl& lib = *connection_->library;
  lib.easyReset(curl);
  const std::string url = options_.url + path;
  std::string answer;
  curl_slist* headers = nullptr;
  headers = lib.slistAppend(headers, "Content-Type: application/json");
  const std::string authorization = "Authorization: Bearer " + token;
  if (!token.empty()) headers = lib.slistAppend(headers, authorization.c_str());
  // The variadic setter reads each value as the type its option takes: long, pointer or
  // function pointer, passed as exactly that.
  lib.easySetopt(curl, CURLOPT_URL, url.c_str());
  lib.easySetopt(curl, CURLOPT_CUSTOMREQUEST, method);
  lib.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
  lib.easySetopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.timeoutMs);
  lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  lib.easySetopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&answer));
  if (std::string_view(method) != "GET") {
    lib.easySetopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    lib.easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  const CURLcode code = lib.easyPerform(curl);
  long status = 0;
  lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.slistFreeAll(headers);
  if (code != CURLE_OK) return BackendResult(503, std::string("server unreachable: ") + lib.easyStrerror(code));
  return Answer(status, answer);
}

// [SECTION] Start-up and sign-in

void HttpBackend::Post(std::function<void()> task) { worker_.Post(std::move(task)); }

void HttpBackend::WaitIdle() { worker_.WaitIdle(); }

void HttpBackend::Initialize(std::function<void()> onInitialized) {
  Post([this, onInitialized = std::move(onInitialized)] {
    initialized_ = connection_->curl != nullptr && IsServerUrl(options_.url);
    if (onInitialized) onInitialized();
  });
}

void HttpBackend::CustomSignUp(std::string id, std::string password, std::string extra, Completion done) {
  Post([this, id = std::move(id), password = std::move(password), extra = std::move(extra), done = std::move(done)] {
    BackendResult result = Request("POST", "/v1/signup",
                                   Dumped({{"customId", id}, {"password", password}, {"extra", extra}}),
                                   false);
    if (done) done(std::move(result));
  });
}

void HttpBackend::CustomLogin(std::string id, std::string password, std::string extra, Completion done) {
  (void)extra;  // only account creation records it
  Post([this, id = std::move(id), password = std::move(password), done = std::move(done)] {
    BackendResult result =
        Request("POST", "/v1/login", Dumped({{"customId", id}, {"password", password}}), false);
    if (done) done(std::move(result));
  });
}

BackendResult HttpBackend::SaveToken(const BackendResult& signInResult) {
  if (!signInResult.IsSuccess() || signInResult.SessionToken().empty()) {
    return BackendResult(400, "bad result: it carries no sign-in session");
  }
  std::string previous;
  {
    std::lock_guard lock(tokenMutex_);
    previous = std::exchange(token_, signInResult.SessionToken());
  }
  // The session must still be live on the server: a token it refuses is not kept.
  const BackendResult check = Request("GET", "/v1/user", "", true);
  if (check.IsSuccess()) return BackendResult(200, "token saved");
  std::lock_guard lock(tokenMutex_);
  token_ = previous;
  return check.StatusCode() == 401 ? BackendResult(401, "bad token: the session has ended") : check;
}

// [SECTION] Requests

BackendResult HttpBackend::GetUserInfo() { return Request("GET", "/v1/user", "", true); }

BackendResult HttpBackend::CheckNicknameDuplication(std::string_view nickname) {
  return Request("POST", "/v1/nickname/check", Dumped({{"nickname", nickname}}), true);
}

BackendResult HttpBackend::CreateNickname(std::string_view nickname) {
  return Request("PUT", "/v1/nickname", Dumped({{"nickname", nickname}}), true);
}

BackendResult HttpBackend::Insert(std::string_view table, const nlohmann::json& values) {
  return Request("POST", "/v1/tables/" + Escaped(table), Dumped(values), true);
}

BackendResult HttpBackend::Update(std::string_view table, std::string_view inDate, const nlohmann::json& values) {
  return Request("PUT", "/v1/tables/" + Escaped(table) + "/" + Escaped(inDate), Dumped(values), true);
}

BackendResult HttpBackend::GetMyData(std::string_view table) {
  return Request("GET", "/v1/tables/" + Escaped(table), "", true);
}

BackendResult HttpBackend::UpdateRankingScore(std::string_view table, std::string_view column, int value,
                                              std::string_view inDate) {
  nlohmann::json report = {{"table", table}, {"column", column}, {"value", value}, {"inDate", inDate}};
  if (std::optional<std::string> run = BestRun()) report["replay"] = Base64(*run);
  return Request("POST", "/v1/rankings/score", Dumped(report), true);
}

std::optional<std::string> HttpBackend::BestRun() const {
  if (options_.bestRunFile.empty()) return std::nullopt;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(options_.bestRunFile, error);
  if (error || size == 0 || size > options_.maxRunFileBytes) return std::nullopt;
  std::ifstream in(options_.bestRunFile, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

BackendResult HttpBackend::GetRankTableList() { return Request("GET", "/v1/rankings", "", true); }

BackendResult HttpBackend::GetMyRank(std::string_view uuid, int gap) {
  return Request("GET", "/v1/rankings/" + Escaped(uuid) + "/me?gap=" + std::to_string(gap), "", true);
}

BackendResult HttpBackend::GetRankList(std::string_view uuid, int limit, int offset) {
  return Request("GET",
                 "/v1/rankings/" + Escaped(uuid) + "?limit=" + std::to_string(limit) + "&offset=" +
                     std::to_string(offset),
                 "", true);
}

BackendResult HttpBackend::GetServerTime() { return Request("GET", "/v1/time", "", false); }

}  // namespace deepdrill::platform
