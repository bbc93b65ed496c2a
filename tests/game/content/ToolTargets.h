#pragma once
// What the Level's tools aim at, and where objects sit in the tree, for tests of
// the scene's layout.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/tools/HoldItemOverItem.h"
#include "game/tools/TapingItem.h"

#include <vector>

namespace wardlark::test {

// Whether `object` is `ancestor` or lies under it (false for a null object).
inline bool IsBelow(const wl::GameObject* object, const wl::GameObject* ancestor) {
    for (const wl::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == ancestor) return true;
    return false;
}

// Every candidate and chosen target of a tool (hold or tap).
inline std::vector<wl::GameObject*> TargetsOf(const wl::GameObject& tool) {
    std::vector<wl::GameObject*> out;
    auto add = [&](const std::vector<wl::Ref<wl::GameObject>>& list) {
        for (const auto& t : list)
            if (wl::GameObject* o = t.get()) out.push_back(o);
    };
    if (const auto* hold = tool.GetComponent<HoldItemOverItem>()) {
        add(hold->allTargetItems);
        add(hold->targetItems);
    } else if (const auto* tap = tool.GetComponent<TapingItem>()) {
        add(tap->allTargetItems);
        add(tap->targetItems);
    }
    return out;
}

} // namespace wardlark::test
