#pragma once
// Routines: C++20 coroutines owned by a behaviour. A routine runs at once up to its first wait;
// the engine resumes it when the wait is over. Waits run on scaled game time.
//
//   Routine typeText() { co_await seconds(0.04f); ... co_await nextFrame(); }
//   startRoutine(typeText());
#include <exception>
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>  // libc++ 13 (the browser build's) has them only here
#endif

namespace ms {

namespace coro {
#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif
}  // namespace coro

enum class WaitKind { None, Seconds, NextFrame, PhysicsStep };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_ = nullptr;
};

struct WaitSeconds {
    double s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().seconds = s;
    }
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
struct WaitPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::PhysicsStep; }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time (frozen while the time scale is 0).
inline WaitSeconds seconds(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitPhysicsStep nextPhysicsStep() { return {}; }

}  // namespace ms
