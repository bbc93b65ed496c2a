/*
 * Carries out the parts of a component that need its object, its world or its registered type.
 * Enabling and timed sequences are passed on to the World, while bound operations are looked up by
 * name in the type and run through GuardedCall. It also hands out cast ids and remembers, per
 * component type, the answer to each cast. Most methods go through the owner or type pointer
 * without a check, so the component must be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/World.h"

#include <atomic>

namespace wl {

Transform& Component::transform() const {
    return owner_->transform();
}
bool Component::isActiveAndEnabled() const {
    return live_ && !owner_->pendingDestroy();
}

World& Component::world() const {
    return owner_->world();
}

// The flag and the structure version change even when no callback follows. While the world is
// being built, before creation, or when enabling on an inactive object, only the flag records the
// wish.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World& w = world();
    ++w.structureVersion_;
    if (w.building() || !created_) return;
    if (enabled && owner_->activeInHierarchy())
        w.Enable(*this);
    else if (!enabled)
        w.Disable(*this);
}

bool Component::StartSequence(Sequence sequence, std::string_view name) {
    return world().StartSequence(*this, std::move(sequence), name);
}

bool Component::StartSequence(std::string_view name, const OpArg& arg) {
    const OpInfo* op = type_->FindOp(name);
    if (!op) {
        Log::Errorf("{} has no sequence '{}'", DebugName(), name);
        return false;
    }
    std::optional<Sequence> seq;
    // The operation has run by the time its result is examined, so its effects remain even if it
    // turns out not to be a sequence.
    if (!GuardedCall(*this, name, [&] { seq = op->call(*this, arg); })) return false;
    if (!seq) {
        Log::Errorf("{}: operation '{}' is not a sequence", DebugName(), name);
        return false;
    }
    return StartSequence(std::move(*seq), name);
}

void Component::StopAllSequences() {
    // Passes nullopt rather than an empty name, because a sequence started without a name carries
    // an empty one.
    world().StopSequences(*this, std::nullopt);
}
void Component::StopSequence(std::string_view name) {
    world().StopSequences(*this, name);
}
int Component::RunningSequenceCount() const {
    return world().CountSequences(*this);
}

// Unlike StartSequence, stays silent about an unknown name and accepts operations that return no
// sequence. The result says only that the operation was found: it is true even when the call
// failed or its sequence was refused.
bool Component::Invoke(std::string_view name, const OpArg& arg) {
    const OpInfo* op = type_->FindOp(name);
    if (!op) return false;
    std::optional<Sequence> seq;
    GuardedCall(*this, name, [&] { seq = op->call(*this, arg); });
    if (seq) StartSequence(std::move(*seq), name);
    return true;
}

std::string Component::DebugName() const {
    const std::string path = owner_->Path();
    std::string text;
    // The 6 covers the five characters of " on '" and the closing quote.
    text.reserve(type_->name.size() + path.size() + 6);
    text.append(type_->name).append(" on '").append(path).append("'");
    return text;
}

namespace {
std::atomic<std::size_t> gNextCastId{0};
} // namespace

// Ids run from 0 without gaps and serve as indexes into each type's list of answers; the counter
// is atomic because first uses may come from several threads.
std::size_t detail::NextCastId() {
    return gNextCastId++;
}

std::size_t detail::CastIdCount() {
    return gNextCastId.load();
}

void* detail::CachedCast(Component& c, std::size_t castId, void* (*cast)(Component&)) {
    if (!c.type_) return cast(c); // not attached to an object
    auto& answers = c.type_->casts;
    if (castId >= answers.size()) answers.resize(castId + 1);
    ComponentType::CastAnswer& a = answers[castId];
    // State 0 means not asked yet, 1 means not a T, 2 means a T found at the stored offset.
    if (a.state == 0) {
        void* p = cast(c);
        a.state = p ? 2 : 1;
        // With several base classes the T part need not start where the Component part does. If it
        // lies 16 bytes further on, 16 is stored, and later calls add it to any component of this
        // type.
        a.offset =
            p ? static_cast<std::int32_t>(static_cast<char*>(p) - reinterpret_cast<char*>(&c)) : 0;
    }
    return a.state == 2 ? reinterpret_cast<char*>(&c) + a.offset : nullptr;
}

void LogGuardedFault(const Component& c, std::string_view step, std::string_view what) {
    Log::Errorf("{} in {}: {}", step, c.DebugName(), what);
}

} // namespace wl
