#pragma once
// The data of an animation controller, as read from assets/anim/<name>.json
// (see ControllerParser.h for the file format). Immutable once loaded and
// shared by every Animator that uses it; per-object state lives in Animator.
#include "engine/anim/Easing.h"
#include "engine/core/ComponentRegistry.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {

// What a track animates on its target object.
enum class AnimProperty {
    Position,   // Transform local position (vector)
    Scale,      // Transform local scale (vector)
    Rotation,   // Transform local rotation, degrees
    Color,      // Graphic colour (3 or 4 channels)
    Alpha,      // Graphic colour alpha
    Sprite,     // Image sprite (stepped)
    Enabled,    // a component's enabled flag (stepped)
    GroupAlpha, // CanvasGroup alpha
    Active      // the target object's active flag (stepped)
};

struct AnimationKey {
    float time = 0;           // seconds into the clip
    float value[4] = {};      // numbers; booleans are 0 or 1
    std::string sprite;       // sprite keys only
    Ease ease = Ease::Linear; // shape of the segment from this key to the next
};

struct AnimationTrack {
    std::string path; // target below the controller's object ("" = the object itself)
    AnimProperty property = AnimProperty::Position;
    int channels = 1;               // how many of value[] the keys set (e.g. [x, y] keeps z)
    std::string component;          // Enabled only: the component type name ("" = the Graphic)
    std::vector<AnimationKey> keys; // sorted by time, at least one
};

struct AnimationEvent {
    float time = 0; // seconds into the clip
    std::string operation;
    OpArg argument; // none, int, float, string or bool
};

struct AnimationClip {
    float length = 1; // seconds, > 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // sorted by time
};

struct AnimationTransition {
    int parameter = -1; // index into AnimationController::parameters
    bool value = true;  // the state changes while the parameter has this value
    int target = -1;    // index into AnimationController::states
};

struct AnimationState {
    std::string name; // may hold the "{name}" placeholder
    int clip = -1;    // index into AnimationController::clips
    float speed = 1;
    int next = -1; // state played when a non-looping clip ends; -1 for none
    std::vector<AnimationTransition> transitions;
};

struct AnimationParameter {
    std::string name;
    bool defaultValue = false;
};

struct AnimationController {
    std::string name;
    std::vector<AnimationClip> clips;
    std::vector<AnimationState> states;
    std::vector<AnimationParameter> parameters;
    int defaultState = 0;
    float defaultStateTime = 0; // normalised time the default state starts at (1: its end pose)

    int FindParameter(std::string_view parameterName) const;
};

// The placeholder a state name may hold; it stands for the controller object's name.
inline constexpr std::string_view kObjectNamePlaceholder = "{name}";

// `pattern` with every placeholder replaced by `objectName`.
std::string ResolveStateName(std::string_view pattern, std::string_view objectName);

} // namespace wl
