#pragma once
// Timed routines: C++20 coroutines that a component starts and the world resumes in step 4
// of the frame, after Update.
//
//   Routine Blink() {
//       light->SetEnabled(false);
//       co_await WaitSeconds{0.5f};   // game time
//       light->SetEnabled(true);
//       co_await NextFrame{};
//       co_await FadeOut();           // a nested routine runs to its end before this one goes on
//   }
//   StartRoutine(Blink());
//
// A routine only waits on WaitSeconds, NextFrame or another Routine. It stops (its frame is
// destroyed, with no further code run) when its component is destroyed or its object is
// deactivated. An exception that escapes a routine stops the program with a message.

#include <coroutine>
#include <string>
#include <utility>

namespace platform {

// Waits `seconds` of game time: the routine resumes in the first frame whose clock has
// reached the deadline. Zero or less waits until the next resumption pass.
struct WaitSeconds {
    float seconds = 0.0f;
};

// Waits until the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the innermost running routine asked its root to wait for.
    struct WaitRequest {
        enum class Kind { None, Seconds, NextFrame };
        Kind kind = Kind::None;
        float seconds = 0.0f;
    };

    struct promise_type {
        promise_type* root = this;  // the outermost routine of a nest
        Handle leaf;                // root only: the innermost routine, the one to resume
        Handle continuation;        // nested only: the routine that awaits this one
        WaitRequest request;        // root only: set by the last wait
        std::string owner;          // root only: names the component in error messages

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // A routine does nothing until it is started on a component.
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        [[noreturn]] void unhandled_exception();

        struct WaitAwaiter {
            promise_type* root;
            WaitRequest request;
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle) noexcept { root->request = request; }
            void await_resume() noexcept {}
        };
        WaitAwaiter await_transform(WaitSeconds w) noexcept {
            return {root, {WaitRequest::Kind::Seconds, w.seconds}};
        }
        WaitAwaiter await_transform(NextFrame) noexcept { return {root, {WaitRequest::Kind::NextFrame, 0.0f}}; }

        struct NestedAwaiter {
            Handle child;
            bool await_ready() noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(Handle parent) noexcept;
            void await_resume() noexcept {}
        };
        // `co_await Other()`: runs the nested routine at once up to its first wait.
        NestedAwaiter await_transform(Routine&& nested) noexcept { return {nested.handle_}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine frame over to the caller (the scheduler); the Routine is empty after.
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

}  // namespace platform
