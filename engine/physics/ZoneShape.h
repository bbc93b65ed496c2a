#pragma once
// A zone placed in the world, in the xy plane, and the overlap tests between
// placed zones. A box is a parallelogram (the object's transform may rotate
// and scale it); a circle has one radius (the larger of the x and y scales).
#include "engine/core/Math.h"

namespace wl {

struct ZoneShape {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 corners[4];   // boxes: counter-clockwise or clockwise, in order
    Vec2 center{0, 0}; // circles (and the centre of a box)
    float radius = 0;
    Vec2 boundsMin{0, 0}, boundsMax{0, 0};

    bool Contains(Vec2 point) const;
};

bool Overlaps(const ZoneShape& a, const ZoneShape& b);

} // namespace wl
