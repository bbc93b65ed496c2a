#pragma once
// The drawing order shared by the renderer and the pointer routing: canvases
// by sorting order, then the hierarchy in pre-order (later siblings on top),
// never z (see Canvas.h).
#include "engine/ui/RectTransform.h"

namespace wl {

class Canvas;
class Graphic;
class GameObject;

// One graphic to draw, as the layout pass found it.
struct DrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rectTransform = nullptr;
    Rect rect;                // in the graphic's local space
    Canvas* canvas = nullptr; // the canvas whose sorting order applies
    int sortingOrder = 0;
    float alpha = 1;           // product of the visibility groups above
    bool blocksPointer = true; // every group above blocks the pointer
    bool interactable = true;  // every group above is interactable
    int sequence = 0;          // place in the hierarchy walk
};

// The sorting order that applies to `object`: its nearest override-sorting
// canvas's, else its root canvas's, else 0.
int SortingOrderOf(const GameObject& object);
// True when `a` is drawn before (below) `b`.
bool DrawnBefore(const GameObject& a, const GameObject& b);

} // namespace wl
