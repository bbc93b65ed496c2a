/*
 * Forwards both overlap callbacks to one helper, which keeps no state of its own and looks up the
 * first child and its box zone afresh on every matching enter or exit.
 */
#include "game/tools/ThroatObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Zone.h"

namespace wardlark {

WL_COMPONENT(ThroatObject, 0) {}

namespace {
constexpr std::string_view kBlacknessLayer = "BlacknessHolder";
}

void ThroatObject::OnOverlapEnter(wl::GameObject& other) {
    SetInnerZone(other, true);
}

void ThroatObject::OnOverlapExit(wl::GameObject& other) {
    SetInnerZone(other, false);
}

void ThroatObject::SetInnerZone(const wl::GameObject& other, bool enabled) {
    // The match is on the object's name, so another object entering or leaving does not change the
    // zone.
    if (other.name != kBlacknessLayer) return;
    wl::Transform* first = transform().GetChild(0);
    if (!first) return; // a throat object without children ignores the layer
    if (auto* zone = first->gameObject().GetComponent<wl::BoxZone>())
        zone->SetEnabled(enabled);
    else
        wl::Log::Errorf("{}: its first child '{}' has no box zone", DebugName(),
                        first->gameObject().name);
}

} // namespace wardlark
