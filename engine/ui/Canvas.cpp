/*
 * Registers the canvas fields and, when a canvas is enabled, tells its world's UiModule that
 * rectangles are in use.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/World.h"
#include "engine/ui/UiModule.h"

namespace wl {

WL_COMPONENT(Canvas, 0) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
}

void Canvas::OnEnable() {
    world().Module<UiModule>().RectanglesInUse();
}

} // namespace wl
