#pragma once
// Lays the active children that have a RectTransform out in a grid of equal
// cells inside this object's rectangle. Each child gets both anchors and its
// place relative to the rectangle's upper-left corner, its size set to the
// cell size and its anchored position set so that its rectangle fills its
// cell; its pivot, rotation and scale are its own. Applied by every layout
// pass while the component is enabled.
//
// Cells are filled from the upper-left corner along the start axis:
// Horizontal fills a row left to right, then the next row below; Vertical
// fills a column top to bottom, then the next column to the right. The
// constraint fixes the number of columns or rows; Flexible fits as many
// columns (or rows, for Vertical) as the rectangle holds. The block of used
// cells is placed in the rectangle by childAlignment.
//
// Scene files: {"type": "GridLayoutGroup", "cellSize": [200, 300], "spacing": [20, 0],
// "startAxis": "Vertical", "constraint": "FixedRowCount", "constraintCount": 1}.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace wl {

enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public Component {
public:
    GridLayoutGroup() { AddKind(ComponentKind::GridLayoutGroup); }
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    GridAxis startAxis = GridAxis::Horizontal;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;
    TextAlignment childAlignment = TextAlignment::UpperLeft;

    // Places the children within `own`, this object's rectangle (the layout pass calls it).
    void Arrange(const Rect& own);
    // Columns and rows used for `childCount` children in a rectangle of `size`.
    void CellCounts(int childCount, Vec2 size, int& columns, int& rows) const;
};
WL_COMPONENT_KIND(GridLayoutGroup);

} // namespace wl
