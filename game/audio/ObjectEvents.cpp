#include "game/audio/ObjectEvents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace wardlark {

WL_COMPONENT(ObjectEvents, 0) {
    t.Op("DestroyParentObject", &ObjectEvents::DestroyParentObject);
    t.Op("DestroyThisObject", &ObjectEvents::DestroyThisObject);
    t.Op("PlayMouthBacteriaJumpSound", &ObjectEvents::PlayMouthBacteriaJumpSound);
    t.Op("PlayBacteriaSquashedSound", &ObjectEvents::PlayBacteriaSquashedSound);
    t.Op("PlayLoadingSwooshSound", &ObjectEvents::PlayLoadingSwooshSound);
    t.Op("PlayLoadingTextComeSound", &ObjectEvents::PlayLoadingTextComeSound);
    t.Op("PLayLoadingTextJumpSound", &ObjectEvents::PLayLoadingTextJumpSound);
}

void ObjectEvents::DestroyParentObject() {
    // Destroying the object itself instead would remove less than the event
    // meant and hide the mistake, so a top-level object is only reported.
    wl::GameObject* parent = gameObject().parent();
    if (!parent) {
        wl::Log::Errorf("ObjectEvents: DestroyParentObject on top-level object '{}', which has "
                        "no parent; nothing destroyed",
                        gameObject().Path());
        return;
    }
    world().Destroy(parent);
}

void ObjectEvents::DestroyThisObject() {
    world().Destroy(&gameObject());
}

} // namespace wardlark
