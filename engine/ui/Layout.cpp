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

#include <algorithm>

namespace wl::layout {
namespace {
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

struct Types {
    const ComponentType* rect = &ComponentRegistry::Get().Of<RectTransform>();
    const ComponentType* canvas = &ComponentRegistry::Get().Of<Canvas>();
    const ComponentType* group = &ComponentRegistry::Get().Of<CanvasGroup>();
    const ComponentType* grid = &ComponentRegistry::Get().Of<GridLayoutGroup>();
};

const Types& ComponentTypes() {
    static const Types types;
    return types;
}

// Keeps a root canvas in front of the camera at the canvas plane, at 0.1 scale.
void PlaceRootCanvas(GameObject& o) {
    const ScreenModule* screen = o.world().FindModule<ScreenModule>();
    const Vec3 origin = screen ? screen->state.view.CanvasOrigin() : ViewGeometry{}.CanvasOrigin();
    Transform& t = o.transform();
    const float scale = 1 / kCanvasUnitsPerWorldUnit;
    t.localScale = {scale, scale, scale};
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

class Walker {
public:
    explicit Walker(std::vector<DrawItem>* draw) : draw_(draw) {}

    void Visit(GameObject& o, Context ctx) {
        if (o.pendingDestroy()) return;
        const Types& types = ComponentTypes();
        RectTransform* rt = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        GridLayoutGroup* grid = nullptr;
        for (const auto& c : o.components()) {
            const ComponentType* type = &c->type();
            if (type == types.rect && !rt)
                rt = static_cast<RectTransform*>(c.get());
            else if (type == types.canvas && !canvas)
                canvas = static_cast<Canvas*>(c.get());
            else if (type == types.group && !group)
                group = static_cast<CanvasGroup*>(c.get());
            else if (type == types.grid && !grid)
                grid = static_cast<GridLayoutGroup*>(c.get());
        }
        const bool active = o.activeInHierarchy();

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
            if (rt) { // the root's rectangle is the canvas itself
                rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
                rt->anchoredPosition = {0, 0};
                rt->sizeDelta = own.size;
                rt->layoutState = {
                    true, {o.transform().localPosition.x, o.transform().localPosition.y}, {0, 0}};
            }
        } else if (rt) {
            rt->Sync(ctx.parentRect);
            own = rt->RectIn(ctx.parentRect);
        }

        if (group && group->enabled()) {
            if (group->ignoreParentGroups) {
                ctx.alpha = group->alpha;
                ctx.blocks = group->blocksRaycasts;
                ctx.interactable = group->interactable;
            } else {
                ctx.alpha *= group->alpha;
                ctx.blocks = ctx.blocks && group->blocksRaycasts;
                ctx.interactable = ctx.interactable && group->interactable;
            }
        }

        if (draw_ && ctx.drawing && active && rt) {
            for (const auto& c : o.components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->isActiveAndEnabled()) continue; // the object is active here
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
    if (draw) draw->clear();
    Walker walker(draw);
    const auto& roots = world.Roots();
    for (size_t i = 0; i < roots.size(); ++i)
        walker.Visit(roots[i]->gameObject(), Context{});
    if (draw)
        std::sort(draw->begin(), draw->end(), [](const DrawItem& a, const DrawItem& b) {
            return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder
                                                    : a.sequence < b.sequence;
        });
}

void RunSubtree(GameObject& object) {
    Context ctx;
    if (const Transform* p = object.transform().parent())
        ctx.parentRect = RectTransform::RectOf(p->gameObject());
    ctx.canvasDepth = HasCanvasAbove(object) ? 1 : 0;
    Walker(nullptr).Visit(object, ctx);
}

} // namespace wl::layout
