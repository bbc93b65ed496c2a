/*
 * Resolves each rectangle from its anchors, pivot and size, and reconciles those fields with the
 * transform's x and y. rect() and RectOf() call each other up the parents until a root canvas or
 * an object without a rectangle ends the walk. They read fields and canvas state, not positions,
 * so their result does not wait for Sync. Sync compares both sides with layoutState to find which
 * one moved. World corners go through the transform, so they need a pass or Apply first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonSafe.h"
#include "engine/core/World.h"
#include "engine/input/ViewGeometry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiModule.h"

#include <cmath>

namespace wl {

// The layout record is the engine's: scene files cannot set it, copies carry it.
template <> struct FieldTraits<RectLayoutState> {
    static std::string Name() { return "layout state"; }
    static void Read(const nlohmann::json&, RectLayoutState&, FieldContext&) {
        detail::ThrowFieldError("is kept by the engine and cannot be set");
    }
    static nlohmann::json Write(const RectLayoutState&) { return nullptr; }
    static void Remap(RectLayoutState&, const RemapTable&) {}
};

WL_COMPONENT(RectTransform, 0) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("layoutState", &RectTransform::layoutState);
}

namespace {
// True for an enabled canvas with no enabled canvas above it. Disabled canvases on the way up are
// passed over, so disabling an outer canvas can turn a nested one into a root.
bool IsRootCanvas(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    if (!c || !c->enabled()) return false;
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (const Canvas* above = t->gameObject().GetComponent<Canvas>(); above && above->enabled())
            return false;
    return true;
}

// ---- the scene-file key "rect" ----
bool ReadVec2(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {JsonFloat(j[0]), JsonFloat(j[1])};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

void ReadRectKey(GameObject& o, const nlohmann::json& j, std::vector<std::string>& errors) {
    o.world().Module<UiModule>().RectanglesInUse(); // a scene with rectangles is laid out
    if (!j.is_object()) {
        errors.push_back("expected an object such as {\"anchorMin\": [0, 0], \"pos\": [x, y], "
                         "\"size\": [w, h]}, got " +
                         BriefJson(j));
        return;
    }
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = o.AddComponent<RectTransform>();
    // "anchor" comes first so that anchorMin or anchorMax can override one end of it. The pivot
    // precedes the offsets because their setters use it. With pivot 0.5, pos 0 and size 100,
    // offsetMin 10 gives size 40 and pos 30; offsetMax 90 then gives size 80 and pos 50, and both
    // offsets hold.
    const char* order[] = {"anchor", "anchorMin", "anchorMax", "pivot",
                           "pos",    "size",      "offsetMin", "offsetMax"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : order)
            known = known || it.key() == k;
        if (!known)
            errors.push_back("unknown rect entry '" + it.key() +
                             "' (known: anchor, anchorMin, anchorMax, pivot, pos, size, "
                             "offsetMin, offsetMax)");
    }
    // Fixed order, so the corner offsets see the final anchors, position and size.
    for (const char* key : order) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        Vec2 v;
        // A bad entry is reported and skipped: its field keeps its value and the remaining entries
        // still apply.
        if (!ReadVec2(*it, v)) {
            errors.push_back(std::string(key) + ": expected [x, y] of two finite numbers, got " +
                             BriefJson(*it));
            continue;
        }
        const std::string k = key;
        if (k == "anchor")
            rt->anchorMin = rt->anchorMax = v;
        else if (k == "anchorMin")
            rt->anchorMin = v;
        else if (k == "anchorMax")
            rt->anchorMax = v;
        else if (k == "pivot")
            rt->pivot = v;
        else if (k == "pos")
            rt->anchoredPosition = v;
        else if (k == "size")
            rt->sizeDelta = v;
        else if (k == "offsetMin")
            rt->SetOffsetMin(v);
        else if (k == "offsetMax")
            rt->SetOffsetMax(v);
    }
}

[[maybe_unused]] const bool gRectKey = [] {
    SceneLoader::RegisterObjectKey("rect", &ReadRectKey);
    return true;
}();
} // namespace

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}
Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + sizeDelta * (Vec2(1) - pivot);
}
// Moves one corner and keeps the other, so the old offsetMax must be read before sizeDelta
// changes. With pivot 0.5, position 10 and size 100 the offsets are -40 and 60; setting the lower
// one to -20 gives size 80 and position 20, and the upper stays 60.
void RectTransform::SetOffsetMin(Vec2 v) {
    const Vec2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}
void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

// The result is relative to the pivot, so anchoredPosition plays no part. Anchors 0 to 1 in a 720
// wide parent with sizeDelta -40 give width 680 and, with pivot 0.5, a left edge at -340.
Rect RectTransform::RectIn(const Rect& parent) const {
    const Vec2 span = (anchorMax - anchorMin) * parent.size;
    const Vec2 size = span + sizeDelta;
    return {-pivot * size, size};
}

void RectTransform::Sync(const Rect& parent) {
    const Vec2 anchorLow = parent.min + anchorMin * parent.size;
    const Vec2 anchorHigh = parent.min + anchorMax * parent.size;
    const Vec2 reference = anchorLow + (anchorHigh - anchorLow) * pivot;
    Vec3& local = transform().localPosition;
    const Vec2 now{local.x, local.y};
    const bool moved = layoutState.synced && now != layoutState.localPosition;
    const bool fieldsChanged =
        !layoutState.synced || anchoredPosition != layoutState.anchoredPosition;
    // The first Sync has no record to compare with, so the fields win. With both anchors at 1 in a
    // parent spanning -360 to 360, reference.x is 360 and an anchored x of -50 puts local.x at
    // 310; if the transform is then moved to 300, the anchored x becomes -60. When neither side
    // was written, the else branch still follows a changed parent.
    if (moved && !fieldsChanged) {
        anchoredPosition = now - reference;
    } else {
        local.x = reference.x + anchoredPosition.x;
        local.y = reference.y + anchoredPosition.y;
    }
    // Recorded after either branch, from the values just written. The comparisons are exact, so
    // the next Sync sees a difference only if something wrote in between.
    layoutState = {true, {local.x, local.y}, anchoredPosition};
}

float RectTransform::rectWidth() const {
    return rect().size.x;
}
float RectTransform::rectHeight() const {
    return rect().size.y;
}

Rect RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? RectOf(p->gameObject()) : Rect{};
}

Rect RectTransform::rect() const {
    if (IsRootCanvas(gameObject()))
        return {{-kCanvasWidth / 2, -kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}};
    return RectIn(parentRect());
}

// Subtracts what the anchors already span: 200 wide, stretched across a 720 wide parent, needs a
// sizeDelta of -520. Transforms below are not updated here.
void RectTransform::SetSize(Vec2 size) {
    sizeDelta = size - (anchorMax - anchorMin) * parentRect().size;
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
    const Rect r = rect();
    const Vec2 local[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = transform().TransformPoint(Vec3(local[i], 0));
}

void RectTransform::Apply() {
    layout::RunSubtree(gameObject());
}

Rect RectTransform::RectOf(const GameObject& object) {
    if (IsRootCanvas(object))
        return {{-kCanvasWidth / 2, -kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}};
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->rect();
    return {};
}

void RectTransform::OnEnable() {
    world().Module<UiModule>().RectanglesInUse();
}

} // namespace wl
