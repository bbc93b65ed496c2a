#pragma once
// Runs the layout pass (Layout.h) before input is sampled and before drawing,
// keeps the list of graphics in drawing order, and finds the topmost graphic
// that catches the pointer.
#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Layout.h"

#include <vector>

namespace wl {

class Graphic;
class World;

class UiModule : public EngineModule {
public:
    explicit UiModule(World& world);

    void SampleInput(World&) override { Refresh(); }
    void Render(World&) override { Refresh(); }
    // A new tree is laid out before its creation callbacks, so positions those
    // callbacks set are not undone by the first layout pass.
    void TreeBuilt(World&, GameObject& root) override;

    // Lays out every rectangle now and lists the graphics to draw, back to front.
    // A renderer calls it from its own Render hook (which may run before this
    // module's) and draws the list; the pointer routing reads the same order.
    const std::vector<DrawItem>& Refresh();
    // The same pass, also in a world that never had a rectangle (layout::Run).
    void LayOut() { layout_.Run(world_); }
    // The list made by the last Refresh.
    const std::vector<DrawItem>& drawList() const { return layout_.drawList(); }
    // Called when a rectangle or a canvas is enabled: from then on Refresh walks
    // the tree. A world that never has one (nothing to lay out or draw) skips it.
    void RectanglesInUse() { inUse_ = true; }

    // The topmost raycast-target graphic whose rectangle holds the screen point,
    // skipping graphics under a visibility group that does not block the pointer
    // (after a Refresh). nullptr when none does.
    Graphic* Raycast(Vec2 screen) const;

private:
    World& world_;
    layout::Cache layout_;
    bool inUse_ = false;
};

} // namespace wl
