#pragma once
// A visibility group: alpha for everything below, whether buttons below are
// interactable, and whether graphics below catch the pointer. Groups nest:
// alphas multiply and either switch off applies, up to a group that ignores
// the groups above it. A group catches nothing by itself: a blocker is a
// raycast-target graphic (an Image, transparent if need be) under a group that
// blocks the pointer, so switching blocksRaycasts off lets presses through.
//
// Scene files: {"type": "CanvasGroup", "alpha": 0, "interactable": false,
// "blocksRaycasts": false, "ignoreParentGroups": false}.
#include "engine/core/Component.h"

namespace wl {

class CanvasGroup : public Component {
public:
    CanvasGroup() { AddKind(ComponentKind::CanvasGroup); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on `object` and above allow.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);
};
WL_COMPONENT_KIND(CanvasGroup);

} // namespace wl
