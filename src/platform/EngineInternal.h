#pragma once
// What only the engine's own sources use.

#include <cassert>
#include <cstdio>
#include <string>

namespace deepdrill::platform::internal {

/// Writes one line about a programming error to stderr.
inline void ReportProgrammingError(const std::string& message) {
  std::fprintf(stderr, "programming error: %s\n", message.c_str());
}

}  // namespace deepdrill::platform::internal

/// A programming error: stops a debug build at once, logs one line in a release build.
#ifdef NDEBUG
#define DEEPDRILL_PROGRAMMING_ERROR(message) ::deepdrill::platform::internal::ReportProgrammingError(message)
#else
#define DEEPDRILL_PROGRAMMING_ERROR(message)                                   \
  do {                                                                         \
    ::deepdrill::platform::internal::ReportProgrammingError(message);          \
    assert(false && "programming error");                                      \
  } while (false)
#endif
