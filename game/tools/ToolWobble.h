#pragma once
// Answers a touch on a tool that cannot move now: a tool during a movement
// lock (its drag component switched off), a tool that depends on another
// one that is not finished yet, or a finished tool. The tool shakes its head
// (a short, fading wobble of its object) and plays the refusing sound, so no
// touch goes unanswered.
#include "engine/core/Component.h"

namespace wardlark {

class ToolWobble : public wl::Component {
public:
    float seconds = 0.45f;                              // designer-set; how long a wobble lasts
    float degrees = 12;                                 // designer-set; how far it turns at first
    std::string soundName = "WrongFruitBlenderedSound"; // designer-set

    // Whether the tool on `tool` cannot be used now (see above).
    static bool CannotMoveNow(const wl::GameObject& tool);
    bool Wobbling() const { return time_ >= 0; }

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnFrame() override;
    void OnDisable() override;

private:
    float time_ = -1; // seconds into the wobble, or -1
};

} // namespace wardlark
