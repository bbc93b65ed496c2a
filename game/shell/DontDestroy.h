#pragma once
// Keeps its object alive across scene loads, from its first frame on.
#include "engine/core/Component.h"

namespace wardlark {

class DontDestroy : public wl::Component {
public:
    void OnFirstFrame() override;
};

} // namespace wardlark
