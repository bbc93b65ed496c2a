/*
 * Shows or hides a card's lock and turns a press into a chosen patient. The choice and the curtain
 * flag go into GlobalVariables, where they outlast the scene change, and the menu manager then
 * runs the covered load of the level.
 */
#include "game/shell/PatientShortcut.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalVariables.h"
#include "game/services/AdsManager.h"
#include "game/shell/MenuManager.h"

namespace wardlark {

WL_COMPONENT(PatientShortcut, 0) {
    t.Field("patientIndex", &PatientShortcut::patientIndex);
    t.Field("lockIcon", &PatientShortcut::lockIcon);
    t.Op("Choose", &PatientShortcut::Choose);
}

void PatientShortcut::OnCreate() {
    // Read once on creation; a patient unlocked later keeps the icon until the card is created
    // again.
    if (wl::GameObject* lock = lockIcon.get())
        lock->SetActive(!GlobalVariables::IsUnlocked(patientIndex));
}

void PatientShortcut::Choose() {
    if (!GlobalVariables::IsUnlocked(patientIndex)) {
        SoundManager::PlaySound("WrongFruitBlenderedSound");
        return;
    }
    MenuManager* menu = MenuManager::InScene();
    // Checked before any global is written, so a failed press leaves the earlier choice intact.
    if (!menu) {
        wl::Log::Errorf("{}: the scene has no menu manager on \"Canvas\"", DebugName());
        return;
    }
    GlobalVariables::selectedCharacterIndex = patientIndex;
    GlobalVariables::playLoadingDepart = true;
    SoundManager::PlaySound("CharacterSelected");
    RequestInterstitial();
    menu->StartSequence(menu->LoadSceneWithLoading("Level"), "LoadSceneWithLoading");
}

} // namespace wardlark
