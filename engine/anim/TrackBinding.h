#pragma once
// Connects a clip's tracks to the objects and components they animate, and
// writes a track's value at a time to its target.
#include "engine/anim/AnimationController.h"
#include "engine/core/GameObject.h"

#include <string>

namespace wl {

struct TrackBinding {
    Ref<GameObject> object;   // the track's target object
    Ref<Component> component; // the Graphic, Image, CanvasGroup or named component, if any
};

// Finds the target of `track` below `root`. On failure returns false and says why in
// `problem`.
bool BindTrack(GameObject& root, const AnimationTrack& track, TrackBinding& out,
               std::string& problem);

// For a sprite track: gives the picture it sets below `root` room for the
// longest sprite name of its keys, so that playing the track later copies
// names without the picture's name growing. Other tracks, and a track whose
// target is missing, are left alone.
void MakeRoomForSprites(GameObject& root, const AnimationTrack& track);

// Writes the value of `track` at `time` (clip seconds) to its bound target; a target that
// has since been destroyed is skipped.
void ApplyTrack(const AnimationTrack& track, const TrackBinding& binding, float time);

} // namespace wl
