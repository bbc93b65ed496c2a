#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence awaits
// scaled seconds, real-time seconds, the next frame, the end of the frame or a
// condition. Start one with Component::StartSequence; its first segment runs
// inside that call.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace wl {

class Component;
struct SequenceState;

class Sequence {
public:
    struct promise_type {
        SequenceState* state = nullptr; // set when the sequence is started
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence(); // a sequence that was never started is destroyed unrun

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Condition };

// Scheduler bookkeeping of one running sequence.
struct SequenceState {
    Sequence::Handle handle;
    Component* owner = nullptr;
    std::string name;
    std::uint64_t order = 0; // start order: waiting sequences resume in it
    WaitKind wait = WaitKind::None;
    double waitStart = 0;
    double waitSeconds = 0;
    std::uint64_t waitFrame = 0;
    bool waitBeganAtEndOfFrame = false; // an end-of-frame wait begun there resumes next frame
    std::function<bool()> condition;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// What a sequence can await.
struct WaitSeconds {
    double seconds;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitCondition {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Scaled seconds (following the time scale); 0 means the next frame.
inline WaitSeconds Wait(double seconds) {
    return {seconds, false};
}
inline WaitSeconds WaitRealtime(double seconds) {
    return {seconds, true};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitEndOfFrame EndOfFrame() {
    return {};
}
inline WaitCondition WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

} // namespace wl
