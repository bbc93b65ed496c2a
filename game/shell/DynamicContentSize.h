#pragma once
// Lays a container's children out in one column (or one row) of equal cells
// with equal gaps, one gap before the first and after the last, and sizes the
// container to fit them exactly. Children are centred on the container's
// middle line; the first child sits at the top of a column, at the right end
// of a row. The scene calls SetSizeAndChildern() when the children changed.
#include "engine/core/Component.h"

namespace wardlark {

class DynamicContentSize : public wl::Component {
public:
    bool isVertical = true;
    float itemSpacing = 10;
    // The cell length along the column or row, taken from the first child.
    float itemSize = 0;

    // Starts the sizing sequence, which lays out at the end of this frame,
    // when the children made this frame exist and have their sizes.
    void SetSizeAndChildern();

private:
    wl::Sequence SizeContent();
    void Layout();
};

} // namespace wardlark
