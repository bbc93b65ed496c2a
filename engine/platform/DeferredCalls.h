#pragma once
// Calls that a local service makes a few frames after the request that caused
// them, the way a real SDK answers on the main thread later. Main thread only.
#include "engine/core/InlineFunction.h"

#include <cstdint>
#include <vector>

namespace wl {

class DeferredCalls {
public:
    // A call keeps its captures in itself (a pointer and a callback of a
    // service, a weak reference and a text), and there is room for the calls
    // a few frames of requests post: posting allocates nothing during play.
    using Fn = InlineFunction<void(), 56>;
    DeferredCalls() {
        pending_.reserve(32);
        due_.reserve(32);
    }

    // Runs `fn` on the `frames`-th RunDue from now (0 and 1: the next one).
    void Post(int frames, Fn fn) {
        pending_.push_back(
            {tick_ + static_cast<std::uint64_t>(frames < 1 ? 1 : frames), std::move(fn)});
    }
    // Runs the calls that are due, in the order they were posted; calls posted
    // meanwhile wait for a later frame.
    void RunDue() {
        ++tick_;
        // The due calls are moved to a kept list (no allocation once it has grown);
        // a call that runs the due calls again gets a list of its own.
        std::vector<Call> nested;
        std::vector<Call>& due = running_ ? nested : due_;
        due.clear();
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= tick_) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        const bool outer = !running_;
        running_ = true;
        for (Call& c : due)
            c.fn();
        if (outer) {
            running_ = false;
            due.clear();
        }
    }
    bool Empty() const { return pending_.empty(); }
    void Clear() { pending_.clear(); }

private:
    struct Call {
        std::uint64_t due;
        Fn fn;
    };
    std::vector<Call> pending_;
    std::vector<Call> due_;
    bool running_ = false;
    std::uint64_t tick_ = 0;
};

} // namespace wl
