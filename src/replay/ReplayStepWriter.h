#pragma once
// Packs a run's steps one after another as its replay file holds them (see Replay.h).

#include <cstdint>
#include <string>

#include "replay/Replay.h"

namespace deepdrill {

class ReplayStepWriter {
 public:
  /// A writer whose first step is told against the input before it (its edges and wheel
  /// travel read as none).
  explicit ReplayStepWriter(const platform::Input::FrameState& before = {});
  /// Appends one step.
  void Add(const ReplayStep& step);
  /// The packed steps so far.
  std::string Packed() const;
  /// Steps added so far.
  std::int64_t Count() const { return count_; }

 private:
  static void AppendQuiet(std::string& out, std::int64_t quiet);

  std::string packed_;      // every step but the quiet ones not yet closed
  std::int64_t count_ = 0;
  std::int64_t quiet_ = 0;  // quiet steps at the end, not yet in packed_
  platform::Input::FrameState last_;
};

}  // namespace deepdrill
