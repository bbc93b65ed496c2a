#pragma once
// What the local services share: their settings, the calls they answer with a
// few frames later, and the overlays they show. Objects handed to the game
// (banner views, app-open ads, consent forms) keep only a weak link to it, so
// one used after the services are gone does nothing.
#include "engine/platform/AdOverlays.h"
#include "engine/platform/DeferredCalls.h"
#include "engine/platform/ServiceSettings.h"

#include <memory>

namespace wl {

struct LocalCore {
    explicit LocalCore(ServiceSettings s) : settings(std::move(s)) {
        overlays.SetAutoAnswer(settings.autoAnswer);
    }
    ServiceSettings settings;
    DeferredCalls calls;
    AdOverlays overlays;
};

} // namespace wl
