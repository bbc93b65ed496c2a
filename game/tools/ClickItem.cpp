/*
 * Holds a tool's drag speed at 0 until its mini-game is done, then hands the tool over to its hold
 * component. The first frame or an earlier press saves the speed and freezes the drag; a press
 * then opens the panel through the level's menu manager. Completion restores the speed, enables
 * the drag and hold components and disables this one. The first frame and the press both check
 * miniGameCompleted, so a completion that comes before the first frame is not undone by it.
 */
#include "game/tools/ClickItem.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/level/LevelManager.h"
#include "game/shell/MenuManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"

namespace wardlark {

WL_COMPONENT(ClickItem, 0) {
    t.Field("actualItemGraphics", &ClickItem::actualItemGraphics);
    t.Field("miniGameNotPlayedGraphics", &ClickItem::miniGameNotPlayedGraphics);
    t.Field("miniGamePanel", &ClickItem::miniGamePanel);
    t.Op("SwapGraphicsWhenMiniGameIsCompleted", &ClickItem::SwapGraphicsWhenMiniGameIsCompleted);
}

void ClickItem::OnFirstFrame() {
    if (miniGameCompleted) return;
    Freeze();
    if (auto* hold = GetComponent<HoldItemOverItem>()) hold->SetEnabled(false);
    if (wl::GameObject* look = actualItemGraphics.get()) look->SetActive(false);
}

void ClickItem::OnPointerDown(const wl::PointerEvent&) {
    if (miniGameCompleted) return;
    auto* drag = GetComponent<ItemDragScript>();
    if (!drag) {
        wl::Log::Errorf("{}: the tool has no ItemDragScript", DebugName());
        return;
    }
    // A disabled drag component means another tool has locked movement.
    if (!drag->enabled()) return;
    Freeze(); // also when the press comes before the first frame
    // With the hold cleared, the drag step no longer follows the pointer and can only glide. At
    // speed 0 the glide covers no distance, so it ends only if the tool already lies within 0.2 of
    // home.
    drag->isHoldingItem = false;
    drag->returningToStartPosition = true;
    if (auto* hold = GetComponent<HoldItemOverItem>()) hold->SetEnabled(false);

    LevelManager* level = LevelManager::levelManager.get();
    MenuManager* menus = level ? level->menuManager.get() : nullptr;
    if (!menus) {
        wl::Log::Errorf("{}: the level has no menu manager to open the mini-game", DebugName());
        return;
    }
    if (!miniGamePanel) {
        wl::Log::Errorf("{}: miniGamePanel is not set", DebugName());
        return;
    }
    menus->ShowPopUpMenu(miniGamePanel.get());
}

void ClickItem::SwapGraphicsWhenMiniGameIsCompleted() {
    miniGameCompleted = true;
    if (wl::GameObject* look = actualItemGraphics.get())
        look->SetActive(true);
    else
        wl::Log::Errorf("{}: actualItemGraphics is not set", DebugName());
    if (wl::GameObject* look = miniGameNotPlayedGraphics.get()) look->SetActive(false);

    Unfreeze();
    if (auto* drag = GetComponent<ItemDragScript>()) drag->SetEnabled(true);
    auto* hold = GetComponent<HoldItemOverItem>();
    if (hold) {
        hold->SetEnabled(true);
        wl::GameObject* look = actualItemGraphics.get();
        // The hold component has to animate the look just shown; the pointer becomes null if that
        // look is unset or has no animator.
        hold->anim = look ? look->GetComponent<wl::Animator>() : nullptr;
    } else {
        wl::Log::Errorf("{}: the tool has no HoldItemOverItem to become", DebugName());
    }
    SetEnabled(false);
}

// Saves the speed only once. With a speed of 8, a second save would store the 0 set here, and
// Unfreeze would then give back 0 instead of 8.
void ClickItem::Freeze() {
    if (frozen_) return;
    auto* drag = GetComponent<ItemDragScript>();
    if (!drag) return;
    draggingSpeedAfterMiniGame_ = drag->draggingSpeed;
    drag->draggingSpeed = 0; // neither follows the pointer nor glides
    frozen_ = true;
}

void ClickItem::Unfreeze() {
    if (!frozen_) return;
    if (auto* drag = GetComponent<ItemDragScript>())
        drag->draggingSpeed = draggingSpeedAfterMiniGame_;
    frozen_ = false;
}

} // namespace wardlark
