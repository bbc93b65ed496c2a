/*
 * A touch on a tool that cannot move starts a timer, and each frame turns that timer into a sine
 * rotation of the object. The methods share only time_: OnPointerDown sets it to 0, OnFrame
 * advances it, and the end of the wobble or OnDisable puts it back to -1 with the rotation at 0.
 */
#include "game/tools/ToolWobble.h"

#include "engine/core/GameObject.h"
#include "engine/core/ComponentFields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/ItemDragScript.h"
#include "game/tools/TapingItem.h"

#include <cmath>
#include <numbers>

namespace wardlark {

WL_COMPONENT(ToolWobble, 0) {
    t.Field("seconds", &ToolWobble::seconds);
    t.Field("degrees", &ToolWobble::degrees);
    t.Field("soundName", &ToolWobble::soundName);
}

bool ToolWobble::CannotMoveNow(const wl::GameObject& tool) {
    const auto* drag = tool.GetComponent<ItemDragScript>();
    if (!drag || !drag->enabled() || !drag->GrabAccepted()) return true;
    if (const auto* hold = tool.GetComponent<HoldItemOverItem>()) {
        const HoldItemOverItem* lead = hold->itemThatNeedToBeDone.get();
        if (hold->itemNeedsToBeDoneBeforeThisOne && lead && !lead->CheckIfAllItemsAreFinished())
            return true;
    }
    return false;
}

void ToolWobble::OnPointerDown(const wl::PointerEvent&) {
    if (!CannotMoveNow(gameObject())) return;
    // A touch during a wobble restarts the shaking without playing the sound again.
    if (time_ < 0) SoundManager::PlaySound(soundName);
    time_ = 0;
}

void ToolWobble::OnFrame() {
    if (time_ < 0) return;
    time_ += world().time().deltaTime;
    // Tested before the division below, so a zero `seconds` ends the wobble here.
    if (time_ >= seconds) {
        time_ = -1;
        transform().localRotation = 0;
        return;
    }
    // Four shakes a second, fading out.
    const float fade = 1.0f - time_ / seconds;
    // With the defaults, the first peak comes at 0.0625 s: 12 × (1 - 0.0625 / 0.45) is about 10.3
    // degrees.
    transform().localRotation =
        degrees * fade * std::sin(time_ * 2.0f * std::numbers::pi_v<float> * 4.0f);
}

void ToolWobble::OnDisable() {
    if (time_ < 0) return;
    time_ = -1;
    transform().localRotation = 0;
}

} // namespace wardlark
