/*
 * Computes the grid and writes each child's anchors, size and position into its RectTransform.
 * Arrange counts the children to place, asks CellCounts for columns and rows, aligns the block of
 * cells and then walks the children again in the same order. Both walks use LaidOutChild, so the
 * count and the cell indices agree. The transforms themselves are not moved here; the
 * RectTransform fields have to be synced afterwards.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiFields.h"

#include <algorithm>
#include <cmath>

namespace wl {

WL_COMPONENT(GridLayoutGroup, 0) {
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
    t.Field("childAlignment", &GridLayoutGroup::childAlignment);
}

namespace {
int CeilDiv(int a, int b) {
    // Rounds up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines.
    return b > 0 ? (a + b - 1) / b : 0;
}

// How many cells of `cell` with gaps of `gap` fit in `length` (at least one).
int Fit(float length, float cell, float gap) {
    const float pitch = cell + gap;
    if (!(pitch > 0)) return 1;
    // n cells need only n - 1 gaps, so one gap is added to the length: 640 with cells of 200 and
    // gaps of 20 gives 660 / 220 = 3. The small addend keeps an exact fit from rounding down to 2.
    const float n = std::floor((length + gap + 0.001f) / pitch);
    return n >= 1 && n < 1e6f ? static_cast<int>(n) : 1;
}

RectTransform* LaidOutChild(Transform* child) {
    GameObject& o = child->gameObject();
    if (!o.activeSelf() || o.pendingDestroy()) return nullptr;
    return o.GetComponent<RectTransform>();
}

// Alignment as fractions of the free space: from the left, and from the top.
void AlignmentFactors(TextAlignment a, float& fromLeft, float& fromTop) {
    // Relies on TextAlignment being declared row by row, three to a row: MiddleRight is 5, giving
    // 5 % 3 = 2 and 1.0 from the left, 5 / 3 = 1 and 0.5 from the top.
    const int i = static_cast<int>(a);
    fromLeft = static_cast<float>(i % 3) * 0.5f;
    fromTop = static_cast<float>(i / 3) * 0.5f;
}
} // namespace

void GridLayoutGroup::CellCounts(int n, Vec2 size, int& columns, int& rows) const {
    columns = rows = 0;
    if (n <= 0) return;
    const bool horizontal = startAxis == GridAxis::Horizontal;
    switch (constraint) {
    case GridConstraint::FixedColumnCount:
        columns = std::max(1, constraintCount);
        rows = CeilDiv(n, columns);
        break;
    case GridConstraint::FixedRowCount:
        rows = std::max(1, constraintCount);
        columns = CeilDiv(n, rows);
        break;
    case GridConstraint::Flexible:
        if (horizontal) {
            columns = std::min(n, Fit(size.x, cellSize.x, spacing.x));
            rows = CeilDiv(n, columns);
        } else {
            rows = std::min(n, Fit(size.y, cellSize.y, spacing.y));
            columns = CeilDiv(n, rows);
        }
        return;
    }
    // A fixed count larger than needed leaves the extra cells of the first line unused.
    if (horizontal)
        columns = std::min(columns, n);
    else
        rows = std::min(rows, n);
}

void GridLayoutGroup::Arrange(const Rect& own) {
    int n = 0;
    for (Transform* child : transform().children())
        if (LaidOutChild(child)) ++n;
    if (n == 0) return;
    int columns = 0, rows = 0;
    CellCounts(n, own.size, columns, rows);
    const bool horizontal = startAxis == GridAxis::Horizontal;
    const Vec2 block{columns * cellSize.x + (columns - 1) * spacing.x,
                     rows * cellSize.y + (rows - 1) * spacing.y};
    float fromLeft = 0, fromTop = 0;
    AlignmentFactors(childAlignment, fromLeft, fromTop);
    const float left = own.min.x + (own.size.x - block.x) * fromLeft;
    const float top = own.max().y - (own.size.y - block.y) * fromTop;
    const Vec2 anchor{own.min.x, own.max().y}; // the children's anchors: the upper-left corner

    int k = 0;
    for (Transform* child : transform().children()) {
        RectTransform* rt = LaidOutChild(child);
        if (!rt) continue;
        const int column = horizontal ? k % columns : k / rows;
        const int row = horizontal ? k / columns : k % rows;
        ++k;
        const float cellLeft = left + column * (cellSize.x + spacing.x);
        const float cellTop = top - row * (cellSize.y + spacing.y);
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = cellSize;
        // With own.min.x -360, width 720, three 200-wide columns and gaps of 20, centred: left is
        // -320, column 1 starts at -100, and a pivot of 0.5 gives 0 - (-360) = 360.
        rt->anchoredPosition =
            Vec2{cellLeft + cellSize.x * rt->pivot.x, cellTop - cellSize.y * (1 - rt->pivot.y)} -
            anchor;
    }
}

} // namespace wl
