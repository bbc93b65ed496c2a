#include "engine/ui/Canvas.h"

#include "engine/input/EngineModules.h"

namespace wl {

WL_COMPONENT(Canvas, 0) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
}

void Canvas::OnEnable() {
    EngineModules::Ensure(world());
}

} // namespace wl
