/*
 * Tests placed zones against each other and against points. Overlaps first rejects pairs whose
 * bounds are apart, then picks an exact test by shape: distance for two circles, separating axes
 * for two boxes, and centre or edge distance for a mix. The bounds must be filled in beforehand,
 * since nothing here computes them. Shapes that just touch count as overlapping.
 */
#include "engine/physics/ZoneShape.h"

#include <algorithm>

namespace wl {
namespace {
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// The box's corners projected on `axis`.
void Project(const ZoneShape& box, Vec2 axis, float& lo, float& hi) {
    lo = hi = glm::dot(box.corners[0], axis);
    for (int i = 1; i < 4; ++i) {
        const float p = glm::dot(box.corners[i], axis);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

// Separating axes: the edge normals of both boxes (a parallelogram has two).
bool BoxesOverlap(const ZoneShape& a, const ZoneShape& b) {
    const ZoneShape* boxes[2] = {&a, &b};
    for (const ZoneShape* box : boxes) {
        for (int e = 0; e < 2; ++e) {
            // Two neighbouring edges are enough, because opposite edges of a parallelogram are
            // parallel.
            const Vec2 edge = box->corners[e + 1] - box->corners[e];
            // The edge turned by 90 degrees. It needs no normalising, as both boxes' projections
            // are stretched by the same factor.
            const Vec2 axis{-edge.y, edge.x};
            float aLo, aHi, bLo, bHi;
            Project(a, axis, aLo, aHi);
            Project(b, axis, bLo, bHi);
            if (aHi < bLo || bHi < aLo) return false;
        }
    }
    return true;
}

float SquaredDistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping keeps the nearest point on the segment, and a zero-length edge falls back to a. For
    // p (12, 0) and a segment from (0, 0) to (10, 0), t drops from 1.2 to 1 and the result is 4.
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vec2 d = p - (a + ab * t);
    return glm::dot(d, d);
}

bool BoxCircleOverlap(const ZoneShape& box, const ZoneShape& circle) {
    // Needed for a small circle deep inside the box, which reaches none of the edges.
    if (box.Contains(circle.center)) return true;
    const float r2 = circle.radius * circle.radius;
    for (int i = 0; i < 4; ++i)
        if (SquaredDistanceToSegment(circle.center, box.corners[i], box.corners[(i + 1) % 4]) <= r2)
            return true;
    return false;
}
} // namespace

bool ZoneShape::Contains(Vec2 point) const {
    if (kind == Kind::Circle) {
        const Vec2 d = point - center;
        return glm::dot(d, d) <= radius * radius;
    }
    // Inside a convex quad: on the same side of every edge (either winding).
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(corners[(i + 1) % 4] - corners[i], point - corners[i]);
        anyPositive |= c > 0;
        anyNegative |= c < 0;
        // NaN is neither above nor below zero, so without this check it would pass as inside.
        if (!(c == c)) return false; // NaN
    }
    // A point on an edge gives zero there, which sets neither flag, so the border counts as
    // inside.
    return !(anyPositive && anyNegative);
}

bool Overlaps(const ZoneShape& a, const ZoneShape& b) {
    if (a.boundsMax.x < b.boundsMin.x || b.boundsMax.x < a.boundsMin.x ||
        a.boundsMax.y < b.boundsMin.y || b.boundsMax.y < a.boundsMin.y)
        return false;
    using K = ZoneShape::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle) {
        const Vec2 d = a.center - b.center;
        const float r = a.radius + b.radius;
        // Comparing squares avoids a square root: radii 3 and 2 with centres (3, 4) apart give 25
        // <= 25, an overlap.
        return glm::dot(d, d) <= r * r;
    }
    if (a.kind == K::Box && b.kind == K::Box) return BoxesOverlap(a, b);
    return a.kind == K::Box ? BoxCircleOverlap(a, b) : BoxCircleOverlap(b, a);
}

} // namespace wl
