#pragma once
// Pointer down and release on an object's own 2D zones, independent of the
// user-interface event system (the draggable blackness layer uses it).
//
// A component opts in by also deriving from ZonePointerHandler:
//
//   class BlacknesDragScript : public wl::Component, public wl::ZonePointerHandler {
//       void OnZonePointerDown(const wl::PointerEvent& e) override;
//       void OnZonePointerUp(const wl::PointerEvent& e) override;
//   };
//
// On a pointer down, among the live zones under the pointer whose objects
// carry an enabled zone pointer handler, the one nearest the viewer in drawing
// order (canvas sorting order, then hierarchy; later siblings on top) is
// chosen, and every enabled handler on its object gets OnZonePointerDown. The
// release goes to the same object's enabled handlers wherever the pointer is,
// unless the object was deactivated or destroyed meanwhile. Downs are not
// delivered while a scene transition blocks input.
namespace wl {

struct PointerEvent;

class ZonePointerHandler {
public:
    virtual ~ZonePointerHandler() = default;
    virtual void OnZonePointerDown(const PointerEvent&) {}
    virtual void OnZonePointerUp(const PointerEvent&) {}
};

} // namespace wl
