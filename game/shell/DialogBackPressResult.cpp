/*
 * Passes a dialog button's answer on to the DialogSavePictureManager in the current world and
 * keeps no state of its own. Both setters go through one lookup, which logs an error when the
 * manager is not found; the call then has no effect.
 */
#include "game/shell/DialogBackPressResult.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/shell/DialogSavePictureManager.h"

namespace wardlark {

WL_COMPONENT(DialogBackPressResult, 0) {
    t.Op("SetResult", &DialogBackPressResult::SetResult);
    t.Op("SetState", &DialogBackPressResult::SetState);
}

namespace {
DialogSavePictureManager* DialogManager() {
    wl::World* world = wl::World::Current();
    // Found by object name, which works because DialogSavePictureManager gives its object this
    // name in OnCreate.
    wl::GameObject* object = world ? world->Find("DialogSavePictureManager") : nullptr;
    auto* manager = object ? object->GetComponent<DialogSavePictureManager>() : nullptr;
    if (!manager)
        wl::Log::Error("DialogBackPressResult: no DialogSavePictureManager object in the scene");
    return manager;
}
} // namespace

void DialogBackPressResult::SetResult(bool result) {
    if (DialogSavePictureManager* manager = DialogManager()) manager->SetDialogResult(result);
}

void DialogBackPressResult::SetState(bool state) {
    if (DialogSavePictureManager* manager = DialogManager()) manager->SetDialogState(state);
}

} // namespace wardlark
