/*
 * Parsing goes in two passes: the loop reads each option with its value and checks it alone, then
 * the checks after it judge the combination. The order of options therefore doesn't matter, and a
 * repeated option keeps its last value. The first problem ends parsing through fail. Options
 * stored before that stay in the result, so a caller must look at error before using them.
 */
#include "server/ServerCommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/QuotedInput.h"

namespace deepdrill::server {
namespace {

// The whole text must be the number: from_chars stops at the first character it can't use, so
// "80x" leaves ptr short of end and is refused. A leading space or plus sign fails too, as does a
// value too large for T. out may already be written when this returns false.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

ServerCommandLineResult ParseServerCommandLine(const std::vector<std::string>& args) {
  ServerCommandLineResult result;
  ServerCommandLine& o = result.options;
  // Returns a copy of result with the message set, so each caller can return it in one statement.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string v;
    // Steps i onto the value, so the loop's own increment lands on the next option. The value is
    // taken whatever it looks like: in "--port -1" the -1 gets as far as the range check.
    auto value = [&] {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    // from_chars reads "inf" and "nan" as doubles, so a successful parse alone doesn't make a
    // usable rate. Fractions pass: 0.5 is one request every two seconds.
    auto rate = [&](double& out) {
      return value() && ParseNumber(v, out) && std::isfinite(out) && out >= 0 && out <= 1e9;
    };
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--data-dir") {
      if (!value() || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else if (arg == "--postgres") {
      if (!value() || v.empty()) return fail("--postgres needs a connection text, e.g. \"host=127.0.0.1 dbname=deepdrill\"");
      o.postgres = v;
    } else if (arg == "--redis") {
      // Splits at the last colon, so an IPv6 host keeps its own: "::1:6379" gives host "::1" and
      // port 6379. A missing value takes the same path as a missing colon. The colon test comes
      // first in the condition below, before substr uses the position.
      const std::size_t colon = value() ? v.rfind(':') : std::string::npos;
      int port = 0;
      if (colon == std::string::npos || colon == 0 || !ParseNumber(std::string_view(v).substr(colon + 1), port) ||
          port < 1 || port > 65535) {
        return fail("--redis needs HOST:PORT, e.g. 127.0.0.1:6379");
      }
      o.redisHost = v.substr(0, colon);
      o.redisPort = port;
    } else if (arg == "--port") {
      // Parsed into a local because o.port is an optional whose presence selects serving.
      int port = 0;
      if (!value() || !ParseNumber(v, port) || port < 0 || port > 65535) {
        return fail("--port needs a port number from 0 to 65535 (0: any free one)");
      }
      o.port = port;
    } else if (arg == "--listen") {
      if (!value() || v.empty()) return fail("--listen needs an address, e.g. 0.0.0.0 or ::");
      o.listen = v;
    } else if (arg == "--top") {
      long long n = 0;
      if (!value() || !ParseNumber(v, n) || n < 1) return fail("--top needs a number of entries (1 or more)");
      o.top = n;
    } else if (arg == "--cert") {
      if (!value() || v.empty()) return fail("--cert needs a PEM certificate file");
      o.certificate = v;
    } else if (arg == "--key") {
      if (!value() || v.empty()) return fail("--key needs a PEM private key file");
      o.key = v;
    } else if (arg == "--threads") {
      if (!value() || !ParseNumber(v, o.threads) || o.threads < 1 || o.threads > 256) {
        return fail("--threads needs a number from 1 to 256");
      }
    } else if (arg == "--max-body") {
      // The upper bound 1LL << 30 is the 1073741824 in the message.
      if (!value() || !ParseNumber(v, o.maxBodyBytes) || o.maxBodyBytes < 1024 || o.maxBodyBytes > (1LL << 30)) {
        return fail("--max-body needs a number of bytes from 1024 to 1073741824");
      }
    } else if (arg == "--rate-per-address") {
      if (!rate(o.ratePerAddress)) return fail("--rate-per-address needs requests a second (0: no limit)");
    } else if (arg == "--rate-per-session") {
      if (!rate(o.ratePerSession)) return fail("--rate-per-session needs requests a second (0: no limit)");
    } else if (arg == "--session-hours") {
      // The limit is 24 * 3660 = 87840 hours, ten years of 366 days. NaN would slip past both
      // comparisons, hence the isfinite test.
      if (!value() || !ParseNumber(v, o.sessionHours) || !std::isfinite(o.sessionHours) || o.sessionHours <= 0 ||
          o.sessionHours > 24.0 * 3660) {
        return fail("--session-hours needs a number of hours above 0, at most ten years");
      }
    } else if (arg == "--session-check-ms") {
      if (!value() || !ParseNumber(v, o.sessionCheckMs) || o.sessionCheckMs < 0 || o.sessionCheckMs > 60000) {
        return fail("--session-check-ms needs milliseconds from 0 to 60000");
      }
    } else if (arg == "--password-cost") {
      if (!value() || (v != "interactive" && v != "minimum")) {
        return fail("--password-cost must be interactive or minimum");
      }
      // Assigned from the comparison rather than only set to true, so a later "interactive" undoes
      // an earlier "minimum".
      o.minimumPasswordCost = v == "minimum";
    } else {
      return fail("unknown option: " + platform::QuotedInput(arg));
    }
  }
  // Help needs neither storage nor mode, so it leaves before those checks. A bad option beside
  // --help has already failed in the loop.
  if (o.help) return result;
  // An empty string means the option was not given, since the loop refuses empty values and a
  // --redis without a host. Either option alone selects scale-out, and the next check then asks
  // for the other.
  const bool scaleOut = !o.postgres.empty() || !o.redisHost.empty();
  if (scaleOut && (o.postgres.empty() || o.redisHost.empty())) {
    return fail("the scale-out storage needs both --postgres and --redis");
  }
  if (scaleOut && !o.dataDir.empty()) {
    return fail("--data-dir is the SQLite storage, --postgres and --redis the scale-out one: one of them");
  }
  if (!scaleOut && o.dataDir.empty()) {
    return fail("--data-dir is needed (the folder of the ranking's file), or --postgres and --redis");
  }
  // Tests whether a port was given, not its value, so --port 0 counts as serving.
  if (o.port && o.top) return fail("--port serves and --top prints: one of them");
  if (!o.port && !o.top) return fail("--port P to serve, or --top N to print the best entries");
  // The two sides differ only when exactly one of the files was given; neither means no TLS.
  if (o.certificate.empty() != o.key.empty()) return fail("TLS needs both --cert and --key");
  return result;
}

// The defaults here are plain text, repeated from the member initialisers of ServerCommandLine,
// and must change together with them: 12LL << 20 there is the 12582912 printed for --max-body.
std::string ServerCommandLineHelp() {
  return "usage: deepdrill-server (--data-dir DIR | --postgres TEXT --redis HOST:PORT) (--port P | --top N)\n"
         "                        [options]\n"
         "  --data-dir DIR            the folder of the ranking's SQLite file (ranking.db): one server\n"
         "  --postgres TEXT           scale out: accounts, sessions, rows and replays in PostgreSQL\n"
         "                            (a libpq connection text), shared by every server process\n"
         "  --redis HOST:PORT         scale out: the ranks in Redis sorted sets, shared likewise\n"
         "  --port P                  serve on port P (0: any free one; the port is printed)\n"
         "  --listen ADDR             the address to serve on (default 127.0.0.1, loopback only)\n"
         "  --top N                   print the N best entries as JSON lines (rank, nickname,\n"
         "                            score), then exit\n"
         "  --cert FILE --key FILE    serve TLS with this PEM certificate chain and private key\n"
         "  --threads N               threads reading and writing connections (default 4)\n"
         "  --max-body BYTES          largest request body taken (default 12582912: the\n"
         "                            largest replay, written in base64)\n"
         "  --rate-per-address N      requests a second from one address (default 50; 0: no limit)\n"
         "  --rate-per-session N      requests a second of one session (default 20; 0: no limit)\n"
         "  --session-hours H         how long a sign-in lasts (default 720)\n"
         "  --session-check-ms MS     scale out: how long a server trusts a session it found live\n"
         "                            before it asks PostgreSQL again, the longest a sign-in on\n"
         "                            another server takes to end the earlier session here\n"
         "                            (default 1000; 0: ask every time)\n"
         "  --password-cost C         interactive (default) or minimum (tests and benchmarks only)\n"
         "  --help                    print this list, then exit\n";
}

}  // namespace deepdrill::server
