#pragma once
// The overlay shown while an ad opens. Each time it is enabled it hides its
// object 3 real-time seconds later, whatever the game's time scale; enabling
// it again starts the wait over.
#include "engine/core/Component.h"

namespace wardlark {

class adLoadingCanvas : public wl::Component {
public:
    static constexpr double kShowSeconds = 3;

    void OnEnable() override;

private:
    wl::Sequence HideLater();
};

} // namespace wardlark
