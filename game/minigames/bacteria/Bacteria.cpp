/*
 * Turns presses on a bacterium into squashes when it is lit, and into presses on the torch area
 * when it is dark. The overlap calls keep `visible` up to date, and OnPointerDown chooses by it. A
 * squash goes through BacteriaClicked, which asks the running MouthBacteriaItemGameManager whether
 * points are still taken, plays the animation on the parent jumper and reports the point. Squash
 * is static because the manager also uses it on the bacteria left at the end.
 */
#include "game/minigames/bacteria/Bacteria.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/bacteria/MouthBacteriaItemGameManager.h"
#include "game/minigames/bacteria/TorchTouchArea.h"

#include <string_view>

namespace wardlark {

WL_COMPONENT(Bacteria, 0) {
    t.Field("alreadySquashed", &Bacteria::alreadySquashed);
    t.Field("visible", &Bacteria::visible);
    t.Op("BacteriaClicked", &Bacteria::BacteriaClicked);
}

namespace {
constexpr std::string_view kLight = "BlacknessHolder";
}

void Bacteria::OnCreate() {
    alreadySquashed = false;
}

namespace {
// The panel's torch touch area above a bacterium, if any.
TorchTouchArea* TorchAbove(wl::Transform& t) {
    // The search starts at the parent and climbs to the top, so the nearest touch area wins.
    for (wl::Transform* p = t.parent(); p; p = p->parent())
        if (auto* area = p->gameObject().GetComponent<TorchTouchArea>()) return area;
    return nullptr;
}
} // namespace

void Bacteria::OnPointerDown(const wl::PointerEvent& e) {
    if (visible) {
        BacteriaClicked();
        return;
    }
    // A press on a bacterium in the dark takes hold of the light, as the dark panel does.
    if (TorchTouchArea* torch = TorchAbove(transform())) torch->OnPointerDown(e);
}

void Bacteria::OnPointerUp(const wl::PointerEvent& e) {
    // Passed on whatever `visible` says now, since the light may have moved over the bacterium
    // after the press.
    if (TorchTouchArea* torch = TorchAbove(transform())) torch->OnPointerUp(e);
}

void Bacteria::OnOverlapEnter(wl::GameObject& other) {
    if (other.name == kLight) visible = true;
}

void Bacteria::OnOverlapExit(wl::GameObject& other) {
    if (other.name == kLight) visible = false;
}

// Does not test `visible`, which OnPointerDown has done; a call through the op squashes a
// bacterium in the dark too.
void Bacteria::BacteriaClicked() {
    MouthBacteriaItemGameManager* game = MouthBacteriaItemGameManager::gameManager.get();
    if (!game) {
        wl::Log::Errorf("{}: no mouth bacteria game is running", DebugName());
        return;
    }
    if (alreadySquashed || game->TargetReached()) return;
    // Set before the animation starts, so a second tap during the squash counts nothing and the
    // spawner sees a free place at once.
    alreadySquashed = true;
    wl::Transform* jumper = transform().parent();
    if (jumper)
        Squash(jumper->gameObject());
    else
        wl::Log::Errorf("{}: the bacterium has no jumper to squash", DebugName());
    SoundManager::PlaySound("BoneMatchedSound");
    game->CountSquash();
}

void Bacteria::Squash(wl::GameObject& jumper) {
    auto* anim = jumper.GetComponent<wl::Animator>();
    if (!anim) {
        wl::Log::Errorf("'{}' has no animation controller to squash the bacterium", jumper.Path());
        return;
    }
    // The jump ran at a random speed set in CreateOneBacteria, which would otherwise carry over
    // into the squash.
    anim->speed = 1;
    // The squash starts where the bacterium is in its jump, not where it took off.
    if (wl::Transform* body = jumper.transform().GetChild(0))
        jumper.transform().localPosition = body->localPosition;
    anim->Play("MouthBacteriaSquashed");
}

} // namespace wardlark
