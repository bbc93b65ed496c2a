#pragma once
// 2D overlap zones. Every zone is a trigger: no bodies, no layers. A zone is
// placed by its object's world transform (position, scale, rotation about z;
// z itself is ignored) and is live while the component is enabled and its
// object active. Sizes are in the object's local units (canvas units for
// objects under a canvas).
//
// Scene files:
//   {"type": "BoxZone", "size": [120, 80], "offset": [0, 10]}
//   {"type": "CircleZone", "radius": 40, "enabled": false}
//
// Each physics step the module reports to the enabled components of each
// zone's own object (never its parents):
//   OnOverlapEnter(other)  the first step the two zones overlap,
//   OnOverlapStay(other)   every later step they still overlap,
//   OnOverlapExit(other)   the first step they no longer do, or a zone was
//                          disabled, or an object deactivated or destroyed
//                          (then only the side that is still live hears it).
// `other` is the other zone's object. Zones on the same object never pair. A
// zone with a non-positive or non-finite size, or a non-finite placement,
// overlaps nothing (with one error line).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace wl {

struct ZoneShape;

class Zone : public Component {
public:
    Zone() { AddKind(ComponentKind::Zone); }
    Vec2 offset{0, 0}; // centre in the object's local units

    // The zone placed in the world now; false when the zone is degenerate.
    virtual bool WorldShape(ZoneShape& out) const = 0;
    // True when the zone is live and contains the world point (z ignored).
    bool ContainsWorldPoint(Vec2 point) const;

    void OnEnable() final;
    void OnDisable() final;

    // Order of creation, for a deterministic event order (assigned when first enabled).
    std::uint64_t serial() const { return serial_; }

protected:
    mutable bool reportedInvalid_ = false; // one error line per spell of being malformed

private:
    friend class PhysicsModule;
    std::uint64_t serial_ = 0;
};
WL_COMPONENT_KIND(Zone);

class BoxZone : public Zone {
public:
    BoxZone() { AddKind(ComponentKind::BoxZone); }
    Vec2 size{1, 1};
    bool WorldShape(ZoneShape& out) const override;
};
WL_COMPONENT_KIND(BoxZone);

class CircleZone : public Zone {
public:
    CircleZone() { AddKind(ComponentKind::CircleZone); }
    float radius = 0.5f;
    bool WorldShape(ZoneShape& out) const override;
};
WL_COMPONENT_KIND(CircleZone);

} // namespace wl
