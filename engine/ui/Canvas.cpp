#include "engine/ui/Canvas.h"

#include "engine/core/ComponentFields.h"

namespace wl {

WL_COMPONENT(Canvas, 0) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
}

} // namespace wl
