#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence awaits
// scaled seconds, real-time seconds, the next frame, the end of the frame, a
// condition or another sequence. Start one with Component::StartSequence; its
// first segment runs inside that call.
//
// Awaiting a sequence (`co_await Glide(...)`) runs it at once as a part of the
// awaiting one: under its name and owner, stopped and destroyed with it. The
// awaiting sequence resumes in the same frame step in which the awaited one
// ends, and an error that ends the awaited one is thrown again at the
// `co_await`, so it ends the awaiting one too unless caught there.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>

namespace wl {

class Component;
struct SequenceState;

namespace detail {
// Coroutine frames come from per-size free lists, so starting a sequence in
// the steady state allocates nothing (frames live on the main thread).
void* AllocateSequenceFrame(std::size_t size);
void FreeSequenceFrame(void* frame, std::size_t size) noexcept;
// Tops the free lists of the common frame sizes (up to 1 KiB) up to a few
// frames each. A scene load calls it, so the first sequences of a size that
// the scene starts in play take pooled frames.
void StockSequenceFrames();
} // namespace detail

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Hands control back to the awaiting sequence when an awaited one ends.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        static void* operator new(std::size_t size) { return detail::AllocateSequenceFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeSequenceFrame(frame, size);
        }

        SequenceState* state = nullptr; // set when the sequence is started or awaited
        std::exception_ptr error;
        Handle awaiting; // the sequence that awaits this one, if any

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // `co_await sequence` inside another sequence; owns the awaited frame.
    class Awaiter {
    public:
        explicit Awaiter(Handle h) : handle_(h) {}
        Awaiter(Awaiter&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter() {
            if (handle_) handle_.destroy();
        }
        bool await_ready() const noexcept { return !handle_; } // nothing to await
        std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
        void await_resume() const; // throws what ended the awaited sequence

    private:
        Handle handle_;
    };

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

    Awaiter operator co_await() && { return Awaiter(Release()); }

private:
    Handle handle_;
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
namespace detail {
// The scheduler checks the condition through the awaiter, which lives in the
// waiting sequence's frame until it resumes, so a wait allocates nothing.
void BeginConditionWait(Sequence::Handle h, bool (*check)(void*), void* awaiter) noexcept;
} // namespace detail

template <class F> struct WaitCondition {
    F condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { detail::BeginConditionWait(h, &Check, this); }
    void await_resume() const noexcept {}
    static bool Check(void* self) {
        return static_cast<bool>(static_cast<WaitCondition*>(self)->condition());
    }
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
// From the next frame on, once per frame until `condition()` is true. A
// condition that throws ends its sequence with an error line.
template <class F> WaitCondition<std::decay_t<F>> WaitUntil(F&& condition) {
    return {std::forward<F>(condition)};
}

} // namespace wl
