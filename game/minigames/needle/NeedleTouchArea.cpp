/*
 * Passes presses and releases on the panel to the NeedleControls it is wired to.
 */
#include "game/minigames/needle/NeedleTouchArea.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/minigames/needle/NeedleControls.h"

namespace wardlark {

WL_COMPONENT(NeedleTouchArea, 0) {
    t.Field("controls", &NeedleTouchArea::controls);
}

void NeedleTouchArea::OnPointerDown(const wl::PointerEvent&) {
    if (NeedleControls* c = controls.get())
        c->MouseDown();
    else
        wl::Log::Errorf("{}: controls is not set", DebugName());
}

void NeedleTouchArea::OnPointerUp(const wl::PointerEvent&) {
    // A missing controls stays quiet here, because the press before this release has already
    // logged the error.
    if (NeedleControls* c = controls.get()) c->MouseUp();
}

} // namespace wardlark
