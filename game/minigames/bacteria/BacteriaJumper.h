#pragma once
// On a bacterium's jumper (the level under its root): when the squash
// animation ends (its event "BacteriumGone"), the bacterium leaves the panel.
// The mouth game takes back the bacteria it made and reuses them for later
// ones; any other (one placed in the scene) is destroyed, root and all.
#include "engine/core/Component.h"

namespace wardlark {

class BacteriaJumper : public wl::Component {
public:
    void BacteriumGone();
};

} // namespace wardlark
