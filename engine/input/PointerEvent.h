#pragma once
// What a pointer handler is told (Component::OnPointerDown and the others, and
// the zone pointer handlers of engine/physics). Positions are screen pixels,
// origin at the bottom left, y up.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace wl {

struct PointerEvent {
    Vec2 position{0, 0};      // where the pointer is now
    Vec2 delta{0, 0};         // movement since the previous pointer event
    Vec2 pressPosition{0, 0}; // where button 0 went down
    int button = 0;           // one pointer: a touch is mouse button 0

    Ref<GameObject> hit;     // the topmost receiver under the pointer when the event happened
    Ref<GameObject> pressed; // the object that got the down (user-interface routing)
    Ref<GameObject> dragged; // the object that handles the drag, if any
    bool dragging = false;   // past the drag threshold, begin-drag was sent
    bool eligibleForClick = false;

    // The pointer in world units at `depth` from the camera.
    Vec3 WorldPosition(float depth = 100) const;
};

// A component that handles drags may also want to hear the press that could
// become a drag (the scroll view stops its motion there).
class PotentialDragHandler {
public:
    virtual ~PotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(const PointerEvent&) = 0;
};

} // namespace wl
