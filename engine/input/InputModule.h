#pragma once
// Samples the queued input events once per frame and routes the pointer.
//
// Per frame (sampling, before the physics steps):
//   - every queued event is applied in order; app events call
//     World::SendAppPause(true / false) or World::SendQuit() and then save the
//     preferences store if it changed;
//   - the pointer position is the last pointer event's; button 0 went down /
//     is held / went up; the back key went down;
//   - the axes "Mouse X" and "Mouse Y" are this frame's pointer movement in
//     pixels × 0.1, constant through the frame (physics steps read them too).
//     A press starts where the finger lands: a down moves the pointer without
//     counting as movement.
// Routing (after the physics steps) hands each pointer event of the frame, in
// order, to the PointerRouter. Events with a non-finite position are dropped
// with an error line; a down while the button is held first releases it.
#include "engine/core/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"

#include <string>
#include <string_view>
#include <vector>

namespace wl {

class InputModule : public EngineModule {
public:
    explicit InputModule(World& world);

    void Push(const InputEvent& event);

    void SampleInput(World&) override;
    void DispatchInput(World&) override;

    Vec2 pointerPosition() const { return position_; }
    bool pointerWentDown() const { return wentDown_; }
    bool pointerHeld() const { return held_; }
    bool pointerWentUp() const { return wentUp_; }
    bool backPressed() const { return back_; }
    Vec2 pointerDelta() const { return delta_; }
    float Axis(std::string_view name);

    PointerRouter& router() { return router_; }
    // The events queued for the next frame (a recorder reads them).
    const std::vector<InputEvent>& pending() const { return queue_; }

private:
    World& world_;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> sampling_;
    std::vector<InputEvent> frameEvents_; // pointer events of this frame, for routing
    std::vector<std::string> reportedAxes_;
    Vec2 position_{0, 0};
    Vec2 delta_{0, 0};
    bool wentDown_ = false;
    bool held_ = false;
    bool wentUp_ = false;
    bool back_ = false;
    PointerRouter router_;
};

} // namespace wl
