// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to its first
// wait, then resumes in the frame's routine phase once its wait is over. It stops when its object is
// deactivated, when its component is destroyed, and on StopAllRoutines().
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tg {

enum class WaitKind { None, ScaledSeconds, RealSeconds, Frame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;      // scaled or unscaled time, by kind
    uint64_t frame = 0;    // for Frame: the frame it was awaited in
};

class Routine {
   public:
    struct promise_type {
        RoutineWait wait;
        bool failed = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

   private:
    Handle h_{};
};

namespace detail {
double ScaledNow();
double RealNow();
uint64_t FrameNow();
}  // namespace detail

// co_await WaitSeconds(s): resumes in the first frame whose scaled game time is at least now + s.
struct WaitSeconds {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::ScaledSeconds, detail::ScaledNow() + seconds, 0};
    }
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds(s): the same in unscaled time (menus and ad overlays).
struct WaitRealSeconds {
    explicit WaitRealSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::RealSeconds, detail::RealNow() + seconds, 0};
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the next frame.
struct NextFrame {
    NextFrame() {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = {WaitKind::Frame, 0, detail::FrameNow()}; }
    void await_resume() const noexcept {}
};

}  // namespace tg
