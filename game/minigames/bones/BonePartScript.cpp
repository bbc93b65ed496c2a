/*
 * Moves a bone piece between the finger, its start and its slot. A press turns the piece's zone on
 * and lifting turns it off, so OnOverlapEnter can match a slot during the hold; that match sets
 * boneMatched, which shuts out later presses and releases, and reports to BonePuzzleManager. Two
 * sequences move the piece, GlideToSlot and Return, and Settle puts it where either one was
 * heading once they have been stopped.
 */
#include "game/minigames/bones/BonePartScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Zone.h"
#include "game/audio/SoundManager.h"
#include "game/minigames/bones/BonePuzzleManager.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/ToolPieces.h"

#include <algorithm>

namespace wardlark {

namespace {
// Into its slot: a share of 15 x the frame time of the way left every 0.02 s,
// until within 0.02 units; then exactly there.
constexpr pieces::Glide kSlotGlide{pieces::StepRule::ShareOfTheWay, 15, 0.02, 0.02f,
                                   pieces::GoalIn::Local};
constexpr float kReturnArrival = 2;
constexpr double kReturnStep = 0.01;
} // namespace

WL_COMPONENT(BonePartScript, 0) {
    t.Field("boneIndex", &BonePartScript::boneIndex);
    t.Field("part", &BonePartScript::part);
    t.Field("smallImageObject", &BonePartScript::smallImageObject);
    t.Op("ReturnToStartPosition", &BonePartScript::ReturnToStartPosition);
}

void BonePartScript::SetZone(bool on) {
    if (auto* zone = GetComponent<wl::Zone>()) zone->SetEnabled(on);
}

// The manager resets pieces to startPosition when a game starts, so the position has to be
// captured before that.
void BonePartScript::OnFirstFrame() {
    boneMatched = false;
    startPosition = transform().localPosition;
}

void BonePartScript::OnPointerDown(const wl::PointerEvent&) {
    if (!part || boneMatched) return;
    StopSequence("Return"); // caught on its way home: the finger has it now
    SetZone(true);
}

void BonePartScript::OnPointerUp(const wl::PointerEvent&) {
    if (!part || boneMatched) return;
    SetZone(false);
    ReturnToStartPosition();
}

void BonePartScript::OnOverlapEnter(wl::GameObject& other) {
    const auto* slot = other.GetComponent<BonePartScript>();
    // Slots carry this same script with part false, so they leave here and the piece alone handles
    // the match.
    if (!slot || slot->boneIndex != boneIndex || !part || boneMatched) return;
    // The slot's local position becomes the piece's local goal, so both must sit in the same
    // parent space.
    GoToAppropriatePosition(other.transform().localPosition);
    // Once set, the coming OnPointerUp returns early; otherwise lifting the finger would send the
    // piece home out of its slot.
    boneMatched = true;
    if (auto* drag = GetComponent<ItemDragScript>()) drag->draggingSpeed = 0;
    SetZone(false);
    SoundManager::PlaySound("BoneMatchedSound");
    pieces::PlayOn(&other, "BonesSuccess", What(other));
    pieces::SetActive(smallImageObject.get(), false, What(*this, "smallImageObject"));
    if (BonePuzzleManager* manager = BonePuzzleManager::bonePuzzleManager.get())
        manager->UpdateProgressBar();
    else
        wl::Log::Errorf("{}: no bone puzzle is running to count the piece", DebugName());
}

void BonePartScript::GoToAppropriatePosition(wl::Vec3 target) {
    // Kept beyond the glide so that Settle can finish the move if the sequence is stopped halfway.
    slotPosition_ = target;
    StopSequence("Return"); // the slot wins over a return still under way
    StartSequence(GlideToSlot(target));
}

wl::Sequence BonePartScript::GlideToSlot(wl::Vec3 target) {
    // The drag component has to let go first, or it could pull against the glide.
    if (auto* drag = GetComponent<ItemDragScript>()) drag->SetEnabled(false);
    co_await pieces::GlideTo(transform(), target, kSlotGlide);
}

void BonePartScript::ReturnToStartPosition() {
    StartSequence(Return(), "Return");
}

wl::Sequence BonePartScript::Return() {
    // With a step of 10 and 25 units to go, the piece moves to 15 and then 5 units away; there the
    // step covers the rest and it is placed exactly at its start.
    while (glm::length(transform().localPosition - startPosition) >= kReturnArrival) {
        const BonePuzzleManager* manager = BonePuzzleManager::bonePuzzleManager.get();
        const float step = manager ? manager->ReturningStep() : 0;
        const wl::Vec3 here = transform().localPosition;
        const wl::Vec3 way = startPosition - here;
        const float left = glm::length(way);
        // A step that is not positive would never arrive: the piece is placed at once.
        if (!(step > 0) || step >= left) {
            transform().localPosition = startPosition;
            break;
        }
        transform().localPosition = here + way / left * step;
        co_await wl::Wait(kReturnStep);
        // Snaps the last bit: from 11.5 units away a step of 10 leaves 1.5, which is within the
        // arrival distance.
        if (glm::length(transform().localPosition - startPosition) <= kReturnArrival)
            transform().localPosition = startPosition;
    }
}

void BonePartScript::Settle() {
    if (!part) return;
    transform().localPosition = boneMatched ? slotPosition_ : startPosition;
}

} // namespace wardlark
