/*
 * Turns the argument list into a CommandLine in one left-to-right pass, then tests the finished
 * set for options that exclude each other. The first problem ends the parse: its message goes into
 * the result's error, and the options read until then stay beside it, so a caller has to look at
 * error before using them. Values are checked here as far as their text allows, which lets the
 * code that runs the game use them without parsing defensively again. Files and folders are not
 * opened, so a path that does not exist still passes.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/QuotedInput.h"
#include "platform/services/HttpBackend.h"

namespace deepdrill {
namespace {

// 100 years of 365.25 days, which is 3,155,760,000 seconds.
constexpr double kMaxServerOffsetSec = 100.0 * 365.25 * 24 * 3600;

// Accepts the text only if the number fills it to the last character: for "12x" from_chars stops
// at the x, ptr falls short of end and the result is false. Leading spaces and a leading plus sign
// fail too, and a value too large for T comes back as an error in ec instead of wrapping.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first x, so "720x1280" gives 720 and 1280, while "720x12x80" fails because "12x80"
// is not wholly a number. The width may already be written when the height turns out bad, so the
// outputs count only when this returns true.
bool ParseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
  // Anything smaller cannot hold the portrait layout; anything larger is a typo.
  return w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLineResult result;
  CommandLine& o = result.options;
  // Returns a copy of the result with the message set, so each bad branch can leave the parser in
  // one statement.
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i onto it, so the loop's own increment then steps past it.
    // The argument is taken whatever it looks like, which is what lets "--server-offset -3600"
    // work although the value starts with a dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    // Parsing goes on after this flag, so a bad option later on the line still gives an error
    // instead of the help.
    if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--offline") {
      o.offline = true;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--autoplay-steer") {
      if (!value(v) || (v != "drag" && v != "keys" && v != "stick")) {
        return fail("--autoplay-steer must be drag, keys or stick");
      }
      // Choosing a steering turns the player on, so the checks after the loop need to test only
      // autoplay.
      o.autoplay = true;
      o.autoplaySteer = v;
    } else if (arg == "--timings") {
      o.timings = true;
    } else if (arg == "--dump-store") {
      o.dumpStore = true;
    } else if (arg == "--frames") {
      long long n = 0;
      // Zero is a real limit, kept apart from "no limit" by the optional: the frame loop then ends
      // before its first frame.
      if (!value(v) || !ParseNumber(v, n) || n < 0) return fail("--frames needs a number of frames (0 or more)");
      o.frames = n;
    } else if (arg == "--seed") {
      unsigned long long s = 0;
      // No range check is needed: for an unsigned type from_chars does not accept a minus sign, so
      // "-1" already fails to parse.
      if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a whole number (0 or more)");
      o.seed = s;
    } else if (arg == "--data-dir") {
      // An empty value is refused because an empty string in the options means "not given"; it
      // would silently select the default folder. The file options below follow the same rule.
      if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
      o.dataDir = v;
    } else if (arg == "--clock") {
      // The application's set-up parses this text again and dereferences the result unchecked, so
      // only text that parses may be stored.
      if (!value(v) || !platform::DateTime::ParseIso8601(v)) {
        return fail("--clock needs a date and time like 2026-12-22T09:30:00");
      }
      o.clock = v;
    } else if (arg == "--lang") {
      // The match is exact, including case, and StartingLanguage returns this name without
      // comparing it to the offered languages.
      if (!value(v) || (v != "English" && v != "Korean")) return fail("--lang must be English or Korean");
      o.lang = v;
    } else if (arg == "--size") {
      // An accepted width is at least 64, so a widthPx of 0 reliably means that no size was given;
      // the checks after the loop depend on that.
      if (!value(v) || !ParseSize(v, o.widthPx, o.heightPx)) {
        return fail("--size needs WIDTHxHEIGHT in pixels, e.g. 720x1280");
      }
    } else if (arg == "--server-offset") {
      // from_chars also reads "inf" and "nan" as doubles. The finite test is what stops nan, since
      // comparing it with the limit is false and would let it through.
      double sec = 0.0;
      // A century either way covers any test of calendar rules; more is a typo that would
      // push dates out of the calendar's range.
      if (!value(v) || !ParseNumber(v, sec) || !std::isfinite(sec) || std::abs(sec) > kMaxServerOffsetSec) {
        return fail("--server-offset needs a number of seconds within 100 years, e.g. -3600 or 12.5");
      }
      o.serverOffsetSec = sec;
    } else if (arg == "--server") {
      if (!value(v) || !platform::HttpBackend::IsServerUrl(v)) {
        return fail("--server needs a ranking server's address, e.g. http://127.0.0.1:8080");
      }
      o.serverUrl = v;
    } else if (arg == "--script") {
      if (!value(v) || v.empty()) return fail("--script needs a script file");
      o.scriptFile = v;
    } else if (arg == "--icon") {
      if (!value(v) || v.empty()) return fail("--icon needs a PNG file to write");
      o.iconFile = v;
    } else if (arg == "--screenshot") {
      if (!value(v) || v.empty()) return fail("--screenshot needs a folder");
      o.screenshotDir = v;
    } else if (arg == "--replay") {
      if (!value(v) || v.empty()) return fail("--replay needs a replay file");
      o.replayFile = v;
    } else if (arg == "--verify") {
      if (!value(v) || v.empty()) return fail("--verify needs a replay file");
      o.verifyFile = v;
    } else {
      return fail("unknown option: " + platform::QuotedInput(arg));
    }
  }
  // These checks wait for the end of the loop so that the order of the options does not matter.
  // The optionals are tested for presence, not value: "--frames 0" or "--server-offset 0" beside
  // --verify is refused as well.
  if (!o.verifyFile.empty()) {
    // The verifier plays on its own: no window, no data folder, no input but the file's
    // (--timings only tells of the program's own run, on standard error).
    const bool alone = !o.headless && !o.frames && !o.seed && o.dataDir.empty() && o.clock.empty() &&
                       !o.offline && o.lang.empty() && o.widthPx == 0 && !o.dumpStore && !o.serverOffsetSec &&
                       o.scriptFile.empty() && o.screenshotDir.empty() && !o.autoplay && o.replayFile.empty() &&
                       o.iconFile.empty() && o.serverUrl.empty();
    if (!alone) return fail("--verify checks a replay on its own: give it no other option");
  }
  if (!o.replayFile.empty()) {
    // A replay is played by the input it holds, at the screen size it was played at.
    if (o.autoplay) return fail("--replay plays the replay's own input: drop --autoplay");
    if (o.widthPx != 0) return fail("--replay plays at the replay's own screen size: drop --size");
    // RunGame turns to the replay before it looks at dumpStore, so without this check the dump
    // would be dropped silently.
    if (o.dumpStore) return fail("--replay and --dump-store cannot be used together");
  }
  return result;
}

// This text is kept in step by hand: a new branch in ParseCommandLine needs its line here, and the
// default sizes quoted repeat constants in GameApp.cpp.
std::string CommandLineHelp() {
  return "usage: deepdrill [options]\n"
         "  --headless             no window: simulated clock, exactly 1/60 s of game time a frame\n"
         "  --frames N             stop after N frames\n"
         "  --seed S               seed of the game-wide random generator\n"
         "  --data-dir DIR         where the store and the logs live\n"
         "  --clock ISO-8601       the device clock at start, e.g. 2026-12-22T09:30:00 (headless)\n"
         "  --offline              the device reports no internet\n"
         "  --lang English|Korean  language of this run (otherwise the one chosen in the options,\n"
         "                         else the system locale's); the choice stored is kept\n"
         "  --size WxH             screen size in pixels (default 720x1280 headless, a 450x800 window)\n"
         "  --server-offset SEC    server clock minus device clock, in seconds\n"
         "  --server URL           sign in to the ranking server at URL (deepdrill-server) instead of\n"
         "                         the embedded backend\n"
         "  --script FILE          scripted input\n"
         "  --screenshot DIR       write a PNG into DIR at each 'shot' step of the script\n"
         "  --autoplay             a built-in player plays the stage ladder\n"
         "  --autoplay-steer HOW   the built-in player steers by drag, keys or stick (a virtual\n"
         "                         controller's); implies --autoplay\n"
         "  --replay FILE          play a replay back (in the window, or headless with --script and\n"
         "                         --screenshot); nothing of the player's is read or written\n"
         "  --verify FILE          replay a run headless as fast as it goes and print one JSON line:\n"
         "                         exit 0 verified, 1 not, 2 not a replay this game can play; a\n"
         "                         file carrying its run's earlier stages is verified whole\n"
         "  --dump-store           print every stored key and value as one JSON object, then exit\n"
         "                         (reads only; says so when there is no store)\n"
         "  --icon FILE            draw the program's icon (a 256x256 PNG) into FILE, then exit\n"
         "  --timings              at the end, print on standard error when main began, the first\n"
         "                         frame was presented and the program ended (monotonic clock, ns),\n"
         "                         and the most memory it held (KB)\n"
         "  --version              print the version, then exit\n"
         "  --help                 print this list, then exit\n";
}

}  // namespace deepdrill
