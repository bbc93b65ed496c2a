#pragma once
// A zone in the throat that can be reached only while the draggable layer
// named "BlacknessHolder" lies over it: the 2D box zone on the object's first
// child is enabled exactly while that layer overlaps the object's own zone.
#include "engine/core/Component.h"

namespace wardlark {

class ThroatObject : public wl::Component {
public:
    void OnOverlapEnter(wl::GameObject& other) override;
    void OnOverlapExit(wl::GameObject& other) override;

private:
    void SetInnerZone(const wl::GameObject& other, bool enabled);
};

} // namespace wardlark
