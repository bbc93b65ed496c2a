#pragma once
// One choice inside a tool's popup (one of several plasters, hammers or
// thermometers). Choosing it hands its picture to the tool, then either lets
// the tool work for a while or, when the tool is finished, counts the tool for
// the phase, gives movement back to all tools and closes the popup.
#include "engine/core/Component.h"

namespace wardlark {

class PopupItem : public wl::Component {
public:
    wl::Ref<wl::GameObject> itemForThisPopup; // the hold tool whose popup holds this choice
    wl::Sprite popupItemSprite;               // the picture handed to the tool
    bool needsWaitTime = false;               // the tool works for a while after the choice
    float timeWait = 0;                       // that while, in seconds
    wl::Ref<wl::GameObject> popup;            // closed after the choice

    // Bound to the choice's button.
    void PopupItemClicked();
};

} // namespace wardlark
