// Stepped tasks: C++20 coroutines run by the engine on the main loop.
//
//   vx::Task Blink(Thing* self) {
//     for (int i = 0; i < 3; ++i) {
//       self->Show(i % 2);
//       co_await vx::WaitForSeconds(0.5f);   // game time: follows the time scale
//     }
//     co_await vx::NextFrame();              // resumes after the next frame's Update
//     co_await vx::EndOfFrame();             // resumes after this frame is rendered
//     co_await request;                      // anything derived from vx::Pollable
//   }
//   StartCoroutine(Blink(this));             // runs to its first wait at once
//
// A task ends when it returns, when StopCoroutine/StopAllCoroutines is called, or when its
// component's object is deactivated or destroyed. Coroutine parameters are copied into the
// frame: pass pointers to components, never references to temporaries.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>

namespace vx {

// Something a task can wait on; polled once per frame until Ready() (net requests, ...).
class Pollable {
 public:
  virtual ~Pollable() = default;
  virtual bool Ready() = 0;
};

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, Poll };

struct TaskState;

class Task {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;    // game time, for Seconds
    uint64_t frame = 0;  // frame at which the wait began, for NextFrame
    Pollable* poll = nullptr;
    std::shared_ptr<TaskState> state;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  ~Task();
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

// Shared between the scheduler and handles; tells whether the task is still running.
struct TaskState {
  bool done = false;
  bool stopRequested = false;
};

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && !state_->done; }
  const std::shared_ptr<TaskState>& state() const { return state_; }

 private:
  std::shared_ptr<TaskState> state_;
};

// --- awaitables
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await on any Pollable (by reference; it must outlive the wait, as a local does).
struct PollAwaiter {
  Pollable& p;
  bool await_ready() const { return p.Ready(); }
  void await_suspend(Task::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
// clang-format 14 cannot lay out requires clauses.
// clang-format off
template <class P>
  requires std::is_base_of_v<Pollable, P>
PollAwaiter operator co_await(P& p) {
  return PollAwaiter{p};
}
// A temporary (co_await vx::WaitForTask(h)) lives until the co_await expression completes,
// which is after the task resumes, so waiting on it by reference is safe.
template <class P>
  requires std::is_base_of_v<Pollable, P>
PollAwaiter operator co_await(P&& p) {
  return PollAwaiter{p};
}
// clang-format on

// Waits until a task started elsewhere has finished.
struct WaitForTask : Pollable {
  TaskHandle handle;
  explicit WaitForTask(TaskHandle h) : handle(std::move(h)) {}
  bool Ready() override { return !handle.running(); }
};

}  // namespace vx
