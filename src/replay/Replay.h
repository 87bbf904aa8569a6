#pragma once
// A run of the game as a file: what the run read at its start, the input of each of its
// 1/60 s steps, a short hash of the play every half second, and the outcome the game saw.
// Played again from its start state, the same steps give the same run to the last bit,
// so the file proves its score.
//
// The file: one line of JSON (the header), the packed steps, the checkpoint hashes (four
// bytes each, big-endian) and the SHA-256 of everything before it (32 bytes). A ten-minute
// run takes a few tens of kilobytes. The header names nothing of the device or the player.
//
// A stage of the ladder past the first starts from what the stages before it carried in
// (score, hit points, wins): played alone it proves only what it added. Format 2 carries
// those stages too, so the file proves its score from the run's fresh start: the header's
// "earlier" lists their files' lengths, first stage first, and the files themselves (each
// a format 1 file, whole with its own checksum) follow the checkpoints. A replay with no
// earlier stages is written as format 1, the same bytes as before format 2 existed.
//
// Packed steps: each step is told against the one before it (the first against the
// pointer of the start state). A byte with its top bit set is a short form: quiet steps,
// which only repeat the last held state (0x80 + n for n + 1 of them, n up to 62; 0xBF
// followed by a varint for 64 more than it says), or one step that only moves the pointer
// across by d quarter pixels (0xC0 + d + 32, d from -32 to 31). Any other byte starts one
// step: bit 0 the pointer went down, 1 it went up, 2 it is held, 3 the back key, 4 and 5
// the pointer moved in x, y (a zigzag varint of quarter pixels follows for each), 6 a byte
// of extras follows: bit 0 the application was paused or resumed (a varint count
// follows), bit 1 the screen took a new size (varint width and height follow), bit 2 the
// keys and buttons (varints of the held, pressed and released bits follow), bit 3 the
// sticks moved (a zigzag varint of axis steps follows for each axis), bit 4 controllers
// came or went (a varint count follows), bit 5 the wheel turned (zigzag varints of wheel
// steps across and up follow). Every other bit is 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/SeededRandom.h"

namespace deepdrill {

/// Everything a run reads at its start from the record, the options and the device.
struct RunStartState {
  int stage = 0;        // stages of the ladder cleared
  int wins = 0;         // stages cleared in a row since the last give-up
  int score = 0;        // score carried into the stage
  int hp = 0;           // hit points carried into the stage; 0: the base hit points
  int best = 0;         // best score
  int coins = 0;
  int reviveItems = 0;
  int mission = 0;      // number of the mission played (1-based); 0: the stage ladder
  int skin = 0;         // the equipped skin; -1 when none is
  int clearStreak = 0;  // stages cleared in a row in this application run
  bool sound = true;
  bool vibrate = true;
  bool lowHPAlert = true;
  std::string language = "English";
  bool online = true;   // the device reached the internet (a video can be shown)
  bool appPaused = false;
  int screenWidthPx = 720;
  int screenHeightPx = 1280;
  // Game time gathered towards the next fixed step as the run started (inside the frame
  // that started it, its own time included).
  double fixedStepPhaseSec = 0.0;
  // The input as the step before the run's first left it (what is held, where the pointer
  // and the sticks stand, the controllers; no edges): the steps are told against it.
  platform::Input::FrameState input;
  platform::SeededRandom::State random{};

  /// Why the game could never start a run from this state; empty when it could.
  std::string Impossible() const;
  bool operator==(const RunStartState&) const = default;
};

/// What the game saw at the end of the run.
struct RunOutcome {
  int score = 0;
  bool cleared = false;  // the stage was cleared, or the mission won
  int hp = 0;
  std::int64_t steps = 0;
  std::string digest;    // RunDigest of the end state, lower-case hex
  bool operator==(const RunOutcome&) const = default;
};

/// The input of one step, as the game read it.
struct ReplayStep {
  platform::Input::FrameState input;
  int pauseChanges = 0;         // times the application was paused or resumed before the step
  int screenWidthPx = 0;        // > 0: the screen took this size before the step
  int screenHeightPx = 0;
  bool operator==(const ReplayStep&) const = default;
};

/// Why a file is no replay this game can play.
struct ReplayError {
  enum class Kind {
    Damaged,        // not a replay, cut short or changed by accident
    OtherVersion,   // another format or another version of the game
    TooLarge,
    Impossible,     // a start state or an outcome the game cannot have
  };
  Kind kind = Kind::Damaged;
  std::string message;
};

class Replay {
 public:
  /// The newest format, read with every older one.
  static constexpr int kFormatVersion = 2;
  /// The format of a replay that carries no earlier stages.
  static constexpr int kStageFormatVersion = 1;
  /// Most earlier stages one file carries.
  static constexpr std::size_t kMaxEarlierStages = 200;
  /// Files beyond this are refused unread.
  static constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
  static constexpr std::size_t kMaxHeaderBytes = 4096;
  /// Three hours of steps: no run lasts longer.
  static constexpr std::int64_t kMaxSteps = 3LL * 60 * 60 * 60;
  /// A checkpoint hash is taken after every this-many steps but the last.
  static constexpr std::int64_t kCheckpointEverySteps = 30;
  /// File name ending.
  static constexpr std::string_view kExtension = ".ddreplay";

  std::string gameVersion;
  RunStartState start;
  RunOutcome outcome;
  std::string packedSteps;                // the steps, packed as the file holds them
  std::vector<std::uint32_t> checkpoints;  // one after each kCheckpointEverySteps steps
  /// The stages of the same ladder run before this one, first stage first, each without
  /// earlier stages of its own; empty for a run that starts afresh, or for one kept alone.
  std::vector<Replay> earlier;

  /// True when next is what a stage of the ladder starts from right after before: before
  /// was a cleared ladder stage, and next carries its score and hit points, one more win and
  /// one more stage cleared.
  static bool Follows(const Replay& before, const RunStartState& next);
  /// Why the earlier stages and this one are not one ladder run from its fresh start
  /// (nothing carried into its first stage, each next stage following the one before);
  /// empty when they are.
  std::string ChainBreak() const;

  /// Checkpoints a run of steps steps has.
  static std::int64_t CheckpointCount(std::int64_t steps);

  /// The file's bytes.
  std::string Encode() const;
  /// The replay in bytes, every step checked; nullopt with *error set when it is none.
  static std::optional<Replay> Decode(std::string_view bytes, ReplayError* error);
  /// Decode of a file, refused unread when it is larger than kMaxFileBytes.
  static std::optional<Replay> Load(const std::string& path, ReplayError* error);

  bool operator==(const Replay&) const = default;

 private:
  // stageOnly: a file that carries earlier stages is refused (an earlier stage's own file).
  static std::optional<Replay> DecodeFile(std::string_view bytes, ReplayError* error, bool stageOnly);
};

}  // namespace deepdrill
