#pragma once
// ReplayVerifier: proves or refutes a replay's claim by playing it again, headless and as
// fast as the machine goes, with no window, no sound and no file written. A file that is
// no replay this game can play is refused with its reason; one that plays otherwise than
// it claims is not verified, with the first step where the play parts from it. A stage of
// the ladder past the first starts from the score the stages before it carried in, which it
// cannot prove alone: a run is proven only from its fresh start, every stage of it played.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "replay/Replay.h"

namespace deepdrill {

class ReplaySession;

struct VerifyReport {
  enum class Verdict { Verified = 0, NotVerified = 1, Refused = 2 };
  Verdict verdict = Verdict::Refused;
  /// Why the file was refused (Refused only), and what kind of fault that was.
  std::string refusal;
  ReplayError::Kind refusalKind = ReplayError::Kind::Damaged;
  /// What the play found (not for a refused file).
  RunOutcome found;
  std::optional<std::int64_t> firstDifferentStep;
  std::vector<std::string> differences;
  /// The ladder run the replay ends, checked from its fresh start (a run's check only).
  struct RunCheck {
    std::size_t stages = 0;  // the replay's own stage among them
    /// Why the run is no proof though its last stage may be: the stages do not make one run
    /// from a fresh start, or an earlier one plays otherwise (its last stage is then not
    /// played); empty when it is none of those.
    std::string error;
  };
  std::optional<RunCheck> run;

  /// One line of JSON: "verified", and the score, cleared, hit points and steps found, the
  /// first different step and the reasons; or "verified": false with the "error". A run's
  /// check adds "run": its "stages" and, when it is broken, its "error".
  std::string ToJsonLine() const;
  /// Why the replay proves nothing, in one line; empty when it is verified.
  std::string Why() const;
  /// 0 verified, 1 not verified, 2 refused.
  int ExitStatus() const { return static_cast<int>(verdict); }
};

/// One verification at a time in a process: a replay plays in the process's one engine, so
/// a server verifies its replays one after another (or in processes of their own).
class ReplayVerifier {
 public:
  ReplayVerifier() = delete;

  /// Registers the game and its scenes with the current engine (the program's
  /// RegisterGameScenes): the game the replay plays in, handed in from the layer above.
  using SceneRegistration = std::function<void()>;

  /// Verifies the replay in bytes. No engine may be alive in the process.
  static VerifyReport Verify(std::string_view bytes, const SceneRegistration& registerScenes);
  /// Verifies the replay file at path (refused unread when too large); a file that carries
  /// the earlier stages of its run is verified as the whole run (VerifyRun).
  static VerifyReport VerifyFile(const std::string& path, const SceneRegistration& registerScenes);
  /// Plays replay and holds the play against it.
  static VerifyReport Verify(const Replay& replay, const SceneRegistration& registerScenes);
  /// Verifies the ladder run replay ends, as a ranking takes a score: the stages it carries
  /// and its own must make one run from a fresh start (looked at before anything is
  /// played), and each must play as it claims, first stage first. Verified only when all do;
  /// the report's play is the replay's own stage's.
  static VerifyReport VerifyRun(const Replay& replay, const SceneRegistration& registerScenes);
  /// What a session's play came to, as a report (a session not finished is not verified).
  static VerifyReport Judge(const ReplaySession& session);
};

}  // namespace deepdrill
