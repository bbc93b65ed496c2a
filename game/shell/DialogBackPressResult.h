#pragma once
// The buttons of a back-press dialog report through this relay: it sets the
// flags of the dialog manager on the object named "DialogSavePictureManager",
// looked up at each call.
#include "engine/core/Component.h"

namespace wardlark {

class DialogBackPressResult : public wl::Component {
public:
    void SetResult(bool result);
    void SetState(bool state);
};

} // namespace wardlark
