#pragma once
// One bacterium of the mouth game, on the innermost of its three levels
// (root tagged "Bacteria" -> jumper with the jump and squash animations ->
// this object, with its zone and picture). It can be tapped only while the
// torch light, the zone of "BlacknessHolder", lies over it; a press on it in
// the dark takes hold of the light instead (through the panel's touch area).
#include "engine/core/Component.h"

namespace wardlark {

class Bacteria : public wl::Component {
public:
    bool alreadySquashed = false;
    bool visible = false; // under the torch light

    // Squashes and counts this bacterium, if the game still takes points.
    void BacteriaClicked();

    // Plays the squash on a bacterium's jumper: normal speed, the jumper moved
    // to where the bacterium is in its jump, then "MouthBacteriaSquashed".
    static void Squash(wl::GameObject& jumper);

    void OnCreate() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent& e) override;
    void OnPointerUp(const wl::PointerEvent& e) override;
    void OnOverlapEnter(wl::GameObject& other) override;
    void OnOverlapExit(wl::GameObject& other) override;
};

} // namespace wardlark
