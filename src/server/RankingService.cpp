// RankingService: routing, limits, sessions and the one log line of each refusal.
//
// Index
//   [SECTION] Helpers (paths, queries, bodies, answers)
//   [SECTION] Entry points
//   [SECTION] Routes

#include "server/RankingService.h"

#include <sodium.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <chrono>
#include <climits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>


namespace deepdrill::server {

using platform::BackendResult;

// [SECTION] Helpers (paths, queries, bodies, answers)

namespace {

constexpr std::size_t kMaxLoggedPathBytes = 160;

// Turns each "%41" into its byte ('A') and copies the rest, so '+' stays a plus. The result may
// hold any byte, a '/' or a NUL included. A '%' without two hex digits after it gives nullopt.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Keeps from_chars inside the view: in "a%4" the '%' is at 1 and the size is 3, so 1 + 2 >= 3
    // refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // The end has to be checked too, because from_chars succeeds on a partial number: "%4g" reads
    // as 4 and stops at the 'g'.
    if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out.push_back(static_cast<char>(value));
    i += 2;
  }
  return out;
}

// The path's segments after the leading '/', each percent-decoded; nullopt for a path that
// does not decode.
std::optional<std::vector<std::string>> Segments(std::string_view path) {
  std::vector<std::string> segments;
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  // Splitting comes before decoding, so an encoded slash stays inside its segment:
  // "/v1/tables/a%2Fb" gives "v1", "tables" and "a/b". A trailing slash adds no segment, while a
  // doubled one adds an empty segment.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::optional<std::string> segment = PercentDecoded(path.substr(0, slash));
    if (!segment) return std::nullopt;
    segments.push_back(*segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// The integer value of name in the query ("gap=2&x=y"); fallback when absent, nullopt when
// present but no integer.
std::optional<std::int64_t> QueryInteger(std::string_view query, std::string_view name, std::int64_t fallback) {
  // The first pair that has the name and a '=' decides. For gap, "gap" alone is skipped and ends
  // in the fallback, while "gap=" and "gap=2x" give nullopt, as does a number too large for 64
  // bits. Names and values are compared as sent, without percent-decoding.
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name && eq != std::string_view::npos) {
      const std::string_view text = pair.substr(eq + 1);
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
      return value;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return fallback;
}

// A path as a log line may show it: no control bytes, no query, not too long.
std::string LoggedPath(std::string_view target) {
  // The text is the raw target, so an encoded line break shows as "%0A"; a real control byte
  // becomes '?' and cannot split the log line in two. Refuse uses this for the method as well,
  // which the client also chooses.
  std::string path(target.substr(0, target.find('?')).substr(0, kMaxLoggedPathBytes));
  for (char& c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return path;
}

std::string LoggedAddress(std::string_view address) {
  std::string text(address.substr(0, 64));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

ServiceResponse Json(int status, nlohmann::json body) {
  ServiceResponse response;
  response.status = status;
  // An answer without content has no body in HTTP.
  // A text that is no UTF-8 (an exception's reason may quote one) is written with
  // replacement characters rather than failing the answer.
  if (status != 204) response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

ServiceResponse Message(int status, std::string_view message) {
  return Json(status, {{"message", std::string(message)}});
}

// A store's answer as the response: its JSON, its message and (for a sign-in) its token.
ServiceResponse Answer(const BackendResult& result) {
  nlohmann::json body = result.GetReturnValuetoJSON();
  // The message and token below need an object to go into, so any other value, null included, is
  // wrapped as {"value": ...}. A "message" the store put in its own JSON is overwritten.
  if (!body.is_object()) body = {{"value", body}};
  body["message"] = result.GetMessage();
  if (!result.SessionToken().empty()) body["token"] = result.SessionToken();
  return Json(result.StatusCode(), std::move(body));
}

// The text field name of body, or nullopt when absent or of another type.
std::optional<std::string> TextField(const nlohmann::json& body, const char* name) {
  const auto field = body.find(name);
  if (field == body.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
}

std::optional<std::string> Base64Decoded(std::string_view text) {
  // Every full group of four characters yields at most three bytes, and the extra three cover a
  // cut-off group: 8 characters get 9 bytes of room and fill at most 6. The final resize drops the
  // surplus.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first character outside the alphabet and still
  // reports success, so the comparison with the text's end is what refuses trailing rubbish. No
  // characters are ignored, so line breaks are refused, and this variant requires the '=' padding.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

// [SECTION] Entry points

RankingService::RankingService(RankingStorage& store, Options options)
    : store_(store),
      options_(std::move(options)),
      perAddress_(options_.ratePerAddress),
      perSession_(options_.ratePerSession) {
  // A negative result is the failure; 1 only means that the library was already initialised. The
  // store is kept by reference and has to outlive the service.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

// Both rate limiters take their time from here. A steady clock does not jump when the system time
// is set, so such a change can neither lift nor prolong a limit.
std::int64_t RankingService::NowMs() const {
  if (options_.nowMs) return options_.nowMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// HttpServer asks this before Handle: true sends the request to the slow pool, false has it
// answered on the connection's own event loop. A new route that hashes or replays belongs in this
// list, or it would hold up the other connections of that loop.
bool RankingService::IsSlow(const ServiceRequest& request) {
  const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
  return request.method == "POST" && (path == "/v1/signup" || path == "/v1/login" || path == "/v1/rankings/score");
}

// Handle runs on several event loops and on the pool at once. The mutex keeps lines for the
// standard error whole, but a log function from the options is called without it and must cope
// with concurrent calls.
void RankingService::LogLine(const std::string& line) {
  if (options_.log) {
    options_.log(line);
    return;
  }
  static std::mutex oneLine;
  std::lock_guard lock(oneLine);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Writes the log line and builds the response in one go. The message goes into both unaltered, so
// it must not quote a password, a token or a body.
ServiceResponse RankingService::Refuse(int status, std::string_view message, const ServiceRequest& request) {
  LogLine(std::to_string(status) + " " + LoggedPath(request.method) + " " + LoggedPath(request.target) + " from " +
          LoggedAddress(request.address) + ": " + std::string(message));
  return Message(status, message);
}

// Checks the address's limit, routes the request, then logs the outcome if it is a refusal. The
// limit comes first, so requests that end in 404 or 401 count against it too. An exception from
// the store or a route becomes a 500 that carries its text.
ServiceResponse RankingService::Handle(const ServiceRequest& request) {
  std::string_view target = request.target;
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  ServiceResponse response;
  try {
    if (!perAddress_.Allow(request.address, NowMs())) {
      return Refuse(429, "too many requests from this address", request);
    }
    response = Route(request, path, query);
  } catch (const std::exception& e) {
    return Refuse(500, std::string("internal error: ") + e.what(), request);
  }
  // Routes return their refusals without logging them, so the line is written here, once for all.
  // The 429 and 500 above have returned already and are not logged twice.
  if (response.status >= 400) {
    // The message is the store's or the route's own text, never a value the player sent.
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    const std::string message = body.is_object() && body.contains("message") && body["message"].is_string()
                                    ? body["message"].get<std::string>()
                                    : std::string("refused");
    // Called for its log line alone; the client gets the route's own response.
    Refuse(response.status, message, request);
  }
  return response;
}

// [SECTION] Routes

ServiceResponse RankingService::Route(const ServiceRequest& request, std::string_view path, std::string_view query) {
  // The tests below run from top to bottom and the first matching path decides. The method is
  // checked after the path, so a known path with the wrong method gets 405 rather than 404.
  const std::optional<std::vector<std::string>> decoded = Segments(path);
  if (!decoded || decoded->empty() || decoded->front() != "v1") return Message(404, "no such request");
  const std::vector<std::string> segments(decoded->begin() + 1, decoded->end());
  const std::string& method = request.method;
  // Matches the segments after "v1" one by one. "*" stands for exactly one segment of any text, so
  // {"tables", "*"} takes "tables/T" but not "tables/T/X".
  const auto is = [&](std::initializer_list<std::string_view> names) {
    if (segments.size() != names.size()) return false;
    std::size_t i = 0;
    for (const std::string_view name : names) {
      if (name != "*" && segments[i] != name) return false;
      ++i;
    }
    return true;
  };
  const auto parsedBody = [&]() -> std::optional<nlohmann::json> {
    // The parser would stop at a NUL byte and take what came before it as the whole body.
    if (request.body.find('\0') != std::string::npos) return std::nullopt;
    // With exceptions switched off, bad JSON comes back as a discarded value, so a malformed or
    // empty body ends in a 400 instead of the 500 an exception would bring.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::nullopt;
    return body;
  };

  // Without a session.
  if (is({"time"})) {
    if (method != "GET") return Message(405, "GET only");
    return Answer(store_.ServerTime());
  }
  if (is({"signup"}) || is({"login"})) {
    if (method != "POST") return Message(405, "POST only");
    const std::optional<nlohmann::json> body = parsedBody();
    if (!body) return Message(400, "malformed JSON: an object expected");
    const std::optional<std::string> id = TextField(*body, "customId");
    const std::optional<std::string> password = TextField(*body, "password");
    if (!id || !password) return Message(400, "bad parameters: customId and password are texts");
    // Both routes share the checks above, and the first segment picks the call. "extra" is
    // optional: when absent or not a text, it is passed as an empty text.
    if (segments[0] == "login") return Answer(store_.Login(*id, *password));
    return Answer(store_.SignUp(*id, *password, TextField(*body, "extra").value_or("")));
  }

  // Everything else is a signed-in player's.
  const std::optional<std::int64_t> account = store_.SessionAccount(request.bearer);
  if (!account) return Message(401, "bad token: sign in first");
  // The limit is keyed by account, so several sessions of one player share it. It has to follow
  // the session lookup, which supplies the key.
  if (!perSession_.Allow(std::to_string(*account), NowMs())) return Message(429, "too many requests from this session");

  if (is({"user"})) {
    if (method != "GET") return Message(405, "GET only");
    return Answer(store_.UserInfo(*account));
  }
  if (is({"nickname", "check"}) || is({"nickname"})) {
    // The two paths differ in length: "nickname/check" has two segments and asks by POST,
    // "nickname" has one and sets the name by PUT.
    const bool check = segments.size() == 2;
    if (method != (check ? "POST" : "PUT")) return Message(405, check ? "POST only" : "PUT only");
    const std::optional<nlohmann::json> body = parsedBody();
    if (!body) return Message(400, "malformed JSON: an object expected");
    const std::optional<std::string> nickname = TextField(*body, "nickname");
    if (!nickname) return Message(400, "bad nickname: a text expected");
    return Answer(check ? store_.CheckNickname(*account, *nickname) : store_.CreateNickname(*account, *nickname));
  }
  // The table name and the columns go to the store as sent; the one thing settled here is that the
  // body is an object.
  if (is({"tables", "*"})) {
    if (method == "GET") return Answer(store_.MyRows(*account, segments[1]));
    if (method != "POST") return Message(405, "GET or POST only");
    const std::optional<nlohmann::json> body = parsedBody();
    if (!body) return Message(400, "malformed JSON: an object expected");
    return Answer(store_.Insert(*account, segments[1], *body));
  }
  if (is({"tables", "*", "*"})) {
    if (method != "PUT") return Message(405, "PUT only");
    const std::optional<nlohmann::json> body = parsedBody();
    if (!body) return Message(400, "malformed JSON: an object expected");
    return Answer(store_.Update(*account, segments[1], segments[2], *body));
  }
  // Must stay ahead of the {"rankings", "*"} test, which would also match "rankings/score" and
  // answer a reported score with "GET only".
  if (is({"rankings", "score"})) {
    if (method != "POST") return Message(405, "POST only");
    const std::optional<nlohmann::json> body = parsedBody();
    if (!body) return Message(400, "malformed JSON: an object expected");
    const std::optional<std::string> table = TextField(*body, "table");
    const std::optional<std::string> column = TextField(*body, "column");
    const std::optional<std::string> inDate = TextField(*body, "inDate");
    const auto value = body->find("value");
    // The JSON type counts, not the numeric value: 5 is accepted, while 5.0 is parsed as a
    // floating-point number and refused.
    if (!table || !column || !inDate || value == body->end() || !value->is_number_integer()) {
      return Message(400, "bad parameters: table, column and inDate are texts, value an integer");
    }
    const std::int64_t score = value->get<std::int64_t>();
    if (score < INT32_MIN || score > INT32_MAX) return Message(400, "bad value: out of range");
    std::string replay;
    // A replay is optional here, and without one the store gets an empty text. A field that is
    // present but no text, even null, is refused rather than treated as absent.
    if (const std::optional<std::string> text = TextField(*body, "replay")) {
      const std::optional<std::string> bytes = Base64Decoded(*text);
      if (!bytes) return Message(400, "bad replay: not base64");
      replay = *bytes;
    } else if (body->contains("replay")) {
      return Message(400, "bad replay: base64 text expected");
    }
    return Answer(store_.ReportScore(*account, *table, *column, score, *inDate, replay));
  }
  if (is({"rankings"})) {
    if (method != "GET") return Message(405, "GET only");
    return Answer(store_.RankTables());
  }
  if (is({"rankings", "*", "me"})) {
    if (method != "GET") return Message(405, "GET only");
    // Only the form of the number is checked, here and for limit and offset below: a value such as
    // -5 reaches the store as given.
    const std::optional<std::int64_t> gap = QueryInteger(query, "gap", 0);
    if (!gap) return Message(400, "bad gap: an integer expected");
    return Answer(store_.MyRank(*account, segments[1], *gap));
  }
  if (is({"rankings", "*"})) {
    if (method != "GET") return Message(405, "GET only");
    const std::optional<std::int64_t> limit = QueryInteger(query, "limit", 10);
    const std::optional<std::int64_t> offset = QueryInteger(query, "offset", 0);
    if (!limit || !offset) return Message(400, "bad limit or offset: integers expected");
    return Answer(store_.RankList(segments[1], *limit, *offset));
  }
  if (is({"replays", "*"})) {
    if (method != "GET") return Message(405, "GET only");
    // The one route whose success is raw bytes, so it builds the response itself instead of going
    // through Json. The account is not passed on: the lookup goes by the path segment alone.
    std::optional<std::string> bytes = store_.Replay(segments[1]);
    if (!bytes) return Message(404, "not found: no such replay");
    ServiceResponse response;
    response.status = 200;
    response.body = std::move(*bytes);
    response.contentType = "application/octet-stream";
    return response;
  }
  return Message(404, "no such request");
}

}  // namespace deepdrill::server
