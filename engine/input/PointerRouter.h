#pragma once
// Routes the pointer to the user-interface event system and to 2D zones.
//
// User-interface event system:
//   - The hit is the topmost raycast-target graphic under the pointer (see
//     UiModule::Raycast); when no graphic is hit, the topmost live zone whose
//     own object has an enabled pointer handler. Whatever is hit stops
//     everything below it, handler or not (a blocker).
//   - Down goes to the nearest ancestor-or-self of the hit that has an enabled
//     component with HandlesPointer(), to every such component on that
//     object, in their order. That object becomes the pressed object. The
//     nearest ancestor-or-self with a drag handler (HandlesDrag()) is noted
//     for dragging and hears OnInitializePotentialDrag if it implements
//     PotentialDragHandler.
//   - Moving past the drag threshold (10 px × dpi / 96) from the press sends
//     OnBeginDrag to the drag handlers, then OnDrag for every move; the click
//     is cancelled.
//   - Release goes to the pressed object wherever the pointer is (nowhere if
//     it was deactivated or destroyed meanwhile): OnPointerUp, then
//     OnPointerClick if no drag began and the release is over the pressed
//     object, then OnEndDrag to the drag handlers.
// Zone pointer handlers (engine/physics/ZonePointerHandler.h) are served
// independently, after the user-interface event system.
// While a scene transition blocks input, downs are not delivered.
#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"

#include <vector>

namespace wl {

class World;
class Zone;

class PointerRouter {
public:
    explicit PointerRouter(World& world);

    void Down(Vec2 position);
    void Move(Vec2 position);
    void Up(Vec2 position);

    // The object that got the down (user-interface routing); nullptr when none.
    GameObject* pressed() const { return event_.pressed.get(); }
    GameObject* zonePressed() const { return zonePressed_.get(); }
    bool dragging() const { return event_.dragging; }
    float DragThreshold() const;
    const PointerEvent& event() const { return event_; }

    // The object the user-interface event system hits at `position`, and the
    // receiver a down there would go to (the layout must be fresh).
    GameObject* HitAt(Vec2 position);
    static GameObject* PointerHandlerAbove(GameObject* hit);
    static GameObject* DragHandlerAbove(GameObject* hit);

private:
    GameObject* TopmostZoneObject(Vec2 position, bool zonePointerHandlers);
    void RefreshLayout();

    World& world_;
    PointerEvent event_;
    bool pressActive_ = false;
    Ref<GameObject> zonePressed_;
    std::vector<Zone*> zoneHits_;
};

} // namespace wl
