/*
 * Answers what the visibility groups on an object and its ancestors allow, by walking up the
 * parents on each call. The three queries share ForEachGroup and differ only in how they fold the
 * groups; with no enabled group the result is alpha 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentFields.h"
#include "engine/core/GameObject.h"

namespace wl {

WL_COMPONENT(CanvasGroup, 0) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Walks the enabled groups from `object` up, stopping after one that ignores
// the groups above it.
template <class F> void ForEachGroup(const GameObject& object, F&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (!c->HasKind(ComponentKind::CanvasGroup)) continue;
            auto* g = static_cast<const CanvasGroup*>(c.get());
            if (!g->enabled()) continue;
            fn(*g);
            // This ends the whole walk, so the ancestors are not visited; the group's own values
            // have already been counted by fn.
            if (g->ignoreParentGroups) return;
        }
    }
}
} // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1;
    // Groups of alpha 0.5 and 0.4 give 0.2.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

} // namespace wl
