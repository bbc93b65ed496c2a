/*
 * Computes the rectangles of the user interface from parents to children and collects the graphics
 * in drawing order. Cache does this for a whole world: Rebuild flattens the active hierarchy into
 * nodes_ and walk_, and Run refreshes the rectangles, group values and draw list from those lists,
 * rebuilding them only when the world, its structure or a nested canvas's override flag has
 * changed. Walker is the recursive counterpart that RunSubtree uses for one object, with no draw
 * list. Both place a root canvas, or sync a rectangle, before the grid and the children that
 * depend on it.
 */
#include "engine/ui/Layout.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScreenModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <algorithm>

namespace wl::layout {
namespace {
// Passed by value down the walk, so what an object changes reaches its descendants but not its
// siblings.
struct Context {
    Rect parentRect;
    int canvasDepth = 0;
    bool drawing = false; // under an enabled, active root canvas
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    float alpha = 1;
    bool blocks = true;
    bool interactable = true;
};

// The layout components of an object (the first of each kind).
struct Parts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    GridLayoutGroup* grid = nullptr;
};

Parts PartsOf(const GameObject& o) {
    Parts p;
    for (const auto& c : o.components()) {
        Component* raw = c.get();
        // A second component of a kind finds its slot taken and falls through the other tests, so
        // the first one stays.
        if (!p.rect && raw->HasKind(ComponentKind::RectTransform))
            p.rect = static_cast<RectTransform*>(raw);
        else if (!p.canvas && raw->HasKind(ComponentKind::Canvas))
            p.canvas = static_cast<Canvas*>(raw);
        else if (!p.group && raw->HasKind(ComponentKind::CanvasGroup))
            p.group = static_cast<CanvasGroup*>(raw);
        else if (!p.grid && raw->HasKind(ComponentKind::GridLayoutGroup))
            p.grid = static_cast<GridLayoutGroup*>(raw);
    }
    return p;
}

// Keeps a root canvas in front of the camera at the canvas plane, at 0.1 scale.
void PlaceRootCanvas(GameObject& o) {
    const ScreenModule* screen = o.world().FindModule<ScreenModule>();
    const Vec3 origin = screen ? screen->state.view.CanvasOrigin() : ViewGeometry{}.CanvasOrigin();
    Transform& t = o.transform();
    const float scale = 1 / kCanvasUnitsPerWorldUnit;
    t.localScale = {scale, scale, scale};
    // Without a parent the local values are the world values and can be written directly; under a
    // parent the setters are used instead.
    if (t.parent()) {
        t.SetPosition(origin);
        t.SetRotation(0);
    } else {
        t.localPosition = origin;
        t.localRotation = 0;
    }
}

Rect CanvasRect() {
    return {{-kCanvasWidth / 2, -kCanvasHeight / 2}, {kCanvasWidth, kCanvasHeight}};
}

// A root canvas's rectangle is the canvas itself, whatever its fields say.
void FixRootRect(GameObject& o, RectTransform& rt, const Rect& own) {
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {0, 0};
    rt.sizeDelta = own.size;
    // Stores the local position that PlaceRootCanvas has just set, so this must run after it.
    rt.layoutState = {true, {o.transform().localPosition.x, o.transform().localPosition.y}, {0, 0}};
}

// Folds an enabled visibility group into what the groups above allow.
void Combine(const CanvasGroup& group, float& alpha, bool& blocks, bool& interactable) {
    // An ignoring group replaces the values instead of folding: with 0.5 from above and its own
    // alpha 0.4 the result is 0.4, otherwise 0.2.
    if (group.ignoreParentGroups) {
        alpha = group.alpha;
        blocks = group.blocksRaycasts;
        interactable = group.interactable;
    } else {
        alpha *= group.alpha;
        blocks = blocks && group.blocksRaycasts;
        interactable = interactable && group.interactable;
    }
}

// The sequence is unique within a list, so no two items compare equal and std::sort gives one
// definite order even though it is not stable.
bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                            : a.sequence < b.sequence;
}

class Walker {
public:
    explicit Walker(std::vector<DrawItem>* draw) : draw_(draw) {}

    void Visit(GameObject& o, Context ctx) {
        // Inactive objects are still laid out; only those waiting to be destroyed are skipped,
        // along with everything below them.
        if (o.pendingDestroy()) return;
        const Parts parts = PartsOf(o);
        RectTransform* rt = parts.rect;
        Canvas* canvas = parts.canvas;
        CanvasGroup* group = parts.group;
        GridLayoutGroup* grid = parts.grid;
        const bool active = o.activeInHierarchy();

        // Stays a default Rect when the object has no RectTransform and is no root canvas, and its
        // children then measure against that.
        Rect own;
        bool rootCanvas = false;
        if (canvas && canvas->enabled()) {
            if (ctx.canvasDepth == 0) {
                rootCanvas = true;
                PlaceRootCanvas(o);
                ctx.canvas = canvas;
                ctx.sortingOrder = canvas->sortingOrder;
                ctx.drawing = active;
            } else if (canvas->overrideSorting) {
                ctx.canvas = canvas;
                ctx.sortingOrder = canvas->sortingOrder;
            }
            ++ctx.canvasDepth;
        }
        if (rootCanvas) {
            own = CanvasRect();
            if (rt) FixRootRect(o, *rt, own);
        } else if (rt) {
            rt->Sync(ctx.parentRect);
            own = rt->RectIn(ctx.parentRect);
        }

        if (group && group->enabled()) Combine(*group, ctx.alpha, ctx.blocks, ctx.interactable);

        if (draw_ && ctx.drawing && active && rt) {
            for (const auto& c : o.components()) {
                if (!c->HasKind(ComponentKind::Graphic)) continue;
                auto* g = static_cast<Graphic*>(c.get());
                if (!g->isActiveAndEnabled()) continue; // the object is active here
                DrawItem item;
                item.graphic = g;
                item.rectTransform = rt;
                item.rect = own;
                item.canvas = ctx.canvas;
                item.sortingOrder = ctx.sortingOrder;
                item.alpha = ctx.alpha;
                item.blocksPointer = ctx.blocks;
                item.interactable = ctx.interactable;
                item.sequence = static_cast<int>(draw_->size());
                draw_->push_back(item);
            }
        }

        // Runs before the children are visited, since Arrange writes the anchors and sizes that
        // their own Sync and RectIn work from.
        if (grid && rt && grid->isActiveAndEnabled()) grid->Arrange(own);

        ctx.parentRect = own;
        // Index loop: the walk never changes the hierarchy, but stays safe if it did.
        const auto& children = o.transform().children();
        for (size_t i = 0; i < children.size(); ++i)
            Visit(children[i]->gameObject(), ctx);
    }

private:
    std::vector<DrawItem>* draw_;
};

bool HasCanvasAbove(const GameObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            return true;
    return false;
}
} // namespace

void Run(World& world, std::vector<DrawItem>* draw) {
    // The work is done by the world's UiModule; a caller that passes a list gets a copy of the
    // module's items.
    UiModule& ui = world.Module<UiModule>();
    ui.LayOut();
    if (draw) draw->assign(ui.drawList().begin(), ui.drawList().end());
}

// ---------------------------------------------------------------- the cache

void Cache::Collect(GameObject& o, int parent, int canvasDepth, Canvas* sorting) {
    if (!o.activeInHierarchy()) return; // inactive, or waiting to be destroyed
    const Parts parts = PartsOf(o);
    Node n;
    n.object = &o;
    n.rect = parts.rect;
    // Enabled flags are read here and not again in Run, so switching a group or grid has to change
    // world.structureVersion() to be noticed.
    n.group = parts.group && parts.group->enabled() ? parts.group : nullptr;
    n.grid = parts.grid && parts.rect && parts.grid->isActiveAndEnabled() ? parts.grid : nullptr;
    n.parent = parent;
    if (parts.canvas && parts.canvas->enabled()) {
        n.canvas = parts.canvas;
        if (canvasDepth == 0) {
            n.rootCanvas = true;
            sorting = parts.canvas;
        } else {
            n.overrideSorting = parts.canvas->overrideSorting;
            if (n.overrideSorting) sorting = parts.canvas;
            // Only nested canvases are listed, because the override flag is not consulted on a
            // root canvas.
            canvasNodes_.push_back(static_cast<int>(nodes_.size()));
        }
        ++canvasDepth;
    }
    n.sorting = sorting;
    const int self = static_cast<int>(nodes_.size());
    // A parent is stored before its children, so its index is always lower, and Run can work
    // through nodes_ once from front to back.
    nodes_.push_back(n);

    // Graphics are drawn under a root canvas, on objects with a rectangle.
    if (sorting && parts.rect)
        for (const auto& c : o.components()) {
            if (!c->HasKind(ComponentKind::Graphic)) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->isActiveAndEnabled()) continue;
            DrawItem item;
            item.graphic = g;
            item.rectTransform = parts.rect;
            item.canvas = sorting;
            item.sequence = static_cast<int>(walk_.size());
            walk_.push_back(item);
            // walkNode_ runs parallel to walk_: entry k names the node whose rectangle and group
            // values item k takes.
            walkNode_.push_back(self);
        }

    // Index loop: collecting never changes the hierarchy, but stays safe if it did.
    const auto& children = o.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        Collect(children[i]->gameObject(), self, canvasDepth, sorting);
}

void Cache::Rebuild(World& world) {
    world_ = &world;
    version_ = world.structureVersion();
    built_ = true;
    nodes_.clear();
    canvasNodes_.clear();
    walk_.clear();
    walkNode_.clear();
    // Room for every object, active or not: a popup opened later during play
    // then fits in the lists made when its scene loaded.
    const std::size_t room = world.ObjectCount();
    nodes_.reserve(room);
    walk_.reserve(room);
    walkNode_.reserve(room);
    order_.reserve(room);
    draw_.reserve(room);
    const auto& roots = world.Roots();
    for (size_t i = 0; i < roots.size(); ++i)
        Collect(roots[i]->gameObject(), -1, 0, nullptr);
    // An emptied order_ no longer matches the size of a non-empty walk_, which makes the next Run
    // sort.
    order_.clear();
    draw_.clear();
}

bool Cache::StillValid() const {
    // A nested canvas's override flag is a plain field: a change is seen here.
    for (int i : canvasNodes_) {
        const Node& n = nodes_[static_cast<size_t>(i)];
        if (n.canvas->overrideSorting != n.overrideSorting) return false;
    }
    return true;
}

void Cache::Run(World& world) {
    // StillValid comes last because it reads through stored canvas pointers, which need the world
    // and structure to be unchanged.
    if (!built_ || world_ != &world || version_ != world.structureVersion() || !StillValid())
        Rebuild(world);

    for (Node& n : nodes_) {
        const Node* p = n.parent >= 0 ? &nodes_[static_cast<size_t>(n.parent)] : nullptr;
        const Rect parentRect = p ? p->own : Rect{};
        n.alpha = p ? p->alpha : 1;
        n.blocks = p ? p->blocks : true;
        n.interactable = p ? p->interactable : true;
        if (n.rootCanvas) {
            PlaceRootCanvas(*n.object);
            n.own = CanvasRect();
            if (n.rect) FixRootRect(*n.object, *n.rect, n.own);
        } else if (n.rect) {
            n.rect->Sync(parentRect);
            n.own = n.rect->RectIn(parentRect);
        } else {
            n.own = {};
        }
        if (n.group) Combine(*n.group, n.alpha, n.blocks, n.interactable);
        // The grid fills in its children's fields before the loop reaches their nodes, which come
        // later in nodes_.
        if (n.grid) n.grid->Arrange(n.own);
    }

    bool reorder = order_.size() != walk_.size();
    for (size_t k = 0; k < walk_.size(); ++k) {
        DrawItem& item = walk_[k];
        const Node& n = nodes_[static_cast<size_t>(walkNode_[k])];
        item.rect = n.own;
        item.alpha = n.alpha;
        item.blocksPointer = n.blocks;
        item.interactable = n.interactable;
        // The canvas's order is read afresh each run, so a changed sortingOrder needs a new sort
        // but no rebuild.
        const int sortingOrder = item.canvas->sortingOrder;
        if (sortingOrder != item.sortingOrder) reorder = true;
        item.sortingOrder = sortingOrder;
    }
    if (reorder) {
        order_.resize(walk_.size());
        for (size_t k = 0; k < order_.size(); ++k)
            order_[k] = static_cast<int>(k);
        // Sorts indices rather than items, so walk_ keeps matching walkNode_. Items with orders 5,
        // 0, 0 give order_ 1, 2, 0, and draw_ begins with walk_[1].
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            return DrawsBefore(walk_[static_cast<size_t>(a)], walk_[static_cast<size_t>(b)]);
        });
    }
    draw_.resize(walk_.size());
    for (size_t j = 0; j < order_.size(); ++j)
        draw_[j] = walk_[static_cast<size_t>(order_[j])];
}

void RunSubtree(GameObject& object) {
    Context ctx;
    // The walk starts at object itself, so a grid on its parent is not arranged again.
    if (const Transform* p = object.transform().parent())
        ctx.parentRect = RectTransform::RectOf(p->gameObject());
    // Visit only tests the depth for zero, so 1 is enough to keep a canvas in the subtree from
    // being placed as a root canvas.
    ctx.canvasDepth = HasCanvasAbove(object) ? 1 : 0;
    Walker(nullptr).Visit(object, ctx);
}

} // namespace wl::layout
