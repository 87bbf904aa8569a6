#pragma once
// What a fuzz target asserts beyond "no crash": a broken promise aborts, so libFuzzer and
// the plain driver alike stop at the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace deepdrill::fuzz {

/// Aborts with message on standard error when condition is false.
inline void Check(bool condition, const char* message) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", message);
  std::abort();
}

/// True when text could be printed on a terminal as it is: one line, no control byte.
inline bool IsOneSafeLine(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace deepdrill::fuzz
