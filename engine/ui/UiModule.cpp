/*
 * Runs the layout pass and answers pointer hits from the draw list that pass leaves behind.
 * Raycast does no layout itself, so its answer is as old as the last Refresh.
 */
#include "engine/ui/UiModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/World.h"
#include "engine/input/ScreenModule.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

#include <cmath>

namespace wl {

UiModule::UiModule(World& world) : world_(world) {}

const std::vector<DrawItem>& UiModule::Refresh() {
    if (inUse_) layout_.Run(world_); // else empty: without a canvas nothing is drawn
    return layout_.drawList();
}

void UiModule::TreeBuilt(World&, GameObject& root) {
    // Does not depend on inUse_.
    layout::RunSubtree(root);
}

Graphic* UiModule::Raycast(Vec2 screen) const {
    const ScreenModule* m = world_.FindModule<ScreenModule>();
    const ViewGeometry view = m ? m->state.view : ViewGeometry{};
    const Vec3 world = view.ScreenToWorld({screen.x, screen.y, kCanvasPlaneDistance});
    const std::vector<DrawItem>& draw = layout_.drawList();
    // Back-to-front order read in reverse meets the topmost graphic first, so the first hit wins.
    for (auto it = draw.rbegin(); it != draw.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksPointer || !Live(*g)) continue;
        // A graphic scaled to nothing covers nothing (its inverse would map every point inside).
        const Vec3 scale = g->transform().lossyScale();
        if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) continue;
        // Testing in the graphic's own space lets an upright rectangle test serve rotated and
        // scaled graphics too.
        const Vec3 local = g->transform().InverseTransformPoint(world);
        if (it->rect.Contains({local.x, local.y})) return g;
    }
    return nullptr;
}

} // namespace wl
