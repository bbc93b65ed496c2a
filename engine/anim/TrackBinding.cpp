/*
 * Resolves a track's path and property to an object and component, then writes sampled key values
 * into them. BindTrack fills the TrackBinding; ApplyTrack samples the keys at a given time and
 * switches on the same property. The static_casts in ApplyTrack rely on BindTrack having picked
 * the component type for that property, so the two switches must change together.
 * MakeRoomForSprites prepares sprite tracks and does not need a binding.
 */
#include "engine/anim/TrackBinding.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace wl {
namespace {

// Returns the first component, in the object's own order, whose type name equals typeName exactly,
// or null when there is none.
Component* NamedComponent(GameObject& o, const std::string& typeName) {
    for (const auto& c : o.components())
        if (c->type().name == typeName) return c.get();
    return nullptr;
}

// The value of channel `c` at `time`, eased between the keys around it.
struct Sample {
    const AnimationKey* from;
    const AnimationKey* to; // == from before the first key or after the last one
    float fraction;         // eased, 0..1 (a little more for overshooting eases)

    float Channel(int c) const {
        // Where from and to are the same key the difference is 0, so the key's value comes out
        // unchanged.
        return from->value[c] + (to->value[c] - from->value[c]) * fraction;
    }
};

// Needs at least one key, and keys sorted by time, because it does a binary search. A time equal
// to a key's time selects that key as `from`; of several keys at one time, the last wins. With
// keys at 0 and 2, time 0.5 gives 0.25 before easing, and the easing is that of the earlier key.
Sample SampleAt(const std::vector<AnimationKey>& keys, float time) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationKey& k) { return t < k.time; });
    if (after == keys.begin()) return {&keys.front(), &keys.front(), 0};
    if (after == keys.end()) return {&keys.back(), &keys.back(), 0};
    const AnimationKey& a = *(after - 1);
    const AnimationKey& b = *after;
    const float span = b.time - a.time; // > 0: b is the first key strictly after `time`
    return {&a, &b, ApplyEase(a.ease, (time - a.time) / span)};
}

void ApplyVector(Vec3& target, const Sample& s, int channels) {
    target.x = s.Channel(0);
    target.y = s.Channel(1);
    // A two-channel track leaves z as it is, so animating x and y does not disturb depth.
    if (channels >= 3) target.z = s.Channel(2);
}

} // namespace

// An empty path means the root itself. `out` is cleared first, but its object is set before the
// component is looked up, so after a failure it can be half filled; go by the return value.
bool BindTrack(GameObject& root, const AnimationTrack& track, TrackBinding& out,
               std::string& problem) {
    out = {};
    Transform* t = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
    // An object already marked for destruction counts as missing.
    if (!t || t->gameObject().pendingDestroy()) {
        problem = "no object at '" + track.path + "'";
        return false;
    }
    GameObject& target = t->gameObject();
    out.object = Ref<GameObject>(&target);
    Component* component = nullptr;
    const char* needed = nullptr;
    switch (track.property) {
    case AnimProperty::Position:
    case AnimProperty::Scale:
    case AnimProperty::Rotation:
    case AnimProperty::Active:
        // These properties live on the object or its transform, so the binding's component stays
        // empty.
        return true;
    case AnimProperty::Color:
    case AnimProperty::Alpha:
        component = target.GetComponent<Graphic>();
        needed = "Graphic (image or text)";
        break;
    case AnimProperty::Sprite:
        component = target.GetComponent<Image>();
        needed = "Image";
        break;
    case AnimProperty::GroupAlpha:
        component = target.GetComponent<CanvasGroup>();
        needed = "CanvasGroup";
        break;
    case AnimProperty::Enabled:
        if (track.component.empty()) {
            component = target.GetComponent<Graphic>();
            needed = "Graphic (image or text)";
        } else {
            component = NamedComponent(target, track.component);
            // Points into the track's own string, which outlives its use in the message below.
            needed = track.component.c_str();
        }
        break;
    }
    if (!component) {
        problem = "'" + target.Path() + "' has no " + needed;
        return false;
    }
    out.component = Ref<Component>(component);
    return true;
}

void MakeRoomForSprites(GameObject& root, const AnimationTrack& track) {
    if (track.property != AnimProperty::Sprite) return;
    Transform* t = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
    Image* image = t ? t->gameObject().GetComponent<Image>() : nullptr;
    if (!image) return;
    std::size_t longest = 0;
    for (const AnimationKey& key : track.keys)
        longest = std::max(longest, key.sprite.size());
    image->sprite.name.reserve(longest);
}

void ApplyTrack(const AnimationTrack& track, const TrackBinding& binding, float time) {
    GameObject* object = binding.object.get();
    if (!object) return;
    const Sample s = SampleAt(track.keys, time);
    switch (track.property) {
    case AnimProperty::Position:
        ApplyVector(object->transform().localPosition, s, track.channels);
        return;
    case AnimProperty::Scale:
        ApplyVector(object->transform().localScale, s, track.channels);
        return;
    case AnimProperty::Rotation:
        object->transform().localRotation = s.Channel(0);
        return;
    case AnimProperty::Active: {
        // On/off values are not blended: the earlier key's value holds until the next key is
        // reached, and any non-zero value means on.
        const bool active = s.from->value[0] != 0;
        // ApplyTrack can run repeatedly with the same result, so SetActive is called only on a
        // real change.
        if (object->activeSelf() != active) object->SetActive(active);
        return;
    }
    default:
        break;
    }
    // The remaining properties need the component, which is checked separately because it may be
    // gone while its object still exists.
    Component* component = binding.component.get();
    if (!component) return;
    switch (track.property) {
    case AnimProperty::Color: {
        Color& c = static_cast<Graphic*>(component)->color;
        c.r = s.Channel(0);
        c.g = s.Channel(1);
        c.b = s.Channel(2);
        // A three-channel colour track leaves alpha alone, so a separate Alpha track can drive it.
        if (track.channels >= 4) c.a = s.Channel(3);
        return;
    }
    case AnimProperty::Alpha:
        static_cast<Graphic*>(component)->color.a = s.Channel(0);
        return;
    case AnimProperty::Sprite: {
        std::string& sprite = static_cast<Image*>(component)->sprite.name;
        // Names cannot be blended, so the earlier key's sprite is shown; comparing first avoids
        // rewriting an unchanged name.
        if (sprite != s.from->sprite) sprite = s.from->sprite;
        return;
    }
    case AnimProperty::GroupAlpha:
        static_cast<CanvasGroup*>(component)->alpha = s.Channel(0);
        return;
    case AnimProperty::Enabled: {
        const bool enabled = s.from->value[0] != 0;
        if (component->enabled() != enabled) component->SetEnabled(enabled);
        return;
    }
    default:
        return;
    }
}

} // namespace wl
