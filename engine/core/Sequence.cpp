/*
 * Supplies the memory of coroutine frames and the suspend and resume steps that link sequences to
 * the scheduler. A started sequence and those it awaits share one SequenceState, whose `current`
 * names the innermost frame, the one to resume next. Awaiting moves `current` inward, and the end
 * of the awaited sequence moves it back out. The wait types only record in that state what is
 * awaited and since when; the scheduler decides when it is over.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Component.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/core/World.h"

#include <mutex>
#include <new>

namespace wl {

// ---- frame pool ----
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // the address checker sees every frame's own life
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledClasses = 64; // frames up to 4 KiB are pooled

// The link is written into the free block itself, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::mutex mutex;
    FreeFrame* heads[kPooledClasses] = {};
};

FramePool& Pool() {
    static FramePool* pool = new FramePool; // never destroyed: frames may outlive statics
    return *pool;
}

// Class k holds blocks of (k + 1) * 64 bytes: sizes 1 to 64 give 0, 65 gives 1, 4096 gives 63, and
// 4097 gives 64, which is past the pooled classes.
std::size_t ClassOf(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain - 1;
}

// Sizes up to 1 KiB cover the game's sequences; a few of each may run at once.
constexpr std::size_t kStockedClasses = 16;
constexpr std::size_t kStockPerClass = 8;
} // namespace

void detail::StockSequenceFrames() {
    if (!kPooled) return;
    FramePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    for (std::size_t k = 0; k < kStockedClasses; ++k) {
        std::size_t free = 0;
        // Counting stops at the target, so a long list costs no full walk. With 5 blocks free, 3
        // are added.
        for (FreeFrame* f = pool.heads[k]; f && free < kStockPerClass; f = f->next)
            ++free;
        for (; free < kStockPerClass; ++free) {
            auto* f = static_cast<FreeFrame*>(::operator new((k + 1) * kFrameGrain));
            f->next = pool.heads[k];
            pool.heads[k] = f;
        }
    }
}

void* detail::AllocateSequenceFrame(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (!kPooled || k >= kPooledClasses) return ::operator new(size);
    FramePool& pool = Pool();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeFrame* f = pool.heads[k]) {
            pool.heads[k] = f->next;
            return f;
        }
    }
    // Allocates the full class size, not `size`, because the block may later serve any frame of
    // its class.
    return ::operator new((k + 1) * kFrameGrain);
}

// `size` must be the one the frame was allocated with, since it alone selects the list. Pooled
// blocks stay in the lists and do not return to the heap.
void detail::FreeSequenceFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t k = ClassOf(size);
    if (!kPooled || k >= kPooledClasses) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.heads[k];
    pool.heads[k] = f;
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    const Handle awaiting = h.promise().awaiting;
    if (!awaiting) return std::noop_coroutine(); // a started sequence: back to the scheduler
    // The next wait belongs to the awaiting sequence, so `current` must point at it before it runs
    // on.
    if (SequenceState* s = h.promise().state) s->current = awaiting;
    return awaiting;
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle awaiting) noexcept {
    promise_type& p = handle_.promise();
    // The shared state has to be in place before the awaited frame runs, because its own waits
    // find the scheduler's record through it.
    p.state = awaiting.promise().state;
    p.awaiting = awaiting;
    if (p.state) p.state->current = handle_;
    return handle_; // its first segment runs now
}

void Sequence::Awaiter::await_resume() const {
    // The awaiter still owns the finished frame here, so the stored error can be read before that
    // frame is destroyed.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace {
SequenceState* Begin(Sequence::Handle h, WaitKind kind) {
    SequenceState* s = h.promise().state;
    if (!s) return nullptr;
    World& world = s->owner->world();
    s->wait = kind;
    s->waitFrame = world.time().frameCount;
    // Lets the scheduler tell a wait begun during the end-of-frame step from one begun earlier in
    // the same frame.
    s->waitBeganAtEndOfFrame = world.phase() == FramePhase::EndOfFrame;
    return s;
}
} // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    if (SequenceState* s = Begin(h, realtime ? WaitKind::Realtime : WaitKind::Scaled)) {
        const Time& t = s->owner->world().time();
        s->waitStart = realtime ? t.realtime : t.time;
        // A negative length becomes 0, which ends in the next frame because the scheduler also
        // wants a later frame number.
        s->waitSeconds = seconds > 0 ? seconds : 0;
    }
}

void WaitNextFrame::await_suspend(Sequence::Handle h) const noexcept {
    Begin(h, WaitKind::NextFrame);
}

void WaitEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    Begin(h, WaitKind::EndOfFrame);
}

void detail::BeginConditionWait(Sequence::Handle h, bool (*check)(void*), void* awaiter) noexcept {
    if (SequenceState* s = Begin(h, WaitKind::Condition)) {
        s->condition = check;
        s->conditionAwaiter = awaiter;
    }
}

} // namespace wl
