#include "platform/Coroutine.h"

#include <utility>

#include "platform/CoroutineScheduler.h"

namespace deepdrill::platform {

void WaitInstruction::await_suspend(Coroutine::Handle waiting) {
  CoroutineTask* task = waiting.promise().task;
  // A frame awaited outside any running sequence has nobody to resume it: it stays parked
  // until its handle is destroyed.
  if (task != nullptr && task->scheduler != nullptr) task->scheduler->Suspend(waiting, *this);
}

WaitInstruction WaitSeconds(double delaySec) { return {WaitKind::Seconds, delaySec, {}}; }
WaitInstruction WaitSecondsRealtime(double delaySec) { return {WaitKind::SecondsRealtime, delaySec, {}}; }
WaitInstruction NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
WaitInstruction NextFixedStep() { return {WaitKind::NextFixedStep, 0.0, {}}; }
WaitInstruction EndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
WaitInstruction WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0.0, std::move(condition)};
}

}  // namespace deepdrill::platform
