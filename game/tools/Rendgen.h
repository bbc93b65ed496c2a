#pragma once
// The X-ray viewer: a frame moved over the patient with a bones picture
// inside it. After every frame's update the picture is moved opposite to the
// frame (and its parent), so it stays at the origin of the frame's
// grandparent and the frame seems to look through the skin.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wardlark {

class Rendgen : public wl::Component {
public:
    wl::Ref<wl::GameObject> bonesImage;     // designer-set; a child of the viewer
    wl::Vec3 rendgenStartPosition{0, 0, 0}; // the viewer's local position at rest
    wl::Vec3 bonesStartPosition{0, 0, 0};   // the picture's: the rest position negated

    // Puts the viewer and its picture back to rest and enables the viewer's box zone.
    void SetStartPosition();
    // Places the picture for the viewer's current position.
    void MoveRendgen();

    void OnFirstFrame() override;
    void OnAfterFrame() override;

private:
    bool reportedNoPicture_ = false; // one error line, not one per frame
};

} // namespace wardlark
