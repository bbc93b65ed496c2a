/*
 * Passes a press on to the torch light's drag script by setting its isHoldingItem, and ends the
 * hold through ReleaseItem.
 */
#include "game/minigames/bacteria/TorchTouchArea.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/tools/BlacknesDragScript.h"

namespace wardlark {

WL_COMPONENT(TorchTouchArea, 0) {
    t.Field("torch", &TorchTouchArea::torch);
}

void TorchTouchArea::OnPointerDown(const wl::PointerEvent&) {
    BlacknesDragScript* light = torch.get();
    if (!light) {
        wl::Log::Errorf("{}: torch is not set", DebugName());
        return;
    }
    if (light->enabled()) light->isHoldingItem = true;
}

void TorchTouchArea::OnPointerUp(const wl::PointerEvent&) {
    // Does not ask for enabled(), so a light disabled during the hold is still released.
    if (BlacknesDragScript* light = torch.get(); light && light->isHoldingItem)
        light->ReleaseItem();
}

} // namespace wardlark
