#pragma once
// The tap tool: dragged onto a target on the patient, where it settles and is
// tapped. This is the face the level controller lays out and hands done marks
// to; the drag, glide and tap behaviour builds on it.
#include "engine/core/Component.h"

#include <vector>

namespace wl {
class Animator;
}

namespace wardlark {

class TapingItem : public wl::Component {
public:
    // Designer-set.
    std::vector<wl::Ref<wl::GameObject>> allTargetItems; // candidate targets
    wl::Ref<wl::Animator> anim;

    // Runtime.
    wl::Ref<wl::GameObject> finishedUsingItemMarkHolder; // done mark; the level may replace it
    std::vector<bool> itemsDone; // one entry per chosen target, true once it is finished

    // Set-up, called by the level controller right after it placed the tool.
    void SetItemAwake();
    // True when every chosen target is finished (also when none was chosen).
    bool CheckIfAllItemsAreFinished() const;
};

} // namespace wardlark
