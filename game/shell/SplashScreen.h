#pragma once
// A timed splash: three seconds after its scene starts it loads the scene at
// place 1 of the scene list.
#include "engine/core/Component.h"

namespace wardlark {

class SplashScreen : public wl::Component {
public:
    void OnFirstFrame() override;

private:
    wl::Sequence Timer();
};

} // namespace wardlark
