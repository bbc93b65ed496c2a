/*
 * Turns the events queued since the last frame into one frame's pointer and key state, then
 * replays the pointer events to the router. SampleInput has to run before DispatchInput, because
 * it fills frameEvents_, which dispatch only reads and the next sampling clears. The flags
 * collapse a whole frame: a press and release in the same frame set both the went-down and went-up
 * flags and leave the button not held, yet the router still receives both events in order.
 */
#include "engine/input/InputModule.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Preferences.h"

#include <algorithm>
#include <cmath>

namespace wl {
namespace {
bool IsPointer(InputEventType t) {
    return t == InputEventType::PointerDown || t == InputEventType::PointerMove ||
           t == InputEventType::PointerUp;
}

void SavePreferences() {
    Preferences::Instance().SaveIfDirty();
}
} // namespace

InputModule::InputModule(World& world) : world_(world), router_(world) {
    queue_.reserve(64);
    sampling_.reserve(64);
    frameEvents_.reserve(64);
}

void InputModule::Push(const InputEvent& event) {
    // Only pointer events use their position, so app and back events skip the check. A non-finite
    // value let through would reach position_ and spoil the movement sums taken from it.
    if (IsPointer(event.type) &&
        (!std::isfinite(event.position.x) || !std::isfinite(event.position.y))) {
        Log::Error("input: a pointer event without a finite position was dropped");
        return;
    }
    queue_.push_back(event);
}

void InputModule::SampleInput(World&) {
    wentDown_ = wentUp_ = back_ = false;
    delta_ = {0, 0};
    frameEvents_.clear();
    // App events call back into the game, which may push events: those wait
    // for the next frame.
    std::swap(queue_, sampling_);
    // The loop walks sampling_ while callbacks append to queue_, so a push cannot invalidate the
    // iteration. Swapping also lets both vectors keep their capacity.
    queue_.clear();
    for (const InputEvent& e : sampling_) {
        switch (e.type) {
        case InputEventType::PointerDown:
            if (held_) { // the release never came: release where the pointer was
                held_ = false;
                wentUp_ = true;
                // Queued before position_ is overwritten. With the pointer held at (10, 10) and a
                // second down at (200, 50), the router gets an up at (10, 10) and then the down.
                frameEvents_.push_back({InputEventType::PointerUp, position_});
            }
            position_ = e.position;
            held_ = true;
            wentDown_ = true;
            frameEvents_.push_back(e);
            break;
        case InputEventType::PointerMove:
            // Movement adds up over the frame: from (10, 10), moves to (15, 10) and (12, 18) give
            // (5, 0) + (-3, 8) = (2, 8).
            delta_ += e.position - position_;
            position_ = e.position;
            frameEvents_.push_back(e);
            break;
        case InputEventType::PointerUp:
            delta_ += e.position - position_;
            position_ = e.position;
            // An up without a press still moves the pointer and counts as movement, but sets no
            // flag and is not routed.
            if (held_) {
                held_ = false;
                wentUp_ = true;
                frameEvents_.push_back(e);
            }
            break;
        case InputEventType::Back:
            back_ = true;
            break;
        case InputEventType::Pause:
            world_.SendAppPause(true);
            SavePreferences();
            break;
        case InputEventType::Resume:
            world_.SendAppPause(false);
            SavePreferences();
            break;
        case InputEventType::Quit:
            world_.SendQuit();
            SavePreferences();
            break;
        }
    }
    sampling_.clear();
}

void InputModule::DispatchInput(World&) {
    for (const InputEvent& e : frameEvents_) {
        switch (e.type) {
        case InputEventType::PointerDown:
            router_.Down(e.position);
            break;
        case InputEventType::PointerMove:
            router_.Move(e.position);
            break;
        case InputEventType::PointerUp:
            router_.Up(e.position);
            break;
        default:
            break;
        }
    }
}

float InputModule::Axis(std::string_view name) {
    if (name == "Mouse X") return delta_.x * 0.1f;
    if (name == "Mouse Y") return delta_.y * 0.1f;
    if (std::find(reportedAxes_.begin(), reportedAxes_.end(), name) == reportedAxes_.end()) {
        reportedAxes_.emplace_back(name);
        Log::Errorf("Input::GetAxis: unknown axis '{}' (known: \"Mouse X\", \"Mouse Y\")", name);
    }
    return 0;
}

} // namespace wl
