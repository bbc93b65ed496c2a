/*
 * Plays the states of a shared, read-only controller on one object. Binding takes the asset and
 * resolves its state names; Enter then makes a state current, binds its clip's tracks and applies
 * the first pose. Each frame Advance moves elapsed_ forward, fires the events passed, follows the
 * next state or applies the pose, and last checks the transitions. Events and poses can call back
 * into this object, so Enter changes playSerial_ and the callers compare it afterwards to learn
 * that their state is no longer current.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/ControllerLibrary.h"
#include "engine/anim/TrackBinding.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace wl {

WL_COMPONENT(Animator, 0) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("unscaledTime", &Animator::unscaledTime);
}

namespace {
// CurrentStateName returns a reference, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;

bool LayerSupported(int layer) {
    return layer == 0 || layer == -1; // -1: "whichever layer has the state"
}

// Loops replay events of at most this many passes in one frame (a very short loop clip at
// a long frame would otherwise fire a burst of identical calls).
constexpr double kMaxLoopPassesPerFrame = 8;
} // namespace

Animator::Animator() = default;

// The module holds a plain pointer, so an animator still listed has to be taken out here.
Animator::~Animator() {
    if (registered_)
        if (auto* module = world().FindModule<AnimationModule>()) module->Remove(*this);
}

// ---------------------------------------------------------------- lifecycle

bool Animator::Live() const {
    return gameObject().activeInHierarchy() && enabled();
}

void Animator::OnEnable() {
    world().Module<AnimationModule>().Add(*this);
    registered_ = true;
    BindIfChanged();
    if (needsReset_) ResetToDefault();
}

// Only marks the reset. The state, its time and the parameters stay readable through the queries
// until the next activation starts over.
void Animator::OnDisable() {
    if (auto* module = world().FindModule<AnimationModule>()) module->Remove(*this);
    registered_ = false;
    needsReset_ = true;
}

void Animator::SetController(std::shared_ptr<const AnimationController> asset) {
    controller.name = asset ? asset->name : std::string();
    // Recording the name as already bound keeps BindIfChanged from replacing this asset with a
    // lookup in the library. A null asset counts as bound too, with an empty name and no states.
    boundController_ = controller.name;
    bound_ = true;
    Bind(std::move(asset));
    if (Live()) ResetToDefault();
}

void Animator::BindIfChanged() {
    if (bound_ && boundController_ == controller.name) {
        ResolveNamesIfRenamed();
        return;
    }
    // Set before the lookup, so a controller that fails to load is not asked for again every
    // frame; only a different name leads to another try here.
    bound_ = true;
    boundController_ = controller.name;
    // No name yet is normal for an Animator made in code; Play reports it if it stays so.
    std::shared_ptr<const AnimationController> asset;
    if (!controller.name.empty()) {
        asset = ControllerLibrary::Get(controller.name);
        if (!asset)
            Log::Errorf("{}: controller '{}' did not load; it has no states", DebugName(),
                        controller.name);
    }
    Bind(std::move(asset));
}

// bindings_ holds the tracks of one clip at a time, so the largest clip sets the room needed:
// clips with 3, 7 and 5 tracks reserve 7.
void Animator::PrepareBinding() {
    BindIfChanged();
    if (!asset_) return;
    std::size_t tracks = 0;
    for (const AnimationClip& clip : asset_->clips) {
        tracks = std::max(tracks, clip.tracks.size());
        for (const AnimationTrack& track : clip.tracks)
            MakeRoomForSprites(gameObject(), track);
    }
    bindings_.reserve(tracks);
    parameters_.reserve(asset_->parameters.size());
}

namespace {
bool HasPlaceholder(const std::string& stateName) {
    return stateName.find(kObjectNamePlaceholder) != std::string::npos;
}
} // namespace

void Animator::Bind(std::shared_ptr<const AnimationController> asset) {
    asset_ = std::move(asset);
    state_ = -1;
    needsReset_ = true;
    bindings_.clear();
    warnedStates_.clear();
    stateNames_.clear();
    resolved_.clear();
    namedFor_.clear();
    placeholders_ = false;
    if (!asset_) return;
    // A state's own name serves as it is; only names with the object's name in
    // them are built, and only those are built again when the object is renamed.
    std::size_t built = 0;
    for (const AnimationState& s : asset_->states)
        built += HasPlaceholder(s.name);
    placeholders_ = built > 0;
    if (placeholders_) {
        namedFor_ = gameObject().name;
        // stateNames_ will point at these strings, so the vector must not reallocate once the
        // pointers are taken.
        resolved_.reserve(built);
        for (const AnimationState& s : asset_->states)
            if (HasPlaceholder(s.name)) resolved_.push_back(ResolveStateName(s.name, namedFor_));
    }
    stateNames_.reserve(asset_->states.size());
    // r counts only the built names. For "{name}Show", "Idle", "{name}Hide" the pointers go to
    // resolved_[0], the asset's own string and resolved_[1].
    std::size_t r = 0;
    for (const AnimationState& s : asset_->states)
        stateNames_.push_back(HasPlaceholder(s.name) ? &resolved_[r++] : &s.name);
}

// Overwrites the strings in place, in the order Bind built them, so the pointers in stateNames_
// stay valid and state_ keeps its meaning.
void Animator::ResolveNamesIfRenamed() const {
    if (!asset_ || !placeholders_ || namedFor_ == gameObject().name) return;
    namedFor_ = gameObject().name;
    std::size_t r = 0;
    for (const AnimationState& s : asset_->states)
        if (HasPlaceholder(s.name)) resolved_[r++] = ResolveStateName(s.name, namedFor_);
}

void Animator::ResetToDefault() {
    // Cleared first because Enter can run callbacks that call Play or SetBool, which would
    // otherwise reset again. The parameters are filled before Enter for the same callers.
    needsReset_ = false;
    parameters_.clear();
    state_ = -1;
    if (!asset_) return;
    for (const AnimationParameter& p : asset_->parameters)
        parameters_.push_back(p.defaultValue ? 1 : 0);
    Enter(asset_->defaultState, asset_->defaultStateTime);
}

// ---------------------------------------------------------------- playing

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!LayerSupported(layer)) {
        Log::Warningf("{}: Play(\"{}\") on layer {} ignored: only layer 0 exists", DebugName(),
                      state, layer);
        return;
    }
    if (!Live()) {
        Log::Warningf("{}: Play(\"{}\") ignored: the object is not active", DebugName(), state);
        return;
    }
    // The controller name may have changed since the last bind. The reset has to come before the
    // requested state, or a later one would replace that state with the default.
    BindIfChanged();
    if (needsReset_) ResetToDefault();
    if (!asset_) {
        // A controller that did not load was reported once when it was bound.
        if (controller.name.empty())
            Log::Warningf("{}: Play(\"{}\") ignored: no controller", DebugName(), state);
        return;
    }
    const int index = FindState(state);
    if (index < 0) {
        Log::Warningf("{}: Play(\"{}\") ignored: controller '{}' has no such state", DebugName(),
                      state, asset_->name);
        return;
    }
    Enter(index, normalizedTime);
}

// When two states resolve to the same name, the first one wins.
int Animator::FindState(std::string_view name) const {
    ResolveNamesIfRenamed();
    for (size_t i = 0; i < stateNames_.size(); ++i)
        if (*stateNames_[i] == name) return static_cast<int>(i);
    return -1;
}

// The pose is applied at once, and its callbacks may enter yet another state, so a caller can't
// assume that `state` is still current on return. Entering the same state again also changes
// playSerial_.
void Animator::Enter(int state, float normalizedTime) {
    if (!(normalizedTime > 0)) normalizedTime = 0; // negative or NaN
    state_ = state;
    ++playSerial_;
    const AnimationClip& clip = asset_->clips[asset_->states[state].clip];
    elapsed_ = static_cast<double>(normalizedTime) * clip.length;
    // Starting at 0.5 in a 2 second clip gives elapsed_ 1 and no start event: an event at exactly
    // 1 second is then skipped, as are earlier ones. Only a start at 0 includes the events at its
    // own time.
    includeStart_ = elapsed_ == 0;
    settled_ = false;
    BindTracks();
    ApplyPose();
}

void Animator::BindTracks() {
    const AnimationClip& clip = asset_->clips[asset_->states[state_].clip];
    bindings_.resize(clip.tracks.size());
    bool missing = false;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        std::string problem;
        // warnedStates_ stays empty until the first problem, hence the size check.
        const bool warned = static_cast<std::size_t>(state_) < warnedStates_.size() &&
                            warnedStates_[static_cast<std::size_t>(state_)];
        // BindTrack comes first in the condition, so the tracks are bound on every entry and only
        // the warning is suppressed.
        if (BindTrack(gameObject(), clip.tracks[i], bindings_[i], problem) || warned) continue;
        missing = true;
        Log::Warningf("{}: state '{}' track {} ({}) is skipped: {}", DebugName(),
                      *stateNames_[state_], i, clip.tracks[i].path, problem);
    }
    if (missing) {
        warnedStates_.resize(asset_->states.size(), 0);
        warnedStates_[static_cast<std::size_t>(state_)] = 1;
    }
}

// With a 2 second clip and elapsed_ at 5, a looping clip is at 1 and any other holds at 2. A loop
// at exactly 2 reads as 0, its start pose.
float Animator::ClipTime() const {
    const AnimationClip& clip = asset_->clips[asset_->states[state_].clip];
    if (clip.loop) return static_cast<float>(std::fmod(elapsed_, static_cast<double>(clip.length)));
    return static_cast<float>(std::min(elapsed_, static_cast<double>(clip.length)));
}

void Animator::ApplyPose() {
    const auto asset = asset_; // a callback below may change the controller
    const unsigned serial = playSerial_;
    const AnimationClip& clip = asset->clips[asset->states[state_].clip];
    const float time = ClipTime();
    for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i) {
        ApplyTrack(clip.tracks[i], bindings_[i], time);
        // Switching an object on or off runs callbacks that may play another state.
        if (serial != playSerial_ || !Live()) return;
    }
    // Reached only when every track was written, so a pose cut short by a callback is not taken
    // for finished.
    if (!clip.loop && elapsed_ >= clip.length) settled_ = true;
}

// ---------------------------------------------------------------- advancing

void Animator::Advance(float dt) {
    if (!bound_ || boundController_ != controller.name) {
        BindIfChanged();
        ResetToDefault();
    }
    if (!asset_ || state_ < 0) return;
    const auto asset = asset_; // kept alive while events run
    const AnimationState& state = asset->states[state_];
    const AnimationClip& clip = asset->clips[state.clip];
    const double rate = static_cast<double>(speed) * state.speed;
    const double before = elapsed_;
    if (rate > 0 && dt > 0) elapsed_ += dt * rate; // a negative or NaN speed holds the pose
    // Taken and cleared before the events fire. An event that plays a state sets includeStart_ for
    // that state, and clearing it afterwards would lose the new state's events at time 0.
    const bool includeStart = includeStart_;
    includeStart_ = false;
    const unsigned serial = playSerial_;
    FireEvents(before, elapsed_, includeStart);
    if (serial != playSerial_ || !Live()) return; // an event played a state or deactivated us

    // Time past the end is dropped: a 1 second clip at 1.2 starts its next state at 0, not 0.2.
    if (!clip.loop && elapsed_ >= clip.length && state.next >= 0)
        Enter(state.next, 0);
    else if (!settled_)
        ApplyPose();
    // After a move to the next state, this already checks that state's transitions.
    if (Live()) TakeTransition();
}

// The window excludes `from` and includes `to`, so an event on the border between two frames fires
// once. elapsed_ is not wrapped, so an event's time in a given pass is pass * length + time. For
// length 1, from 0.9 to 2.1, an event at 0.95 fires at 0.95 and 1.95.
void Animator::FireEvents(double from, double to, bool includeFrom) {
    const auto asset = asset_;
    const AnimationClip& clip = asset->clips[asset->states[state_].clip];
    // includeFrom lets start events fire even when the speed holds time still.
    if (clip.events.empty() || (to <= from && !includeFrom)) return;
    const unsigned serial = playSerial_;
    const double length = clip.length;
    auto due = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    // A non-looping clip is one pass; a looping one replays its events on every pass.
    double firstPass = 0, lastPass = 0;
    if (clip.loop) {
        firstPass = std::floor(from / length);
        lastPass = std::floor(to / length);
        // For length 0.5, from 0 to 10, lastPass is 20 and firstPass rises from 0 to 12, so an
        // event at 0.25 fires eight times, in passes 12 to 19. The oldest passes are the ones
        // dropped.
        firstPass = std::max(firstPass, lastPass - kMaxLoopPassesPerFrame);
    }
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (size_t i = 0; i < clip.events.size(); ++i) {
            if (!due(pass * length + clip.events[i].time)) continue;
            FireEvent(static_cast<int>(i));
            if (serial != playSerial_ || !Live()) return;
        }
    }
}

void Animator::FireEvent(int eventIndex) {
    const auto asset = asset_;
    // Copied because an operation may change state_ while the event is still being delivered.
    const int state = state_;
    const AnimationEvent& event = asset->clips[asset->states[state].clip].events[eventIndex];
    bool handled = false;
    // By index: an operation may add components to this object.
    for (size_t i = 0; i < gameObject().components().size(); ++i) {
        Component* c = gameObject().components()[i].get();
        if (!c->isActiveAndEnabled() || !c->type().FindOp(event.operation)) continue;
        handled = true;
        c->Invoke(event.operation, event.argument);
        // The remaining components are not called once the object is inactive. A mere change of
        // state does not stop the delivery; FireEvents checks for that afterwards.
        if (!Live()) return;
    }
    if (!handled)
        Log::Warningf("{}: animation event '{}' of state '{}': no enabled component here has it",
                      DebugName(), event.operation, *stateNames_[state]);
}

// The first match in the asset's order wins. The parameter keeps its value, so the target state's
// transitions can match it at the next check.
bool Animator::TakeTransition() {
    if (!asset_ || state_ < 0) return false;
    for (const AnimationTransition& t : asset_->states[state_].transitions) {
        if ((parameters_[t.parameter] != 0) != t.value) continue;
        Enter(t.target, 0);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- queries and parameters

bool Animator::IsInState(std::string_view state, int layer) const {
    if (!LayerSupported(layer) || state_ < 0) return false;
    ResolveNamesIfRenamed();
    return *stateNames_[state_] == state;
}

// The reference points into the asset or resolved_, so a rename can change the text and a new
// controller can end its life; copy it to keep it.
const std::string& Animator::CurrentStateName(int layer) const {
    if (!LayerSupported(layer) || state_ < 0) return kNoState;
    ResolveNamesIfRenamed();
    return *stateNames_[state_];
}

// A 2 second clip at elapsed_ 5 gives 2.5. The value also keeps growing while a finished clip
// holds its end pose.
float Animator::CurrentNormalizedTime(int layer) const {
    if (!LayerSupported(layer) || state_ < 0) return 0;
    const float length = asset_->clips[asset_->states[state_].clip].length;
    return static_cast<float>(elapsed_ / length);
}

// Answers for the controller bound now; a changed controller name is not picked up here.
bool Animator::HasState(std::string_view state) const {
    return asset_ && FindState(state) >= 0;
}

void Animator::SetBool(std::string_view parameter, bool value) {
    if (!Live()) {
        Log::Warningf("{}: SetBool(\"{}\") ignored: the object is not active", DebugName(),
                      parameter);
        return;
    }
    BindIfChanged();
    if (needsReset_) ResetToDefault();
    if (!asset_) return;
    const int index = asset_->FindParameter(parameter);
    if (index < 0) {
        Log::Warningf("{}: controller '{}' has no parameter '{}'", DebugName(), asset_->name,
                      parameter);
        return;
    }
    // The transitions are checked even when the value is the same as before.
    parameters_[index] = value ? 1 : 0;
    TakeTransition();
}

// Works on an inactive object as well, and then returns the values left from its last activation.
bool Animator::GetBool(std::string_view parameter) const {
    if (!asset_) return false;
    const int index = asset_->FindParameter(parameter);
    if (index < 0) {
        Log::Warningf("{}: controller '{}' has no parameter '{}'", DebugName(), asset_->name,
                      parameter);
        return false;
    }
    // Before the first activation the parameters read as their defaults.
    if (index >= static_cast<int>(parameters_.size()))
        return asset_->parameters[index].defaultValue;
    return parameters_[index] != 0;
}

} // namespace wl
