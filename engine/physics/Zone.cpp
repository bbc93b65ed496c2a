/*
 * Places box and circle zones in the world and keeps the physics module's list of zones up to
 * date. Enabling a zone registers it and disabling it unregisters it. The module and the point
 * test then call WorldShape, which checks the local size, applies the object's transform, checks
 * the result and fills in the bounds. A zone that fails a check returns false and takes no part in
 * overlaps.
 */
#include "engine/physics/Zone.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/ZoneShape.h"

#include <algorithm>
#include <cmath>

namespace wl {

WL_COMPONENT(Zone, 0) {
    t.Field("offset", &Zone::offset);
}
WL_COMPONENT(BoxZone, 0) {
    t.Base<Zone>();
    t.Field("size", &BoxZone::size);
}
WL_COMPONENT(CircleZone, 0) {
    t.Base<Zone>();
    t.Field("radius", &CircleZone::radius);
}

namespace {
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Reads the kind and the placed corners or radius, so those must be set first. A rotated box can
// have any corner outermost, hence the pass over all four.
void Bounds(ZoneShape& s) {
    if (s.kind == ZoneShape::Kind::Circle) {
        s.boundsMin = s.center - Vec2(s.radius);
        s.boundsMax = s.center + Vec2(s.radius);
        return;
    }
    s.boundsMin = s.boundsMax = s.corners[0];
    for (const Vec2& c : s.corners) {
        s.boundsMin = glm::min(s.boundsMin, c);
        s.boundsMax = glm::max(s.boundsMax, c);
    }
}
} // namespace

void Zone::OnEnable() {
    world().Module<PhysicsModule>().Register(*this);
}

void Zone::OnDisable() {
    if (auto* physics = world().FindModule<PhysicsModule>()) physics->Unregister(*this);
}

bool Zone::ContainsWorldPoint(Vec2 point) const {
    ZoneShape shape;
    return Live(*this) && WorldShape(shape) && shape.Contains(point);
}

bool BoxZone::WorldShape(ZoneShape& out) const {
    const bool sizeOk = size.x > 0 && size.y > 0 && Finite(size) && Finite(offset);
    out.kind = ZoneShape::Kind::Box;
    bool placed = sizeOk;
    if (sizeOk) {
        const Vec2 h = size * 0.5f;
        // Listed in order around the box, as the edge tests need. Size (120, 80) with offset (0,
        // 10) gives local corners from (-60, -30) to (60, 50).
        const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
        for (int i = 0; i < 4; ++i) {
            // Transforming each corner separately carries rotation and uneven scale into the
            // shape.
            const Vec3 w = transform().TransformPoint(Vec3(offset + local[i], 0));
            out.corners[i] = {w.x, w.y};
            placed = placed && Finite(out.corners[i]);
        }
        out.center = (out.corners[0] + out.corners[2]) * 0.5f;
    }
    if (!placed) {
        // WorldShape runs every physics step for a live zone, so without this flag a malformed
        // zone would log each time. A valid placement clears it, and a later failure is logged
        // again.
        if (!reportedInvalid_)
            Log::Errorf("{}: {}; the zone overlaps nothing", DebugName(),
                        sizeOk ? std::string("its placement is not finite")
                               : fmt::format("size ({}, {}) is not positive", size.x, size.y));
        reportedInvalid_ = true;
        return false;
    }
    reportedInvalid_ = false;
    Bounds(out);
    return true;
}

bool CircleZone::WorldShape(ZoneShape& out) const {
    out.kind = ZoneShape::Kind::Circle;
    // NaN fails the first comparison and infinity the second.
    const bool sizeOk = radius > 0 && std::isfinite(radius) && Finite(offset);
    bool placed = sizeOk;
    if (sizeOk) {
        const Vec3 c = transform().TransformPoint(Vec3(offset, 0));
        const Vec3 s = transform().lossyScale();
        out.center = {c.x, c.y};
        // Mirrored objects have negative scales, hence the absolute values: radius 40 at scale (2,
        // -3) becomes 120.
        out.radius = radius * std::max(std::abs(s.x), std::abs(s.y));
        // Finite inputs can still overflow once scaled, so the result is checked too.
        placed = Finite(out.center) && std::isfinite(out.radius);
    }
    if (!placed) {
        if (!reportedInvalid_)
            Log::Errorf("{}: {}; the zone overlaps nothing", DebugName(),
                        sizeOk ? std::string("its placement is not finite")
                               : fmt::format("radius {} is not positive", radius));
        reportedInvalid_ = true;
        return false;
    }
    reportedInvalid_ = false;
    Bounds(out);
    return true;
}

} // namespace wl
