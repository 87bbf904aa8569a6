// Fuzz target: a script file's text. Beyond not crashing, a bad script is named by one short
// line that is safe to print, whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "app/Script.h"

namespace {

// The fixed words of the longest error line, with room for two quoted inputs and the number.
constexpr std::size_t kMaxErrorLineBytes = 1200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = deepdrill::Script::Parse(text, &error);
  if (script) return 0;
  deepdrill::fuzz::Check(error.starts_with("script line "), "a bad script's error does not name its line");
  deepdrill::fuzz::Check(deepdrill::fuzz::IsOneSafeLine(error), "a bad script's error prints a control byte");
  deepdrill::fuzz::Check(error.size() <= kMaxErrorLineBytes, "a bad script's error line is not cut");
  return 0;
}
