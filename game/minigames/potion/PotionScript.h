#pragma once
// A potion bottle (`potion` true) or a mission slot of the magic potion game.
// A bottle is picked up while the game lets the player act, pours when it
// meets the blender in the player's hand, and glides home when let go. A
// mission slot shows the wanted potion and its used state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wardlark {

class ItemDragScript;

class PotionScript : public wl::Component {
public:
    int potionIndex = 0; // designer (bottle), manager (mission slot)
    bool potion = false; // designer: a bottle
    bool potionUsed = false;
    wl::Vec3 startPosition{0, 0, 0}; // world position on the first frame
    float startSpeed = 0;            // the drag speed on the first frame
    bool pouring = false;

    void GoToPouringPositionAndPour();
    void ReturnToStartPosition();
    // What a release does to a bottle that is not pouring: zone off, drag
    // component let go and gliding home at its own speed.
    void Release();

    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent&) override;
    void OnPointerUp(const wl::PointerEvent&) override;
    void OnOverlapEnter(wl::GameObject& other) override;

private:
    wl::Sequence Pour();
    wl::Sequence Return();
    ItemDragScript* Drag() const;
    void SetZone(bool on);

    wl::Vec3 StartWorld() const;

    wl::Vec3 startLocal_{0, 0, 0}; // the start relative to the parent
    bool pourUnderWay_ = false;    // this bottle's pour sequence is running
};

} // namespace wardlark
