#pragma once
// Coroutine: a timed sequence written as a C++20 coroutine and run by a component,
// `StartCoroutine(Blink())`, with `co_await WaitSeconds(0.5)` and friends inside. The body
// is a member function (never a capturing lambda: its captures would die first).
// Awaiting another Coroutine runs it to its end before the caller goes on.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace deepdrill::platform {

struct CoroutineTask;

/// What a suspended coroutine waits for; the engine resumes it at the matching frame step.
enum class WaitKind {
  NextFrame,        ///< step 4 of the next frame
  Seconds,          ///< step 4 of the first later frame whose game time reached the end
  SecondsRealtime,  ///< as Seconds, in unscaled time
  Until,            ///< step 4 of the first later frame where the predicate holds
  NextFixedStep,    ///< after the FixedUpdate pass of the next fixed step
  EndOfFrame,       ///< step 8 of this frame (of the next one when already past it)
};

/// The move-only handle of one coroutine frame; destroying it destroys a frame not yet
/// started. Returned by every coroutine body and taken by Component::StartCoroutine.
class [[nodiscard]] Coroutine {
 public:
  /// The coroutine's promise; only the engine reads its fields.
  struct promise_type {
    CoroutineTask* task = nullptr;      // the running sequence this frame belongs to
    std::coroutine_handle<> parent;     // who awaits this frame; resumed at its end

    Coroutine get_return_object() noexcept {
      return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Lazy: nothing runs until StartCoroutine (or an awaiting parent) resumes it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        if (auto parent = self.promise().parent) return parent;
        return std::noop_coroutine();
      }
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    // Game code does not throw; an escaping exception is a bug worth stopping at.
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  /// An empty handle (awaiting it returns at once; starting it does nothing).
  Coroutine() = default;
  /// Takes the frame of other, which becomes empty.
  Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  /// Destroys the held frame, then takes the frame of other.
  Coroutine& operator=(Coroutine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;
  /// Destroys the held frame, if any.
  ~Coroutine() { Reset(); }

  /// True when the handle holds a frame.
  explicit operator bool() const { return static_cast<bool>(handle_); }
  /// True when the body ran to its end (or the handle is empty).
  bool Done() const { return !handle_ || handle_.done(); }

  /// Awaiting a nested coroutine: it starts at once inside the caller's sequence, and the
  /// caller resumes right after it ends. Its frame dies with the awaiting expression.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    handle_.promise().task = parent.promise().task;
    handle_.promise().parent = parent;
    return handle_;
  }
  void await_resume() const noexcept {}

  /// Hands the frame over to the caller (the engine's scheduler); the handle becomes empty.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Coroutine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

/// One wait of a coroutine; made by the functions below and only meant for `co_await`.
struct WaitInstruction {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0.0;
  std::function<bool()> until;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Coroutine::Handle waiting);
  void await_resume() const noexcept {}
};

/// Resumes after delaySec of game time (scaled by the time scale), in a later frame.
WaitInstruction WaitSeconds(double delaySec);
/// Resumes after delaySec of unscaled time (ignores the time scale), in a later frame.
WaitInstruction WaitSecondsRealtime(double delaySec);
/// Resumes in the next frame, after the Updates.
WaitInstruction NextFrame();
/// Resumes after the FixedUpdate pass of the next fixed step.
WaitInstruction NextFixedStep();
/// Resumes at the end of this frame, after rendering.
WaitInstruction EndOfFrame();
/// Resumes in the first later frame where condition() is true; checked once per frame.
/// The condition may stop its own sequence. A lambda whose captures own memory is named
/// before the co_await: g++ 12 destroys one written inside it twice when a waiting
/// sequence is stopped.
WaitInstruction WaitUntil(std::function<bool()> condition);

}  // namespace deepdrill::platform
