#pragma once
// Operations that animation events call by name to remove objects, and the
// sound hooks that old animations still name but that play nothing.
#include "engine/core/Component.h"

namespace wardlark {

class ObjectEvents : public wl::Component {
public:
    // Destroys the parent with everything under it. On a top-level object there
    // is no parent: an error line is logged and nothing is destroyed.
    void DestroyParentObject();
    void DestroyThisObject();

    // No effect; they exist so that animation events naming them find a receiver.
    void PlayMouthBacteriaJumpSound() {}
    void PlayBacteriaSquashedSound() {}
    void PlayLoadingSwooshSound() {}
    void PlayLoadingTextComeSound() {}
    void PLayLoadingTextJumpSound() {}
};

} // namespace wardlark
