/*
 * Reports a missing engine out of line, sparing EngineStatic.h the error macro.
 */
#include "platform/EngineStatic.h"

#include "platform/EngineInternal.h"

namespace deepdrill::platform::internal {

// Under NDEBUG this returns, and Slot() then hands out its reset stray.
void ReportEngineStaticWithoutEngine() { DEEPDRILL_PROGRAMMING_ERROR("an engine static used with no engine running"); }

}  // namespace deepdrill::platform::internal
