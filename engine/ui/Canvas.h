#pragma once
// A canvas: the root of user-interface drawing, with a sorting order.
//
// A root canvas (no canvas above it) is the 720 x 1280 reference canvas drawn
// in camera space at plane distance 100: the layout pass keeps its object at
// the camera position + (0, 0, 100), unrotated, at scale 0.1, so canvas units
// are a tenth of a world unit (see engine/input/ViewGeometry.h). A canvas
// below another one is an ordinary element unless it overrides the sorting.
//
// Drawing order, also the order in which the pointer finds the topmost
// element: canvases by sorting order (a root canvas, or a nested one with
// overrideSorting, sets it for everything below it), then the hierarchy in
// pre-order (later siblings on top); never z. A disabled root canvas draws
// nothing; a disabled nested canvas is ignored.
//
// Scene files: {"type": "Canvas", "sortingOrder": 5, "overrideSorting": true}.
#include "engine/core/Component.h"

namespace wl {

class Canvas : public Component {
public:
    Canvas() { AddKind(ComponentKind::Canvas); }
    void OnEnable() override; // starts the layout pass of this world
    int sortingOrder = 0;
    bool overrideSorting = false;
};
WL_COMPONENT_KIND(Canvas);

} // namespace wl
