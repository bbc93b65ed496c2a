/*
 * Counter-moves a bones picture inside a movable frame. OnFirstFrame records the rest positions
 * that SetStartPosition restores, and OnAfterFrame calls MoveRendgen so the picture is placed from
 * the frame's latest position.
 */
#include "game/tools/Rendgen.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Zone.h"

namespace wardlark {

WL_COMPONENT(Rendgen, 0) {
    t.Field("bonesImage", &Rendgen::bonesImage);
    t.Op("SetStartPosition", &Rendgen::SetStartPosition);
    t.Op("MoveRendgen", &Rendgen::MoveRendgen);
}

void Rendgen::OnFirstFrame() {
    // Recorded before SetStartPosition runs, which writes this value back and would otherwise send
    // the viewer to the origin.
    rendgenStartPosition = transform().localPosition;
    bonesStartPosition = -rendgenStartPosition;
    SetStartPosition();
}

void Rendgen::OnAfterFrame() {
    MoveRendgen();
}

void Rendgen::SetStartPosition() {
    transform().localPosition = rendgenStartPosition;
    if (wl::GameObject* bones = bonesImage.get())
        bones->transform().localPosition = bonesStartPosition;
    else
        wl::Log::Errorf("{}: bonesImage is not set", DebugName());
    if (auto* zone = GetComponent<wl::BoxZone>())
        zone->SetEnabled(true);
    else
        wl::Log::Errorf("{}: the viewer has no box zone", DebugName());
}

void Rendgen::MoveRendgen() {
    wl::GameObject* bones = bonesImage.get();
    if (!bones) {
        if (!reportedNoPicture_) wl::Log::Errorf("{}: bonesImage is not set", DebugName());
        reportedNoPicture_ = true;
        return;
    }
    reportedNoPicture_ = false;
    const wl::Transform* parent = transform().parent();
    const wl::Vec3 parentPosition = parent ? parent->localPosition : wl::Vec3{0, 0, 0};
    // With the frame at x 3 and its parent at x 1 the picture gets -4, and 1 + 3 - 4 = 0. This
    // cancels only while both are unrotated and unscaled.
    bones->transform().localPosition = -transform().localPosition - parentPosition;
}

} // namespace wardlark
