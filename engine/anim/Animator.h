#pragma once
// An animation controller on an object: named states on layer 0, each with a
// clip, bool parameters with transitions, and a playback speed. The controller
// asset (assets/anim/<name>.json, format in ControllerParser.h) describes the
// states and clips; the AnimationModule advances every enabled Animator in the
// frame's animation phase.
//
// Per-object state names: a state written "{name}Show" in the asset is called
// "<object name>Show" on each object, so one controller serves every tool, mark,
// icon or pop-up ("CheckIconShow" on "CheckIcon", "BandageShow" on "Bandage").
// Play, IsInState and CurrentStateName use the resolved names; renaming the
// object re-resolves them.
//
// Behaviour:
//  - Activation (first, or again after the object or component was inactive)
//    starts the default state from its start with every parameter at its
//    default, and shows that pose.
//  - Each frame the current state's time advances by deltaTime × speed × the
//    state's speed (unscaledDeltaTime with `unscaledTime`). Animation events
//    whose time is passed call the operation on every enabled component of this
//    object that has it (Component::Invoke); a name no component has is a
//    warning. An event at time 0 fires on the first advance after a Play from
//    the start; a Play at a later time skips the events before it. Looping
//    clips fire their events on every pass. A non-looping clip that reaches
//    its end moves to its next state, if it has one, or holds its end pose
//    (and stops writing it, so code may move the object afterwards).
//  - Transitions of the current state are checked in SetBool (at once) and
//    after each frame's advance: the first whose parameter has the wanted value
//    plays its target state from the start. At most one transition is taken per
//    check, so transitions cannot loop within a frame.
//  - A controller file that does not load is reported once (with file and
//    entry); the Animator then has no states and Play does nothing.
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wl {

struct AnimationController;
struct TrackBinding;
class AnimationModule;

class Animator : public Component {
public:
    ControllerAsset controller;
    float speed = 1;
    bool unscaledTime = false; // advance with real time (menus shown while time is scaled)

    Animator();
    ~Animator() override;

    // Plays `state` from its start, or at `normalizedTime` (1 shows the end pose
    // at once). Playing the current state again restarts it. Visible to the
    // queries below at once. Ignored with a warning on an inactive object or
    // for an unknown state.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    bool IsInState(std::string_view state, int layer = 0) const;
    const std::string& CurrentStateName(int layer = 0) const;
    // elapsed × speed / clip length; not wrapped past 1.
    float CurrentNormalizedTime(int layer = 0) const;

    void SetBool(std::string_view parameter, bool value);
    bool GetBool(std::string_view parameter) const;

    // True when the controller has a state of that (resolved) name.
    bool HasState(std::string_view state) const;
    // Uses `asset` instead of looking `controller` up by name (tests, tools); the
    // default state starts at once when the object is active.
    void SetController(std::shared_ptr<const AnimationController> asset);
    const AnimationController* Controller() const { return asset_.get(); }

    void OnEnable() override;
    void OnDisable() override;

    // Binds the controller now, with the state names resolved and room for the
    // tracks and parameters, so the first activation allocates nothing. The
    // AnimationModule calls it for every Animator of a tree when it is built.
    void PrepareBinding();

private:
    friend class AnimationModule;
    void Advance(float dt); // called by the AnimationModule
    bool Live() const;      // on an active object and enabled
    void BindIfChanged();
    void Bind(std::shared_ptr<const AnimationController> asset);
    void ResolveNamesIfRenamed() const;
    void ResetToDefault();
    int FindState(std::string_view name) const;
    void Enter(int state, float normalizedTime);
    void BindTracks();
    void ApplyPose();
    float ClipTime() const;
    void FireEvents(double from, double to, bool includeFrom);
    void FireEvent(int eventIndex);
    bool TakeTransition();

    std::shared_ptr<const AnimationController> asset_;
    std::string boundController_; // the controller name asset_ was taken for
    bool bound_ = false;
    bool explicitAsset_ = false;   // set through SetController
    mutable std::string namedFor_; // the object name the state names were resolved with
    // Each state's name: the controller's own, or one of resolved_ (built from the object's name).
    std::vector<const std::string*> stateNames_;
    mutable std::vector<std::string> resolved_;
    bool placeholders_ = false; // some state names carry the object's name
    std::vector<char> parameters_;
    std::vector<TrackBinding> bindings_; // one per track of the current clip
    std::vector<char>
        warnedStates_; // a missing track target is reported once per state (made at the first)
    int state_ = -1;
    double elapsed_ = 0;        // clip seconds into the current state (speed applied), unwrapped
    bool includeStart_ = false; // events at the very start still fire on the next advance
    bool settled_ = false;      // a finished non-looping clip's end pose is applied
    unsigned playSerial_ = 0;   // changes whenever a state is entered
    bool needsReset_ = true;    // activation starts the default state
    bool registered_ = false;   // in the AnimationModule's list
};

} // namespace wl
