/*
 * Turns scene objects into screen points and tells whether a press there would get to them.
 * PressPoint gathers an object's active parts, tries points on each through PressReaches, and
 * falls back on the overlap zone. PressReaches asks the input router what lies under a point, so
 * the answer follows the live scene and may change from frame to frame.
 */
#include "Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/input/PointerRouter.h"
#include "engine/input/Screen.h"
#include "engine/physics/Zone.h"
#include "engine/physics/ZoneShape.h"
#include "engine/scene/SceneTransition.h"
#include "engine/ui/RectTransform.h"

namespace wl::autoplay {
namespace {
Vec2 ToScreen(Vec3 world) {
    const Vec3 s = Camera::WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Lists parents before children, down to four levels below the start. An inactive object ends its
// branch.
void Collect(GameObject& object, std::vector<GameObject*>& out, int depth) {
    if (!object.activeInHierarchy() || depth > 4) return;
    out.push_back(&object);
    for (Transform* child : object.transform().children())
        Collect(child->gameObject(), out, depth + 1);
}
} // namespace

bool Active(const GameObject* object) {
    return object && object->activeInHierarchy();
}

GameObject* ActivePath(World& world, std::string_view path) {
    GameObject* o = world.FindPath(path);
    return Active(o) ? o : nullptr;
}

bool Below(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

Vec2 ScreenCentre(GameObject& object) {
    Vec3 at = object.transform().position();
    // The rectangle's centre is in local coordinates, so it goes through TransformPoint to follow
    // the object's placement.
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        const Vec2 c = rt->rect().center();
        at = object.transform().TransformPoint(Vec3(c.x, c.y, 0));
    }
    return ToScreen(at);
}

Vec2 ZoneCentre(GameObject& object) {
    if (const auto* zone = object.GetComponent<Zone>()) {
        ZoneShape shape;
        if (zone->WorldShape(shape)) return ToScreen(Vec3(shape.center.x, shape.center.y, 0));
    }
    return ScreenCentre(object);
}

bool PressReaches(World& world, Vec2 p, GameObject& object) {
    auto* input = world.FindModule<InputModule>();
    if (!input || SceneTransition::BlocksInput()) return false;
    GameObject* hit = input->router().HitAt(p);
    if (!hit) return false;
    GameObject* handler = PointerRouter::PointerHandlerAbove(hit);
    // Both directions count: the handler may be a button inside the object, or the object may be a
    // picture inside the button that handles the press.
    return handler && (Below(handler, &object) || Below(&object, handler));
}

std::optional<Vec2> PressPoint(World& world, GameObject& object) {
    std::vector<GameObject*> parts;
    Collect(object, parts, 0);
    for (GameObject* part : parts) {
        const Vec2 c = ScreenCentre(*part);
        if (PressReaches(world, c, object)) return c;
        // Off-centre points of the part's rectangle, for pictures partly covered.
        if (const auto* rt = part->GetComponent<RectTransform>()) {
            // A quarter of the size lands halfway between centre and edge: a 200 by 80 part is
            // also tried 50 to each side and 20 above and below.
            const Vec2 half = rt->rect().size * 0.25f;
            for (Vec2 d : {Vec2(0, half.y), Vec2(0, -half.y), Vec2(half.x, 0), Vec2(-half.x, 0)}) {
                const Vec3 w = part->transform().TransformPoint(
                    Vec3(rt->rect().center().x + d.x, rt->rect().center().y + d.y, 0));
                const Vec2 s = ToScreen(w);
                if (PressReaches(world, s, object)) return s;
            }
        }
    }
    if (PressReaches(world, ZoneCentre(object), object)) return ZoneCentre(object);
    return std::nullopt;
}

} // namespace wl::autoplay
