/*
 * Keeps the running sequences in start order, resumes those whose wait is over and recycles their
 * records. Start runs the first segment at once; after that, Resume checks each wait, with
 * `endOfFrame` choosing which kinds can come due. ResumeOne runs one segment and finishes the
 * sequence if it ended or was stopped meanwhile. Finish only destroys the frame and marks the
 * record; Compact moves marked records to the spares once the loop in Resume is over, so indices
 * stay valid during it.
 */
#include "engine/core/SequenceScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

#include <algorithm>

namespace wl {
namespace {
void LogError(const SequenceState& s, const char* what, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Errorf("{}sequence '{}' of {}: {}", what, s.name, s.owner->DebugName(), e.what());
    } catch (...) {
        Log::Errorf("{}sequence '{}' of {}: unknown error", what, s.name, s.owner->DebugName());
    }
}
} // namespace

void SequenceScheduler::Clear() {
    for (auto& s : sequences_)
        if (!s->finished && s->handle) s->handle.destroy();
    sequences_.clear();
}

namespace {
// Sequences running at once in the busiest scene are a few dozen; names are short.
constexpr std::size_t kStock = 96;
constexpr std::size_t kNameRoom = 40;
} // namespace

SequenceScheduler::SequenceScheduler(World& world) : world_(world) {
    sequences_.reserve(2 * kStock);
    spare_.reserve(2 * kStock);
    for (std::size_t i = 0; i < kStock; ++i) {
        spare_.push_back(std::make_unique<SequenceState>());
        spare_.back()->name.reserve(kNameRoom);
    }
}

bool SequenceScheduler::Start(Component& owner, Sequence sequence, std::string_view name) {
    // On either refusal the `sequence` parameter still owns the frame and destroys it unrun.
    if (!sequence.valid()) return false;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Errorf("cannot start sequence '{}' of {}: the object is not active", name,
                    owner.DebugName());
        return false;
    }
    std::unique_ptr<SequenceState> state;
    if (spare_.empty()) {
        state = std::make_unique<SequenceState>();
    } else {
        state = std::move(spare_.back());
        spare_.pop_back();
        // The reset below clears what the last run left, such as `finished`, which would make
        // Resume skip the record. The name is moved out first, since the reset would lose its
        // buffer.
        std::string kept = std::move(state->name); // its buffer is reused below
        *state = SequenceState{};
        state->name = std::move(kept);
    }
    state->handle = sequence.Release();
    state->current = state->handle;
    state->owner = &owner;
    state->name.assign(name);
    state->order = ++counter_;
    // Must come before the first resume: a wait that finds no state in the promise records
    // nothing, and the sequence would never come due.
    state->handle.promise().state = state.get();
    // The record lives on the heap, so this reference holds even when the first segment starts
    // more sequences and the vector grows.
    SequenceState& s = *state;
    sequences_.push_back(std::move(state));
    ResumeOne(s);
    return true;
}

void SequenceScheduler::ResumeOne(SequenceState& s) {
    // Cleared before running, because the segment sets the next wait itself when it suspends.
    s.wait = WaitKind::None;
    s.condition = nullptr;
    s.conditionAwaiter = nullptr;
    s.running = true;
    s.current.resume();
    s.running = false;
    // Tests the started sequence, not `current`: when an awaited one ends, control passes on to
    // its awaiting sequence within the same resume() call.
    if (s.handle.done() || s.stopped) {
        if (auto error = s.handle.promise().error) LogError(s, "", error);
        Finish(s);
    }
}

// Destroying the started sequence destroys every sequence it awaits.
void SequenceScheduler::Finish(SequenceState& s) {
    s.handle.destroy();
    s.handle = {};
    s.current = {};
    s.finished = true;
    needsCompaction_ = true;
}

void SequenceScheduler::Stop(const Component& owner, std::optional<std::string_view> name) {
    for (auto& sp : sequences_) {
        SequenceState& s = *sp;
        if (s.finished || s.owner != &owner || (name && s.name != *name)) continue;
        s.stopped = true;
        // A frame cannot be destroyed while it executes. A sequence that stops itself is only
        // marked, runs on to its next suspension, and is then finished by ResumeOne.
        if (!s.running) Finish(s);
    }
}

int SequenceScheduler::Count(const Component& owner) const {
    int n = 0;
    for (auto& s : sequences_)
        if (!s->finished && !s->stopped && s->owner == &owner) ++n;
    return n;
}

int SequenceScheduler::Count() const {
    int n = 0;
    for (auto& s : sequences_)
        if (!s->finished && !s->stopped) ++n;
    return n;
}

// A condition that throws stops its sequence; the line naming it is built
// only then, so a waiting condition costs no allocation per frame.
bool SequenceScheduler::ConditionHolds(SequenceState& s) {
    try {
        return s.condition && s.condition(s.conditionAwaiter);
    } catch (...) {
        LogError(s, "condition of ", std::current_exception());
        if (!s.finished) Finish(s); // only this one: others of the same name go on
        return false;
    }
}

void SequenceScheduler::Resume(bool endOfFrame) {
    const Time& time = world_.time();
    const std::uint64_t frame = time.frameCount;
    // Index loop: sequences started while resuming are appended and are not due yet.
    for (size_t i = 0; i < sequences_.size(); ++i) {
        SequenceState& s = *sequences_[i];
        if (s.finished || s.running || s.stopped) continue;
        bool due = false;
        switch (s.wait) {
        case WaitKind::EndOfFrame:
            // A wait begun in frame 10 before the end-of-frame step ends in frame 10; one begun
            // during that step waits for frame 11, so a loop of such waits runs once per frame.
            due = endOfFrame && (s.waitFrame < frame || !s.waitBeganAtEndOfFrame);
            break;
        case WaitKind::Scaled:
            // The frame test holds even a zero wait until the next frame. The small tolerance
            // absorbs rounding in summed time: 0.9999999 elapsed seconds satisfy a wait of 1.
            due = !endOfFrame && frame > s.waitFrame &&
                  time.time - s.waitStart >= s.waitSeconds - 1e-6;
            break;
        case WaitKind::Realtime:
            due = !endOfFrame && frame > s.waitFrame &&
                  time.realtime - s.waitStart >= s.waitSeconds - 1e-6;
            break;
        case WaitKind::NextFrame:
            due = !endOfFrame && frame > s.waitFrame;
            break;
        case WaitKind::Condition:
            due = !endOfFrame && frame > s.waitFrame && ConditionHolds(s);
            break;
        case WaitKind::None:
            break;
        }
        // Checked again because evaluating a condition may have stopped this sequence, which
        // leaves no frame to resume.
        if (due && !s.stopped) ResumeOne(s);
    }
    Compact();
}

void SequenceScheduler::Compact() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    // Finished states are kept for later starts; the order of the others stays.
    size_t kept = 0;
    // With A, a finished B, and C, B goes to the spares, C moves to slot 1 and the resize drops
    // the emptied slot 2.
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i]->finished)
            spare_.push_back(std::move(sequences_[i]));
        else
            sequences_[kept++] = std::move(sequences_[i]);
    }
    sequences_.resize(kept);
}

} // namespace wl
