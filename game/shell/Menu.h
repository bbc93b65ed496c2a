#pragma once
// A menu or popup panel. "Open" and "closed" are the bool parameter "IsOpen"
// of the panel's own animation controller, whose opening and closing clips
// are authored per panel.
#include "engine/core/Component.h"

#include <string>

namespace wl {
class Animator;
}

namespace wardlark {

class Menu : public wl::Component {
public:
    // The controller's "IsOpen" parameter (false when the panel has no controller).
    bool IsOpen() const;
    void IsOpen(bool value);

    // Bound by the scenes (animation events, buttons).
    void ResetObject();
    void DisableObject(std::string gameObjectName);

    void OnCreate() override;

private:
    wl::Animator* Controller() const;

    wl::Ref<wl::Animator> _animtor;
};

} // namespace wardlark
