/*
 * Answers every service getter from one atomic pointer to the installed provider, which is not
 * owned here. Each getter reads the pointer once into a local, so its null check and its call see
 * the same provider even when another thread installs or uninstalls one in between.
 */
#include "engine/platform/Services.h"

#include <atomic>

namespace wl {
namespace {
std::atomic<ServiceProvider*> gProvider{nullptr};
const ServiceSettings kDefaults{};
} // namespace

void Services::Install(ServiceProvider* provider) {
    gProvider = provider;
}

void Services::Uninstall(ServiceProvider* provider) {
    // The pointer is cleared only while `provider` is still the installed one, so uninstalling an
    // earlier provider late leaves its successor in place. The exchange overwrites `expected` on a
    // mismatch, hence the local copy.
    ServiceProvider* expected = provider;
    gProvider.compare_exchange_strong(expected, nullptr);
}

ServiceProvider* Services::Provider() {
    return gProvider;
}

AdSdk* Services::Ads() {
    ServiceProvider* p = gProvider;
    return p ? p->Ads() : nullptr;
}
AdsWrapper* Services::Wrapper() {
    ServiceProvider* p = gProvider;
    return p ? p->Wrapper() : nullptr;
}
ConsentService* Services::Consent() {
    ServiceProvider* p = gProvider;
    return p ? p->Consent() : nullptr;
}
RemoteSettings* Services::Remote() {
    ServiceProvider* p = gProvider;
    return p ? p->Remote() : nullptr;
}
AttributionSdk* Services::Attribution() {
    ServiceProvider* p = gProvider;
    return p ? p->Attribution() : nullptr;
}
AdOverlays* Services::Overlays() {
    ServiceProvider* p = gProvider;
    return p ? p->Overlays() : nullptr;
}
const ServiceSettings& Services::Settings() {
    ServiceProvider* p = gProvider;
    return p ? p->Settings() : kDefaults;
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
    case AdPosition::Top:
        return "top";
    case AdPosition::Bottom:
        return "bottom";
    case AdPosition::TopLeft:
        return "top-left";
    case AdPosition::TopRight:
        return "top-right";
    case AdPosition::BottomLeft:
        return "bottom-left";
    case AdPosition::BottomRight:
        return "bottom-right";
    }
    return "?";
}

} // namespace wl
