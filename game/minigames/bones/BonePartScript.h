#pragma once
// A bone piece (`part` true) or a bone slot of the bone puzzle. A piece's
// zone is on only while it is held; meeting the slot with its number, it
// glides into it for good. Let go anywhere else, it goes back to its start
// by its own return sequence (its drag component's own glide home stays off).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wardlark {

class BonePartScript : public wl::Component {
public:
    int boneIndex = 0;
    bool part = false;
    wl::Ref<wl::GameObject> smallImageObject; // piece: hidden once matched
    bool boneMatched = false;
    wl::Vec3 startPosition{0, 0, 0}; // local position on the first frame

    void ReturnToStartPosition();
    void GoToAppropriatePosition(wl::Vec3 target);
    // Puts a piece where its stopped sequence was taking it: into its slot
    // when matched, otherwise at its start.
    void Settle();

    void OnFirstFrame() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const wl::PointerEvent&) override;
    void OnPointerUp(const wl::PointerEvent&) override;
    void OnOverlapEnter(wl::GameObject& other) override;

private:
    wl::Sequence GlideToSlot(wl::Vec3 target);
    wl::Sequence Return();
    void SetZone(bool on);

    wl::Vec3 slotPosition_{0, 0, 0}; // where a matched piece belongs
};

} // namespace wardlark
