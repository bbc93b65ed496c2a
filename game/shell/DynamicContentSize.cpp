/*
 * Sizes a container to its children and places them one after another along a single axis. A call
 * to SetSizeAndChildern() only starts a sequence; the measuring and placing happen together in
 * Layout() once the frame ends. The first child sets the cell length, and the container sets the
 * width across the axis.
 */
#include "game/shell/DynamicContentSize.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace wardlark {

WL_COMPONENT(DynamicContentSize, 0) {
    t.Field("isVertical", &DynamicContentSize::isVertical);
    t.Field("itemSpacing", &DynamicContentSize::itemSpacing);
    t.Op("SetSizeAndChildern", &DynamicContentSize::SetSizeAndChildern);
}

void DynamicContentSize::SetSizeAndChildern() {
    StartSequence(SizeContent(), "SizeContent");
}

wl::Sequence DynamicContentSize::SizeContent() {
    co_await wl::EndOfFrame();
    Layout();
}

void DynamicContentSize::Layout() {
    const auto& children = transform().children();
    // An empty container keeps its present size, and cells[0] below can rely on there being a
    // first child.
    if (children.empty()) return;
    auto* container = GetComponent<wl::RectTransform>();
    if (!container) {
        wl::Log::Errorf("DynamicContentSize on '{}': the container has no rectangle",
                        gameObject().Path());
        return;
    }
    // The cells are gathered before anything is resized, so a child without a rectangle ends the
    // call with the old layout intact.
    std::vector<wl::RectTransform*> cells;
    for (wl::Transform* child : children) {
        auto* cell = child->gameObject().GetComponent<wl::RectTransform>();
        if (!cell) {
            wl::Log::Errorf("DynamicContentSize on '{}': child '{}' has no rectangle",
                            gameObject().Path(), child->gameObject().name);
            return;
        }
        cells.push_back(cell);
    }
    const float n = static_cast<float>(cells.size());
    // The size across the axis is read before the container changes; the container keeps it and
    // every cell takes it over.
    const wl::Vec2 present = container->size();
    container->SetSize(isVertical ? wl::Vec2{present.x, 1} : wl::Vec2{1, present.y});

    cells[0]->transform().localScale = {1, 1, 1};
    const wl::Vec2 first = cells[0]->size();
    itemSize = isVertical ? first.y : first.x;
    // There is one gap more than there are cells: three cells of 100 with a spacing of 10 give 4 *
    // 10 + 3 * 100 = 340.
    const float length = itemSpacing * (n + 1) + itemSize * n;
    container->SetSize(isVertical ? wl::Vec2{present.x, length} : wl::Vec2{length, present.y});
    container->Apply();

    // Positions count from the container's middle and run downwards from the positive end. With a
    // length of 340 the first centre is 170 - 10 - 50 = 110, and steps of 110 put the next two at
    // 0 and -110.
    float at = length * 0.5f - itemSpacing - itemSize * 0.5f;
    for (wl::RectTransform* cell : cells) {
        cell->transform().localScale = {1, 1, 1};
        cell->SetSize(isVertical ? wl::Vec2{present.x, itemSize} : wl::Vec2{itemSize, present.y});
        // Size first, then the place: the rectangle follows a moved transform.
        cell->Apply();
        cell->transform().localPosition = isVertical ? wl::Vec3{0, at, 0} : wl::Vec3{at, 0, 0};
        cell->Apply();
        at -= itemSpacing + itemSize;
    }
}

} // namespace wardlark
