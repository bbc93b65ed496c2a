#include "game/tools/PopupItem.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/LevelManager.h"
#include "game/shell/MenuManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ToolPieces.h"

namespace wardlark {

WL_COMPONENT(PopupItem, 0) {
    t.Field("itemForThisPopup", &PopupItem::itemForThisPopup);
    t.Field("popupItemSprite", &PopupItem::popupItemSprite);
    t.Field("needsWaitTime", &PopupItem::needsWaitTime);
    t.Field("timeWait", &PopupItem::timeWait);
    t.Field("popup", &PopupItem::popup);
    t.Op("PopupItemClicked", &PopupItem::PopupItemClicked);
}

void PopupItem::PopupItemClicked() {
    wl::GameObject* tool = itemForThisPopup.get();
    HoldItemOverItem* hold = tool ? tool->GetComponent<HoldItemOverItem>() : nullptr;
    if (!hold) {
        wl::Log::Errorf("{}: itemForThisPopup is not a hold tool; the choice only "
                        "closes the popup",
                        DebugName());
    } else {
        if (hold->needSpriteSetAndAnimationPlay) {
            hold->spriteThatNeedsToBeSet = popupItemSprite;
            hold->SetSpriteForImageHolderAndPlayAnimation();
        }
        if (needsWaitTime) {
            // The tool's timed work counts the task when it ends.
            hold->WaitForItemToFinishWorking(timeWait);
        } else {
            // The finished-tool contract in full: the count, and for a finished
            // phase "BigParticle", the success particles and the next-phase button.
            // A tool with its own wait has counted itself when that wait ended
            // (a choice in a popup opened again on a treated target changes only
            // the picture): counting again would take the phase past its tools.
            if (hold->CheckIfAllItemsAreFinished() && !hold->needsWaitTime)
                LevelManager::ReportToolFinished(*this);
            // The tool's work ends with the choice: its tutorial panel goes and
            // the button bar, which holds the next-phase button, comes back.
            pieces::HideTutorial(hold->Parts());
            hold->EnableMovementForAllItems();
        }
    }

    LevelManager* level = LevelManager::levelManager.get();
    MenuManager* menus = level ? level->menuManager.get() : nullptr;
    if (!menus) {
        wl::Log::Errorf("{}: the level has no menu manager to close the popup", DebugName());
        return;
    }
    menus->ClosePopUpMenu(popup.get());
}

} // namespace wardlark
