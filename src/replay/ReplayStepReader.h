#pragma once
// Unpacks a run's steps one by one from its replay file (see Replay.h), checking each:
// a step the game's input could never have made is damage, not input.

#include <cstdint>
#include <string>
#include <string_view>

#include "replay/Replay.h"

namespace deepdrill {

class ReplayStepReader {
 public:
  /// Reads packed, whose first step is told against the input before it (its edges and
  /// wheel travel read as none); the text must outlive the reader.
  ReplayStepReader(std::string_view packed, const platform::Input::FrameState& before);
  /// The next step; false at the end or at a damaged step (then Error() says why).
  bool Next(ReplayStep& step);
  /// True once every byte has been read as whole steps.
  bool AtEnd() const { return quiet_ == 0 && offset_ >= packed_.size(); }
  /// Why the last Next failed on damage; empty at a clean end.
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message);
  bool ReadVarint(std::uint64_t& value);
  bool ReadMove(float& coordinate);
  bool ReadSize(int& px);
  bool ReadSwitches(platform::Input::FrameState& in);
  bool ReadAxes(platform::Input::FrameState& in);
  bool ReadWheel(platform::Input::FrameState& in);
  // The step that only repeats the last held state.
  platform::Input::FrameState Still() const;

  std::string_view packed_;
  std::size_t offset_ = 0;
  std::int64_t quiet_ = 0;  // quiet steps still to hand out
  platform::Input::FrameState last_;
  std::string error_;
};

}  // namespace deepdrill
