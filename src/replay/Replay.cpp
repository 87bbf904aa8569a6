// Index
//   [SECTION] Start state       what the game can start a run from
//   [SECTION] Header            the JSON line
//   [SECTION] File              encoding, decoding, loading
#include "replay/Replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/GameData.h"
#include "platform/Application.h"
#include "platform/services/Sha256.h"
#include "replay/ReplayStepCodes.h"
#include "replay/ReplayStepReader.h"

namespace deepdrill {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Encode writes the checksum, checkpoint and digest sizes and DecodeFile measures by them.
// Changing one without a new format makes existing files unreadable.
constexpr std::size_t kChecksumBytes = platform::Sha256::kDigestSize;
constexpr std::size_t kCheckpointBytes = 4;
// Two digits stand for each digest byte, so a 32-byte SHA-256 digest takes 64 characters.
constexpr std::size_t kDigestHexChars = 2 * platform::Sha256::kDigestSize;
// Far above any stage, score or count the ladder reaches, and far below the edges of an int.
constexpr int kMaxCount = 100'000'000;
// The fixed step is longer than a 1/60 s input step, so the time gathered towards it has to travel
// in the start state. The phase limit below comes to about 0.0367 s.
constexpr double kFixedStepSec = 0.02;
// A run starts inside a frame of one step, whose time is gathered before its fixed steps.
constexpr double kMaxFixedStepPhaseSec = kFixedStepSec + 1.0 / 60.0 + 1e-9;
// Both edges are accepted. DecodeFile relies on -1 and kMaxScreenPx + 1 lying outside this range
// when it clamps a size.
constexpr int kMinScreenPx = 64;
constexpr int kMaxScreenPx = 8192;
// The pointer and axes arrays reach this depth exactly: the header object, "start", "input", then
// the array. Nesting a new member any deeper needs a higher limit, or the game refuses the files
// it writes.
constexpr int kMaxHeaderDepth = 4;

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  return platform::Sha256::ToHex(std::span<const std::uint8_t>(bytes, count));
}

// Writes each 32-bit word with its most significant byte first, so the text is the same on every
// machine. A word of 31 becomes "0000001f". RandomFromHex is the inverse and must keep the same
// order.
std::string RandomHex(const platform::SeededRandom::State& state) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < state.size(); ++i) {
    for (std::size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * b));
  }
  return Hex(bytes.data(), bytes.size());
}

// Upper-case letters give -1 like any other foreign character, so a value has just one accepted
// spelling.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The length is compared first, so text of another size is refused without looking at its
// characters.
bool IsLowerHex(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

// Gives nullopt for a wrong length or a character outside 0-9 and a-f; otherwise the digits are
// known to be good before the loop uses them.
std::optional<platform::SeededRandom::State> RandomFromHex(std::string_view text) {
  if (!IsLowerHex(text, 32)) return std::nullopt;
  platform::SeededRandom::State state{};
  for (std::size_t i = 0; i < 32; ++i) {
    // Digits 0 to 7 fill word 0, 8 to 15 word 1, and so on. Each digit moves the earlier ones up
    // four bits: a word ending in "1f" holds 1, then 1 * 16 + 15 = 31.
    state[i / 8] = (state[i / 8] << 4) | static_cast<std::uint32_t>(HexDigit(text[i]));
  }
  return state;
}

}  // namespace

// [SECTION] Start state

std::string RunStartState::Impossible() const {
  // Both ends belong to the range. The first failing check supplies the reason, so later checks
  // may build on earlier ones, as the one on wins does with a stage already known to be in range.
  const auto outside = [](int value, int lo, int hi) { return value < lo || value > hi; };
  if (outside(stage, 0, kMaxCount)) return "a stage of " + std::to_string(stage);
  if (outside(wins, 0, stage)) return std::to_string(wins) + " wins in a row with " + std::to_string(stage) + " stages cleared";
  // The best score may equal the carried score but not lie below it: a score of 500 with a best of
  // 400 is refused.
  if (outside(score, 0, kMaxCount) || outside(best, score, kMaxCount)) {
    return "a carried score of " + std::to_string(score) + " with a best of " + std::to_string(best);
  }
  if (outside(hp, 0, kMaxCount)) return std::to_string(hp) + " hit points carried";
  // Score and hit points are carried only from a cleared stage, and giving up drops them.
  if (wins == 0 && (score != 0 || hp != 0)) return "a score or hit points carried without a stage cleared";
  if (outside(coins, 0, kMaxCount) || outside(reviveItems, 0, kMaxCount)) return "a negative or vast count of coins or items";
  if (outside(mission, 0, MissionCV::FullCount)) return "mission " + std::to_string(mission);
  // -1 is a valid value here, meaning that no skin is equipped, so the range starts below zero.
  if (outside(skin, -1, SkinCV::SkinFullCount - 1)) return "skin " + std::to_string(skin);
  if (outside(clearStreak, 0, wins)) return std::to_string(clearStreak) + " clears in a row with " + std::to_string(wins) + " wins";
  if (language != "English" && language != "Korean") return "the language " + language;
  if (outside(screenWidthPx, kMinScreenPx, kMaxScreenPx) || outside(screenHeightPx, kMinScreenPx, kMaxScreenPx)) {
    return "a screen of " + std::to_string(screenWidthPx) + "x" + std::to_string(screenHeightPx);
  }
  // The comparison is written as a negated "inside" test because every comparison with a NaN is
  // false: a NaN phase fails here, where a plain "outside" test would let it through.
  if (!(fixedStepPhaseSec >= 0.0 && fixedStepPhaseSec < kMaxFixedStepPhaseSec)) {
    return "a fixed step phase beyond a step and a frame";
  }
  const platform::Input::FrameState& in = input;
  // A position passes only when KeptPosition gives it back unchanged. The steps are told as
  // differences from this position, so it has to be one the input itself could hold.
  if (platform::Input::KeptPosition(in.position) != in.position) return "a pointer off the grid or beyond reach";
  for (const float axis : in.axes) {
    // The negated test refuses NaN as well as values beyond 1. A remainder of exactly zero means
    // the axis is a whole number of kAxisStep, the unit in which packed steps tell stick movement.
    if (!(std::abs(axis) <= 1.0f) || std::fmod(axis, platform::Input::kAxisStep) != 0.0f) return "a stick off its grid";
  }
  // Masking out the known switches leaves a nonzero value if even one unknown bit is held.
  if ((in.switchesHeld & ~replay_codes::kSwitchBits) != 0 || in.pads < 0 || in.pads > replay_codes::kMaxPads) {
    return "keys or controllers this game does not know";
  }
  if ((random[0] | random[1] | random[2] | random[3]) == 0) return "a random generator state no generator has";
  return {};
}

// Subtracting one keeps a checkpoint from falling on the last step, whose state the outcome's
// digest covers. 30 steps give 29 / 30 = 0 checkpoints, 31 give 1, 60 still give 1 and 61 give 2.
// Zero or negative counts give 0.
std::int64_t Replay::CheckpointCount(std::int64_t steps) {
  return steps > 0 ? (steps - 1) / kCheckpointEverySteps : 0;
}

// [SECTION] Header

namespace {

// The ordered JSON type keeps members in the order written here, so equal replays encode to equal
// bytes. DecodeFile finds members by name, so a name changed here must change there too.
ordered_json HeaderJson(const Replay& r, const std::vector<std::size_t>& earlierBytes) {
  const RunStartState& s = r.start;
  // In this library's initializer lists, a list made up only of pairs that begin with a string
  // becomes an object and any other list an array. So "input" is an object, while "pointer" is an
  // array of a boolean and two numbers.
  ordered_json start = {
      {"stage", s.stage},         {"wins", s.wins},
      {"score", s.score},         {"hp", s.hp},
      {"best", s.best},           {"coins", s.coins},
      {"reviveItems", s.reviveItems}, {"mission", s.mission},
      {"skin", s.skin},           {"clearStreak", s.clearStreak},
      {"sound", s.sound},         {"vibrate", s.vibrate},
      {"lowHPAlert", s.lowHPAlert}, {"language", s.language},
      {"online", s.online},       {"appPaused", s.appPaused},
      {"fixedStepPhase", s.fixedStepPhaseSec}, {"random", RandomHex(s.random)},
      {"input",
       {{"pointer", {s.input.held, s.input.position.x, s.input.position.y}},
        {"switches", s.input.switchesHeld},
        {"axes", s.input.axes},
        {"pads", s.input.pads}}},
  };
  ordered_json outcome = {{"score", r.outcome.score},
                          {"cleared", r.outcome.cleared},
                          {"hp", r.outcome.hp},
                          {"steps", r.outcome.steps},
                          {"digest", r.outcome.digest}};
  // The format follows from the content: with no earlier stages the header says format 1 and has
  // no "earlier" member, which keeps such a file acceptable as an earlier stage inside another.
  ordered_json header{{"format", earlierBytes.empty() ? Replay::kStageFormatVersion : Replay::kFormatVersion},
                      {"game", r.gameVersion},
                      {"screen", {s.screenWidthPx, s.screenHeightPx}},
                      {"start", std::move(start)},
                      {"outcome", std::move(outcome)},
                      {"stepBytes", r.packedSteps.size()},
                      {"checkpoints", r.checkpoints.size()}};
  if (!earlierBytes.empty()) header["earlier"] = earlierBytes;
  return header;
}

// Reads a member of the expected type; false names the member in *why.
template <class T>
bool Member(const json& object, const char* name, T& out, std::string* why) {
  // On failure out keeps its old value, so callers chain these reads with && and stop at the first
  // bad member.
  const auto it = object.find(name);
  bool ok = it != object.end();
  if (ok) {
    // Each type accepts only its own kind of JSON value, without conversion: a 1 is no boolean and
    // a "5" is no count.
    if constexpr (std::is_same_v<T, bool>) {
      ok = it->is_boolean();
      if (ok) out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      ok = it->is_string();
      if (ok) out = it->get<std::string>();
    } else if constexpr (std::is_same_v<T, double>) {
      // Whole numbers are accepted too, so a phase written as 0 reads as well as 0.0.
      ok = it->is_number();
      if (ok) out = it->get<double>();
    } else {
      // A count beyond the signed 64-bit range is no count a replay has.
      ok = it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) &&
           std::in_range<T>(it->get<std::int64_t>());
      // The value was found to fit T before this cast, so nothing is cut off. A -1 meant for a
      // size_t has already been refused and cannot turn into a huge length.
      if (ok) out = static_cast<T>(it->get<std::int64_t>());
    }
  }
  // An earlier reason is kept, so *why names the first member that failed.
  if (!ok && why->empty()) *why = std::string("the header's \"") + name + "\" is missing or of the wrong kind";
  return ok;
}

// Beyond a float's range a number is no pixel nor axis; it reads as not a number, which
// the start state's check refuses.
float FloatOf(const json& v) {
  // The range is tested while the value is still a double, because converting one that does not
  // fit a float is undefined behaviour. 1e300 becomes NaN instead.
  const double d = v.get<double>();
  return std::abs(d) <= 1e30 ? static_cast<float>(d) : std::numeric_limits<float>::quiet_NaN();
}

// Checks only the shape of the input; whether positions, axes, switches and pads are possible is
// left to RunStartState::Impossible, which DecodeFile calls afterwards. On false, in may be partly
// filled.
bool ReadInputBefore(const json& start, platform::Input::FrameState& in, std::string* why) {
  const auto it = start.find("input");
  const auto numbers = [](const json& v, std::size_t count) {
    return v.is_array() && v.size() == count && std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); });
  };
  if (it == start.end() || !it->is_object()) {
    *why = "the header's \"input\" is missing";
    return false;
  }
  // A missing member comes back as the null default, which fails the array tests below. value()
  // returns a copy, and binding it to a const reference keeps that copy alive to the end of the
  // function.
  const json& pointer = it->value("pointer", json());
  const json& axes = it->value("axes", json());
  if (!pointer.is_array() || pointer.size() != 3 || !pointer[0].is_boolean() || !pointer[1].is_number() ||
      !pointer[2].is_number() || !numbers(axes, in.axes.size())) {
    *why = "the header's \"input\" is not a pointer, axes, switches and controllers";
    return false;
  }
  in.held = pointer[0].get<bool>();
  in.position = {FloatOf(pointer[1]), FloatOf(pointer[2])};
  for (std::size_t a = 0; a < in.axes.size(); ++a) in.axes[a] = FloatOf(axes[a]);
  return Member(*it, "switches", in.switchesHeld, why) && Member(*it, "pads", in.pads, why);
}

}  // namespace

// [SECTION] File

bool Replay::Follows(const Replay& before, const RunStartState& next) {
  // Compares only what passes from stage to stage. Coins, skin, options, screen and random state
  // may differ between two stages that follow each other.
  const RunStartState& was = before.start;
  return was.mission == 0 && next.mission == 0 && before.outcome.cleared && next.stage == was.stage + 1 &&
         next.wins == was.wins + 1 && next.score == before.outcome.score && next.hp == before.outcome.hp;
}

std::string Replay::ChainBreak() const {
  // With no earlier stages this replay is itself the first one, and must start without wins for
  // the chain to hold.
  const RunStartState& first = earlier.empty() ? start : earlier.front().start;
  if (first.mission != 0) return "a mission's run, not one of the stage ladder";
  // No wins means nothing carried (a start state with a score or hit points and no win is
  // none the game has).
  if (first.wins != 0) {
    return "its first stage starts with " + std::to_string(first.score) + " points carried in from stages it does not hold";
  }
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    // The last earlier stage is compared with this replay's own start, so the link into the final
    // stage is checked as well. With two earlier stages the loop checks 1 to 2, then 2 to 3.
    const RunStartState& next = i + 1 < earlier.size() ? earlier[i + 1].start : start;
    if (!Follows(earlier[i], next)) {
      // i counts from 0 while the message counts stages from 1: a break at i = 0 lies between
      // stage 1 and stage 2.
      return "stage " + std::to_string(i + 2) + " of the run does not start where stage " + std::to_string(i + 1) +
             " ended";
    }
  }
  return {};
}

std::string Replay::Encode() const {
  std::vector<std::string> stages;
  std::vector<std::size_t> stageBytes;
  for (const Replay& stage : earlier) {
    // The copy loses its own earlier stages, so the nested Encode writes a plain format 1 file and
    // the recursion ends after one level.
    Replay alone = stage;
    alone.earlier.clear();
    stages.push_back(alone.Encode());
    stageBytes.push_back(stages.back().size());
  }
  // The earlier stages are encoded before this point because the header lists their lengths.
  // Everything after the line break is binary, and DecodeFile finds its parts from the lengths in
  // the header alone.
  std::string out = HeaderJson(*this, stageBytes).dump();
  out.push_back('\n');
  out += packedSteps;
  for (const std::uint32_t checkpoint : checkpoints) {
    // The most significant byte goes first, so 0x01020304 is written as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((checkpoint >> shift) & 0xFFu));
  }
  for (const std::string& stage : stages) out += stage;
  // The sum is taken once all other bytes are in place and before it is appended, so it covers the
  // header, the steps, the checkpoints and the earlier stages, but not itself.
  const platform::Sha256::Digest sum = platform::Sha256::Hash(out);
  out.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  return out;
}

std::optional<Replay> Replay::Decode(std::string_view bytes, ReplayError* error) {
  return DecodeFile(bytes, error, /*stageOnly=*/false);
}

std::optional<Replay> Replay::DecodeFile(std::string_view bytes, ReplayError* error, bool stageOnly) {
  ReplayError ignored;
  // Callers may pass no error; failures then write to a local. On success the error is left as it
  // was, so test the returned optional and not the error.
  ReplayError& e = error != nullptr ? *error : ignored;
  const auto fail = [&e](ReplayError::Kind kind, std::string message) -> std::optional<Replay> {
    e = {kind, std::move(message)};
    return std::nullopt;
  };
  // An earlier stage is held to the same size limit as a whole file.
  if (bytes.size() > kMaxFileBytes) {
    return fail(ReplayError::Kind::TooLarge, "the file holds " + std::to_string(bytes.size()) + " bytes, more than " +
                                                 std::to_string(kMaxFileBytes) + " a replay may have");
  }
  // Only the first kMaxHeaderBytes are searched, so the line break itself must lie within them,
  // and a large file without one is refused quickly.
  const std::size_t lineEnd = bytes.substr(0, kMaxHeaderBytes).find('\n');
  if (lineEnd == std::string_view::npos || bytes.empty() || bytes.front() != '{') {
    return fail(ReplayError::Kind::Damaged, "no replay header: the file does not begin with one line of JSON");
  }
  // The header is flat; anything nested deeper is no header, and is not parsed.
  const std::string_view headerText = bytes.substr(0, lineEnd);
  if (GameData::JsonNestingDepth(headerText, kMaxHeaderDepth + 1) > kMaxHeaderDepth) {
    return fail(ReplayError::Kind::Damaged, "the replay header nests deeper than a header does");
  }
  // With exceptions off, a syntax error yields a discarded value, which is no object and so fails
  // the next check.
  const json header = json::parse(headerText, nullptr, /*allow_exceptions=*/false);
  if (!header.is_object()) return fail(ReplayError::Kind::Damaged, "the replay header is not a JSON object");

  // The version decides how the rest is read, so it is looked at before anything else.
  std::string why;
  int format = 0;
  Replay r;
  if (!Member(header, "format", format, &why) || !Member(header, "game", r.gameVersion, &why)) {
    return fail(ReplayError::Kind::Damaged, why);
  }
  if (format < kStageFormatVersion || format > kFormatVersion) {
    return fail(ReplayError::Kind::OtherVersion, "replay format " + std::to_string(format) +
                                                     "; this game reads formats " + std::to_string(kStageFormatVersion) +
                                                     " to " + std::to_string(kFormatVersion));
  }
  // Read before anything else of an earlier stage, so files cannot nest one in another.
  if (stageOnly && format != kStageFormatVersion) {
    return fail(ReplayError::Kind::Damaged, "an earlier stage that carries earlier stages of its own");
  }
  // The versions must match exactly. A replay holds inputs, not results for each step, so rules
  // that differ slightly could lead the same inputs to another outcome.
  if (r.gameVersion != platform::Application::Version()) {
    return fail(ReplayError::Kind::OtherVersion, "recorded by Deepdrill " + r.gameVersion + "; this is Deepdrill " +
                                                     platform::Application::Version() + ", which may play it otherwise");
  }

  // The checksum covers the header too: a file changed by accident is damage, not a claim.
  if (bytes.size() < lineEnd + 1 + kChecksumBytes) return fail(ReplayError::Kind::Damaged, "the file is cut short");
  // The length check above keeps this subtraction from wrapping below zero and leaves the whole
  // header line inside body.
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  const platform::Sha256::Digest sum = platform::Sha256::Hash(body);
  if (!std::equal(sum.begin(), sum.end(), reinterpret_cast<const std::uint8_t*>(bytes.data() + body.size()))) {
    return fail(ReplayError::Kind::Damaged, "the file's checksum does not match: it is cut short or changed");
  }

  RunStartState& s = r.start;
  const auto startIt = header.find("start");
  const auto outcomeIt = header.find("outcome");
  const auto screenIt = header.find("screen");
  if (startIt == header.end() || !startIt->is_object() || outcomeIt == header.end() || !outcomeIt->is_object()) {
    return fail(ReplayError::Kind::Damaged, "the header has no start state or no outcome");
  }
  if (screenIt == header.end() || !screenIt->is_array() || screenIt->size() != 2 || !(*screenIt)[0].is_number_integer() ||
      !(*screenIt)[1].is_number_integer()) {
    return fail(ReplayError::Kind::Damaged, "the header's \"screen\" is not a width and a height");
  }
  const json& st = *startIt;
  std::string random;
  const bool startRead =
      Member(st, "stage", s.stage, &why) && Member(st, "wins", s.wins, &why) && Member(st, "score", s.score, &why) &&
      Member(st, "hp", s.hp, &why) && Member(st, "best", s.best, &why) && Member(st, "coins", s.coins, &why) &&
      Member(st, "reviveItems", s.reviveItems, &why) && Member(st, "mission", s.mission, &why) &&
      Member(st, "skin", s.skin, &why) && Member(st, "clearStreak", s.clearStreak, &why) &&
      Member(st, "sound", s.sound, &why) && Member(st, "vibrate", s.vibrate, &why) &&
      Member(st, "lowHPAlert", s.lowHPAlert, &why) && Member(st, "language", s.language, &why) &&
      Member(st, "online", s.online, &why) && Member(st, "appPaused", s.appPaused, &why) &&
      Member(st, "fixedStepPhase", s.fixedStepPhaseSec, &why) && Member(st, "random", random, &why);
  if (!startRead) return fail(ReplayError::Kind::Damaged, why);
  if (!ReadInputBefore(st, s.input, &why)) return fail(ReplayError::Kind::Damaged, why);
  const std::int64_t width = (*screenIt)[0].get<std::int64_t>();
  const std::int64_t height = (*screenIt)[1].get<std::int64_t>();
  // Clamping while the value still has 64 bits keeps a bad size bad. A width of 4294968016 could
  // turn into 720 if cut to 32 bits; here it becomes 8193, which Impossible refuses. Negative
  // values become -1.
  s.screenWidthPx = static_cast<int>(std::clamp<std::int64_t>(width, -1, kMaxScreenPx + 1));
  s.screenHeightPx = static_cast<int>(std::clamp<std::int64_t>(height, -1, kMaxScreenPx + 1));
  const std::optional<platform::SeededRandom::State> state = RandomFromHex(random);
  if (!state) return fail(ReplayError::Kind::Damaged, "the header's random generator state is not 32 hex digits");
  s.random = *state;
  // Runs only after the counts, input, screen and random state are all filled in, since it judges
  // them together.
  if (const std::string impossible = s.Impossible(); !impossible.empty()) {
    return fail(ReplayError::Kind::Impossible, "the game cannot start a run from " + impossible);
  }

  const json& out = *outcomeIt;
  RunOutcome& o = r.outcome;
  if (!Member(out, "score", o.score, &why) || !Member(out, "cleared", o.cleared, &why) || !Member(out, "hp", o.hp, &why) ||
      !Member(out, "steps", o.steps, &why) || !Member(out, "digest", o.digest, &why)) {
    return fail(ReplayError::Kind::Damaged, why);
  }
  // A run has at least one step. The check also keeps the checkpoint count below from being
  // negative.
  if (o.steps < 1 || o.steps > kMaxSteps) {
    return fail(ReplayError::Kind::Impossible, "a run of " + std::to_string(o.steps) + " steps");
  }
  if (o.score < 0 || o.hp < 0 || !IsLowerHex(o.digest, kDigestHexChars)) {
    return fail(ReplayError::Kind::Impossible, "an outcome no run has (a negative score or hit points, or no digest)");
  }

  std::size_t stepBytes = 0;
  std::size_t checkpointCount = 0;
  if (!Member(header, "stepBytes", stepBytes, &why) || !Member(header, "checkpoints", checkpointCount, &why)) {
    return fail(ReplayError::Kind::Damaged, why);
  }
  // The count follows from the steps, so the header may not choose its own. At the limit of 648000
  // steps it is 21599, which keeps the products and the reserve below small.
  if (checkpointCount != static_cast<std::size_t>(CheckpointCount(o.steps))) {
    return fail(ReplayError::Kind::Damaged, "the checkpoints do not fit a run of " + std::to_string(o.steps) + " steps");
  }
  std::vector<std::size_t> earlierBytes;
  // Format 2 must list at least one earlier stage; a replay with none is written as format 1. Each
  // length must be positive and no larger than a whole file may be.
  if (format != kStageFormatVersion) {
    const auto list = header.find("earlier");
    const bool read = list != header.end() && list->is_array() && !list->empty() &&
                      list->size() <= kMaxEarlierStages &&
                      std::all_of(list->begin(), list->end(), [](const json& n) {
                        return n.is_number_unsigned() && n.get<std::uint64_t>() > 0 &&
                               n.get<std::uint64_t>() <= kMaxFileBytes;
                      });
    if (!read) return fail(ReplayError::Kind::Damaged, "the header's \"earlier\" is not the lengths of earlier stages");
    for (const json& n : *list) earlierBytes.push_back(static_cast<std::size_t>(n.get<std::uint64_t>()));
  }
  std::size_t stagesBytes = 0;
  // At most 200 lengths of at most 8 MiB each add up to less than 2 GiB, so this sum cannot
  // overflow.
  for (const std::size_t count : earlierBytes) stagesBytes += count;
  // A header line of 500 bytes, 1000 step bytes, 3 checkpoints and no earlier stages need 501 +
  // 1000 + 12 = 1513 bytes before the checksum.
  const std::size_t expected = lineEnd + 1 + stepBytes + checkpointCount * kCheckpointBytes + stagesBytes;
  // stepBytes may still be any large number here, and the sum above could wrap round to a matching
  // value. Comparing each part with the body first rules that out. The exact match then leaves no
  // unexplained bytes and keeps every substr below in range.
  if (stepBytes > body.size() || checkpointCount > body.size() || stagesBytes > body.size() || expected != body.size()) {
    return fail(ReplayError::Kind::Damaged, "the file's length does not fit its header");
  }
  r.packedSteps = std::string(body.substr(lineEnd + 1, stepBytes));
  const std::string_view marks = body.substr(lineEnd + 1 + stepBytes, checkpointCount * kCheckpointBytes);
  r.checkpoints.reserve(checkpointCount);
  for (std::size_t i = 0; i < checkpointCount; ++i) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < kCheckpointBytes; ++b) {
      // The cast to an unsigned byte matters where char is signed: a byte of 0xFF would otherwise
      // widen to all ones and overwrite the bytes already gathered.
      value = (value << 8) | static_cast<std::uint8_t>(marks[i * kCheckpointBytes + b]);
    }
    r.checkpoints.push_back(value);
  }

  // Every step is read once here, so a player of the file meets no damage halfway.
  ReplayStepReader reader(r.packedSteps, s.input);
  ReplayStep step;
  std::int64_t count = 0;
  while (reader.Next(step)) {
    // A few packed bytes can stand for a great many quiet steps, so reading stops at the first
    // step too many instead of unpacking them all.
    if (++count > o.steps) return fail(ReplayError::Kind::Damaged, "more steps than the header says");
  }
  // Asked before the count is compared, so damage is reported with the reader's own reason and not
  // as a wrong number of steps.
  if (!reader.Error().empty()) return fail(ReplayError::Kind::Damaged, reader.Error());
  if (count != o.steps) {
    return fail(ReplayError::Kind::Damaged, std::to_string(count) + " steps where the header says " + std::to_string(o.steps));
  }

  // The earlier files lie end to end behind the checkpoints, in the order of their listed lengths.
  std::size_t at = lineEnd + 1 + stepBytes + checkpointCount * kCheckpointBytes;
  for (std::size_t i = 0; i < earlierBytes.size(); ++i) {
    ReplayError stageError;
    // Each stage goes through every check again, its own checksum and game version included.
    // stageOnly limits the recursion to one level. Whether the stages follow one another is a
    // separate question, answered by ChainBreak.
    std::optional<Replay> stage = DecodeFile(body.substr(at, earlierBytes[i]), &stageError, /*stageOnly=*/true);
    // The stage's kind of error is passed on, so a caller can still tell damage from another
    // version; the message gains the stage's number, counted from 1.
    if (!stage) return fail(stageError.kind, "earlier stage " + std::to_string(i + 1) + ": " + stageError.message);
    r.earlier.push_back(*std::move(stage));
    at += earlierBytes[i];
  }
  return r;
}

std::optional<Replay> Replay::Load(const std::string& path, ReplayError* error) {
  ReplayError ignored;
  ReplayError& e = error != nullptr ? *error : ignored;
  std::error_code ec;
  // The overload with an error code does not throw; a missing path, a directory and a failed query
  // all end here as no file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    e = {ReplayError::Kind::Damaged, path + " is no file"};
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    e = {ReplayError::Kind::Damaged, "cannot read " + path};
    return std::nullopt;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 when the seek or the stream has failed, so the sign is checked before the size
  // is made unsigned.
  const std::streamoff size = in.tellg();
  if (size < 0) {
    e = {ReplayError::Kind::Damaged, "cannot read " + path};
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(size) > kMaxFileBytes) {
    e = {ReplayError::Kind::TooLarge, "the file holds " + std::to_string(size) + " bytes, more than " +
                                          std::to_string(kMaxFileBytes) + " a replay may have"};
    return std::nullopt;
  }
  in.seekg(0, std::ios::beg);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // A read that delivers fewer bytes than asked sets the stream's fail state, so a file that
  // shrank after it was measured is refused here.
  if (!in.read(bytes.data(), size)) {
    e = {ReplayError::Kind::Damaged, "cannot read " + path};
    return std::nullopt;
  }
  // e is the caller's error or the local one, so a null error works here as well.
  return Decode(bytes, &e);
}

}  // namespace deepdrill
