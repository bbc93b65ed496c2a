#pragma once
// The rectangle of a user-interface object within its parent's rectangle:
// anchors, pivot, anchored position and size. It drives the x and y of the
// object's transform local position (canvas units); z, rotation and scale stay
// the transform's own.
//
// Geometry (all in the parent's local units, relative to the parent's pivot):
//   anchor box   = parent rect min + anchorMin × parent size .. + anchorMax × parent size
//   own size     = anchor box size + sizeDelta
//   local x, y   = anchor box min + anchor box size × pivot + anchoredPosition
//   offsetMin    = the rect's lower-left corner minus the anchor box's lower-left corner
//   offsetMax    = the rect's upper-right corner minus the anchor box's upper-right corner
// A canvas root's rectangle is the 720 x 1280 reference canvas centred on the
// canvas object. An object whose parent has no rectangle sees a zero-size
// parent rectangle at the parent's origin.
//
// The fields and the transform are brought into agreement by the layout pass
// (before input is sampled, before each pointer event is routed, and before
// drawing), or at once by Apply(). Whichever was written since the last pass
// wins: a moved transform (a direct local-position write, an animation, a
// re-parent that keeps the world position) moves anchoredPosition with it;
// changed fields, or a changed parent rectangle, move the transform. When both
// changed, the fields win.
//
// Scene files give an object its rectangle with the object key "rect" (every
// entry optional; the RectTransform is added when missing):
//   "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//            "pos": [x, y], "size": [w, h]}
// "anchor": [x, y] sets both anchors; "size" is the sizeDelta (the size itself
// when both anchors are equal); "offsetMin" / "offsetMax" set the corner
// offsets (applied after "pos" and "size"). With a rect, "position" of the
// object gives only its z. Adding {"type": "RectTransform", ...} as a
// component with the field names below works too.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace wl {

// A rectangle in some local space: lower-left corner and size.
struct Rect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const Rect&) const = default;
};

// The layout pass's record of the last agreement between the fields and the
// transform. Kept by the engine (scene files cannot set it); copies carry it,
// so a copy placed by World::Instantiate keeps the place it was given.
struct RectLayoutState {
    bool synced = false;
    Vec2 localPosition{0, 0};
    Vec2 anchoredPosition{0, 0};
};

class RectTransform : public Component {
public:
    RectTransform() { AddKind(ComponentKind::RectTransform); }
    void OnEnable() override; // starts the layout pass of this world
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    RectLayoutState layoutState;

    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    float rectWidth() const;
    float rectHeight() const;

    // The rectangle in this object's local space (relative to its pivot).
    Rect rect() const;
    Vec2 size() const { return rect().size; }
    // Sets sizeDelta so that the rectangle gets this size with the present anchors.
    void SetSize(Vec2 size);
    // The parent's rectangle in the parent's local space.
    Rect parentRect() const;
    // The corners in world space: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 out[4]) const;

    // Brings this rectangle, its transform and those below it into agreement now.
    void Apply();

    // Used by the layout pass: the rectangle inside `parent`, and the
    // agreement step between the fields and the transform.
    Rect RectIn(const Rect& parent) const;
    void Sync(const Rect& parent);

    // The rectangle of any object: its RectTransform's, the reference canvas
    // for a canvas root, otherwise a zero-size rectangle at its origin.
    static Rect RectOf(const GameObject& object);
};
WL_COMPONENT_KIND(RectTransform);

} // namespace wl
