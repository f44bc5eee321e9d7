// Routines: C++20 coroutines started by a component that suspend themselves and resume later on the loop.
// They stop when the owning object becomes inactive or is destroyed, not when the component is disabled.
//   engine::Routine Flip() { while (true) { Step(); co_await engine::WaitSeconds(0.1f); } }
//   StartRoutine(Flip());     // runs to its first suspension at once
//   StopAllRoutines();
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// A standard library that has only the coroutine TS's header (the browser toolchain's); the names are the same.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace std
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { if (handle_) handle_.destroy(); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

using RoutineId = uint64_t;

enum class WaitKind { None, Seconds, RealSeconds, Frame, PhysicsStep };

namespace detail {
// Called from an awaiter while a routine suspends; the world records what the running routine waits for.
void ScheduleRunningRoutine(WaitKind kind, double seconds);
} // namespace detail

struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::ScheduleRunningRoutine(WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::ScheduleRunningRoutine(WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::ScheduleRunningRoutine(WaitKind::Frame, 0); }
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::ScheduleRunningRoutine(WaitKind::PhysicsStep, 0); }
    void await_resume() const noexcept {}
};

} // namespace engine
