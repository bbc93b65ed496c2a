/*
 * Turns downs, moves and ups into component callbacks. A down finds what lies under the pointer
 * and stores the nearest objects that handle presses and drags, plus a separately chosen zone
 * object; later moves and the up go to those stored objects, wherever the pointer is by then.
 * pressActive_ ties the three calls together: without an accepted down, Move and Up only update
 * the position and delta. Targets are held as Ref and checked again between callbacks, since a
 * handler may destroy or deactivate them.
 */
#include "engine/input/PointerRouter.h"

#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/World.h"
#include "engine/input/ScreenModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Zone.h"
#include "engine/physics/ZonePointerHandler.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiModule.h"

namespace wl {
namespace {
bool HandlesPointer(Component& c) {
    return c.HandlesPointer();
}
bool HandlesDrag(Component& c) {
    return c.HandlesDrag();
}
bool HandlesZonePointer(Component& c) {
    return ComponentCast<ZonePointerHandler>(c) != nullptr;
}

// Starts at the hit object itself and climbs through its parents; one live accepting component is
// enough. Presses and drags are resolved separately, so a press on a button inside a scrolling
// list can store the button as pressed and the list as dragged. A null hit gives null.
template <class Accept> GameObject* NearestAbove(GameObject* hit, Accept&& accept) {
    for (GameObject* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (Live(*c) && accept(*c)) return o;
    return nullptr;
}

bool Live(const GameObject* o) {
    return o && o->activeInHierarchy();
}

ViewGeometry ViewOf(const World& world) {
    const ScreenModule* m = world.FindModule<ScreenModule>();
    return m ? m->state.view : ViewGeometry{};
}
} // namespace

PointerRouter::PointerRouter(World& world) : world_(world) {
    zoneHits_.reserve(32);
}

// The threshold is 10 pixels at the default dpi and grows in proportion: twice that dpi gives 20
// pixels. A missing screen module or a dpi of zero or less counts as the default.
float PointerRouter::DragThreshold() const {
    const ScreenModule* m = world_.FindModule<ScreenModule>();
    const float dpi = m && m->state.dpi > 0 ? m->state.dpi : kDefaultDpi;
    return 10 * dpi / kDefaultDpi;
}

void PointerRouter::RefreshLayout() {
    if (UiModule* ui = world_.FindModule<UiModule>()) ui->Refresh();
}

GameObject* PointerRouter::PointerHandlerAbove(GameObject* hit) {
    return NearestAbove(hit, HandlesPointer);
}
GameObject* PointerRouter::DragHandlerAbove(GameObject* hit) {
    return NearestAbove(hit, HandlesDrag);
}

// The flag picks which kind of handler qualifies: ZonePointerHandler components, or ordinary
// components that handle the pointer. Among the qualifying objects the one drawn last wins.
GameObject* PointerRouter::TopmostZoneObject(Vec2 position, bool zonePointerHandlers) {
    const PhysicsModule* physics = world_.FindModule<PhysicsModule>();
    if (!physics) return nullptr;
    const Vec3 w = ViewOf(world_).ScreenToWorld({position.x, position.y, 0});
    physics->ZonesAt({w.x, w.y}, zoneHits_);
    GameObject* best = nullptr;
    for (Zone* z : zoneHits_) {
        GameObject& o = z->gameObject();
        // An object with several zones at this point can turn up more than once; the current best
        // need not be examined again.
        if (&o == best) continue;
        bool handles = false;
        for (const auto& c : o.components())
            if (Live(*c) && (zonePointerHandlers ? HandlesZonePointer(*c) : c->HandlesPointer()))
                handles = true;
        if (handles && (!best || DrawnBefore(*best, o))) best = &o;
    }
    // Emptied after use so no zone pointers outlive the call, while the capacity stays for the
    // next one.
    zoneHits_.clear();
    return best;
}

// A user-interface graphic wins over zones even if nothing above it handles the pointer, so it
// blocks the zones behind it from ordinary presses.
GameObject* PointerRouter::HitAt(Vec2 position) {
    if (const UiModule* ui = world_.FindModule<UiModule>())
        if (Graphic* g = ui->Raycast(position)) return &g->gameObject();
    return TopmostZoneObject(position, false);
}

void PointerRouter::Down(Vec2 position) {
    // A blocked press leaves pressActive_ false, as the previous Up left it, so the moves and the
    // up that follow send no callbacks either.
    if (SceneTransition::BlocksInput()) return;
    RefreshLayout();
    event_ = PointerEvent{};
    event_.position = event_.pressPosition = position;
    event_.eligibleForClick = true;
    GameObject* hit = HitAt(position);
    event_.hit = Ref<GameObject>(hit);
    event_.pressed = Ref<GameObject>(PointerHandlerAbove(hit));
    event_.dragged = Ref<GameObject>(DragHandlerAbove(hit));
    pressActive_ = true;

    // The drag handler hears of the press before the pressed object gets OnPointerDown. Both may
    // be the same object.
    if (GameObject* d = event_.dragged.get())
        ForEachLiveComponent(*d, HandlesDrag, [&](Component& c) {
            if (auto* h = ComponentCast<PotentialDragHandler>(c))
                GuardedCall(c, "OnInitializePotentialDrag",
                            [&] { h->OnInitializePotentialDrag(event_); });
        });
    if (GameObject* p = event_.pressed.get())
        ForEachLiveComponent(*p, HandlesPointer, [&](Component& c) {
            GuardedCall(c, "OnPointerDown", [&] { c.OnPointerDown(event_); });
        });

    // Zone handlers are looked up independently of HitAt, so one gets its down even when a graphic
    // covers the zone. The lookup runs after the callbacks above and sees what they changed.
    GameObject* zoneObject = TopmostZoneObject(position, true);
    zonePressed_ = Ref<GameObject>(zoneObject);
    if (zoneObject)
        ForEachLiveComponent(*zoneObject, HandlesZonePointer, [&](Component& c) {
            GuardedCall(c, "OnZonePointerDown",
                        [&] { ComponentCast<ZonePointerHandler>(c)->OnZonePointerDown(event_); });
        });
}

void PointerRouter::Move(Vec2 position) {
    event_.delta = position - event_.position;
    event_.position = position;
    if (!pressActive_) return;
    GameObject* d = event_.dragged.get();
    if (!Live(d)) return;
    // Measured in a straight line from the press, not along the path: pressed at (100, 100), a
    // move to (106, 108) is exactly 10 pixels away and starts the drag at the default dpi.
    // Starting a drag cancels the click; with no live drag handler the pointer may wander without
    // losing it.
    if (!event_.dragging && glm::length(position - event_.pressPosition) >= DragThreshold()) {
        event_.dragging = true;
        event_.eligibleForClick = false;
        ForEachLiveComponent(*d, HandlesDrag, [&](Component& c) {
            GuardedCall(c, "OnBeginDrag", [&] { c.OnBeginDrag(event_); });
        });
    }
    // The target is read again because OnBeginDrag may have removed or deactivated it. The move
    // that starts a drag also sends the first OnDrag.
    if (event_.dragging && Live(event_.dragged.get()))
        ForEachLiveComponent(*event_.dragged.get(), HandlesDrag, [&](Component& c) {
            GuardedCall(c, "OnDrag", [&] { c.OnDrag(event_); });
        });
}

void PointerRouter::Up(Vec2 position) {
    event_.delta = position - event_.position;
    event_.position = position;
    if (!pressActive_) return;
    pressActive_ = false;
    // Earlier callbacks may have changed the interface since the press, so the layout is refreshed
    // before the click test below.
    RefreshLayout();

    if (GameObject* p = event_.pressed.get(); Live(p))
        ForEachLiveComponent(*p, HandlesPointer, [&](Component& c) {
            GuardedCall(c, "OnPointerUp", [&] { c.OnPointerUp(event_); });
        });
    // A click needs the release to resolve to the same handler, not the same hit object: pressing
    // a button's label and releasing over its icon still clicks. The target is read again because
    // OnPointerUp may have removed it.
    if (GameObject* p = event_.pressed.get(); Live(p) && event_.eligibleForClick) {
        GameObject* hit = HitAt(position);
        event_.hit = Ref<GameObject>(hit);
        if (PointerHandlerAbove(hit) == p)
            ForEachLiveComponent(*p, HandlesPointer, [&](Component& c) {
                GuardedCall(c, "OnPointerClick", [&] { c.OnPointerClick(event_); });
            });
    }
    // Sent after any click callbacks, and only if a drag really began.
    if (GameObject* d = event_.dragged.get(); Live(d) && event_.dragging)
        ForEachLiveComponent(*d, HandlesDrag, [&](Component& c) {
            GuardedCall(c, "OnEndDrag", [&] { c.OnEndDrag(event_); });
        });
    if (GameObject* z = zonePressed_.get(); Live(z))
        ForEachLiveComponent(*z, HandlesZonePointer, [&](Component& c) {
            GuardedCall(c, "OnZonePointerUp",
                        [&] { ComponentCast<ZonePointerHandler>(c)->OnZonePointerUp(event_); });
        });
    // Drops the targets so a later move cannot reach them. The position stays, as the next Move
    // measures its delta from it.
    zonePressed_.reset();
    event_.pressed.reset();
    event_.dragged.reset();
    event_.dragging = false;
    event_.eligibleForClick = false;
}

} // namespace wl
