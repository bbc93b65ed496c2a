#pragma once
// Private to the engine core: the world's bookkeeping of running sequences.
// Game code starts and stops sequences through Component.
#include "engine/core/Sequence.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

class World;

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, Condition };

// One running sequence: the started one and, while it awaits others, the
// innermost awaited one (`current`), which is the one to resume.
struct SequenceState {
    Sequence::Handle handle;  // the started sequence; owns every awaited one
    Sequence::Handle current; // the innermost sequence, waiting or running
    Component* owner = nullptr;
    std::string name;
    std::uint64_t order = 0; // start order: waiting sequences resume in it
    WaitKind wait = WaitKind::None;
    double waitStart = 0;
    double waitSeconds = 0;
    std::uint64_t waitFrame = 0;
    bool waitBeganAtEndOfFrame = false; // an end-of-frame wait begun there resumes next frame
    bool (*condition)(void*) = nullptr; // checks the awaiter of a condition wait
    void* conditionAwaiter = nullptr;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

class SequenceScheduler {
public:
    // Makes a stock of spare states, so that starting sequences during play allocates nothing.
    explicit SequenceScheduler(World& world);
    ~SequenceScheduler() { Clear(); }
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    // Runs the first segment at once. The owner's object must be active.
    bool Start(Component& owner, Sequence sequence, std::string_view name);
    // Every sequence of `owner`, or those named `name`; a running one ends at its next wait.
    void Stop(const Component& owner, std::optional<std::string_view> name);
    int Count(const Component& owner) const;
    int Count() const;
    // Resumes the sequences whose wait is over: the end-of-frame waits, or all others.
    void Resume(bool endOfFrame);
    void Compact(); // forgets finished sequences
    void Clear();   // destroys every sequence still waiting, unrun

private:
    void ResumeOne(SequenceState& s);
    bool ConditionHolds(SequenceState& s);
    void Finish(SequenceState& s);

    World& world_;
    std::vector<std::unique_ptr<SequenceState>> sequences_;
    std::vector<std::unique_ptr<SequenceState>> spare_; // finished ones, for reuse
    std::uint64_t counter_ = 0;
    bool needsCompaction_ = false;
};

} // namespace wl
