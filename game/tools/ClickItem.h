#pragma once
// Turns a hold tool into a button until its mini-game is done: a press opens
// the mini-game panel; completing the mini-game swaps the tool's look and
// makes it an ordinary hold tool.
//
// The tool is kept from being dragged by freezing its drag component (drag
// speed 0) rather than disabling it. The drag component's enabled state thus
// keeps meaning what it means for every tool, a movement lock of the other
// tools: a press is ignored exactly while another tool holds the stage, the
// tool can be pressed from the start, and giving movement back (which enables
// every drag component) still cannot make it draggable before the mini-game.
#include "engine/core/Component.h"

namespace wardlark {

class ClickItem : public wl::Component {
public:
    wl::Ref<wl::GameObject> actualItemGraphics;        // the look after the mini-game (animated)
    wl::Ref<wl::GameObject> miniGameNotPlayedGraphics; // the look before it
    bool miniGameCompleted = false;
    wl::Ref<wl::GameObject> miniGamePanel; // the popup panel holding the mini-game

    // Called by the mini-game when it is completed.
    void SwapGraphicsWhenMiniGameIsCompleted();

    void OnFirstFrame() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent&) override;

private:
    void Freeze();
    void Unfreeze();

    bool frozen_ = false;
    float draggingSpeedAfterMiniGame_ = 0; // the drag speed the designer gave the tool
};

} // namespace wardlark
