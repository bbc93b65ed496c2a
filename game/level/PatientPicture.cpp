/*
 * Puts the selected patient's sprite on the Image beside it each time the object is enabled, and
 * logs an error when the Image or the sprite is missing.
 */
#include "game/level/PatientPicture.h"

#include "engine/core/GameObject.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/core/GlobalVariables.h"

namespace wardlark {

WL_COMPONENT(PatientPicture, 0) {
    t.Field("sprites", &PatientPicture::sprites);
}

void PatientPicture::OnEnable() {
    auto* image = GetComponent<wl::Image>();
    if (!image) {
        wl::Log::Errorf("{}: the object has no Image to show the patient on", DebugName());
        return;
    }
    const int k = GlobalVariables::selectedCharacterIndex;
    // With four sprites the index must be 0 to 3; otherwise the Image keeps the sprite it had.
    if (k < 0 || k >= static_cast<int>(sprites.size())) {
        wl::Log::Errorf("{}: no picture for patient {} ({} given)", DebugName(), k, sprites.size());
        return;
    }
    image->sprite = sprites[static_cast<std::size_t>(k)];
}

} // namespace wardlark
