/*
 * Reads its object's own Image afresh on each call and stores nothing; without that Image, or for
 * an unset entry in the list, no colour changes.
 */
#include "game/shell/TintRelay.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace wardlark {

WL_COMPONENT(TintRelay, 0) {
    t.Field("images", &TintRelay::images);
}

void TintRelay::OnAfterFrame() {
    const auto* source = GetComponent<wl::Image>();
    if (!source) return;
    for (const auto& ref : images)
        if (wl::Image* image = ref.get())
            image->color = {source->color.r, source->color.g, source->color.b, image->color.a};
}

} // namespace wardlark
