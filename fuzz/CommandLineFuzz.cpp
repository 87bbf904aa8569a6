// Fuzz target: the program's arguments, one per line of the input. Beyond not crashing, a
// bad command line is named by one short line that is safe to print.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "app/CommandLine.h"

namespace {

constexpr std::size_t kMaxErrorLineBytes = 1200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const deepdrill::CommandLineResult result = deepdrill::ParseCommandLine(args);
  if (result.error.empty()) return 0;
  deepdrill::fuzz::Check(deepdrill::fuzz::IsOneSafeLine(result.error), "a bad option's error prints a control byte");
  deepdrill::fuzz::Check(result.error.size() <= kMaxErrorLineBytes, "a bad option's error line is not cut");
  return 0;
}
