/*
 * Decides which of two objects is drawn first without a layout pass, by reading the canvases and
 * the hierarchy directly. DrawnBefore compares the sorting orders first, and only on a tie
 * compares the two ancestor chains at the point where they part.
 */
#include "engine/ui/DrawOrder.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>

namespace wl {
namespace {
constexpr int kMaxDepth = 256;

// Ancestors from the root down to `object` (deeper trees are cut at the root side).
int Chain(const GameObject& object, std::array<const Transform*, kMaxDepth>& out) {
    int n = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (n < kMaxDepth) out[n++] = t;
    std::reverse(out.begin(), out.begin() + n);
    return n;
}

int RootIndex(const Transform* root) {
    const auto& roots = root->gameObject().world().Roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), root) - roots.begin());
}
} // namespace

int SortingOrderOf(const GameObject& object) {
    // Disabled canvases are skipped, and a nested one that does not override is passed over: with
    // order 9 there and 2 on the root canvas, the result is 2.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const Canvas* c = t->gameObject().GetComponent<Canvas>();
        if (!c || !c->enabled()) continue;
        const bool root = [&] {
            for (const Transform* up = t->parent(); up; up = up->parent())
                if (const Canvas* above = up->gameObject().GetComponent<Canvas>();
                    above && above->enabled())
                    return false;
            return true;
        }();
        if (c->overrideSorting || root) return c->sortingOrder;
    }
    return 0;
}

bool DrawnBefore(const GameObject& a, const GameObject& b) {
    const int sa = SortingOrderOf(a), sb = SortingOrderOf(b);
    if (sa != sb) return sa < sb;
    // An object is not before itself, which a strict ordering needs; the ancestor test below would
    // answer true.
    if (&a == &b) return false;
    static thread_local std::array<const Transform*, kMaxDepth> ca, cb;
    const int na = Chain(a, ca), nb = Chain(b, cb);
    int i = 0;
    while (i < na && i < nb && ca[i] == cb[i])
        ++i;
    if (i == na) return true;  // a is an ancestor of b: drawn first
    if (i == nb) return false; // b is an ancestor of a
    // Chains that differ from the first entry on are ordered by their place in the world's root
    // list.
    if (i == 0) return RootIndex(ca[0]) < RootIndex(cb[0]);
    return ca[i]->GetSiblingIndex() < cb[i]->GetSiblingIndex();
}

} // namespace wl
