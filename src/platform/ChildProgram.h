#pragma once
// ChildProgram: another run of this very program, started with arguments of its own (a
// window that plays a replay back beside the game). It shares the game's standard output
// and error and nothing else; the game goes on while it runs.

#include <string>
#include <vector>

namespace deepdrill::platform {

/// One started run of the program, waited for when the object goes unless it has ended.
class ChildProgram {
 public:
  /// Starts the running program's own file with args; not Started, with *error set, when
  /// it cannot be.
  static ChildProgram Start(const std::vector<std::string>& args, std::string* error);

  ChildProgram() = default;
  ChildProgram(ChildProgram&& other) noexcept;
  ChildProgram& operator=(ChildProgram&& other) noexcept;
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  /// Waits for a run still going (so none is left behind as a zombie).
  ~ChildProgram();

  /// True when a run was started (it may have ended since).
  bool Started() const { return started_; }
  /// True while it runs; looks without waiting.
  bool Running();
  /// Waits until it has ended; its exit status (-1 when it was killed or never started).
  int Wait();

 private:
  int pid_ = -1;
  int status_ = -1;
  bool started_ = false;
};

}  // namespace deepdrill::platform
