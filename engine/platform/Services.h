#pragma once
// The process-wide platform services: the ads SDK, the ads wrapper, the
// consent service, the remote settings, the attribution SDK, their settings
// and the overlays they show. A provider (the local services, or a test's own)
// is installed while it lives; a getter returns nullptr when no provider or no
// such service is installed, and the caller skips its request.
//
// The getters may be called from any thread (the remote-settings
// continuations run on a worker thread); installing is for the main thread.
#include "engine/platform/AdOverlays.h"
#include "engine/platform/AdSdk.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/ConsentService.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/ServiceSettings.h"

namespace wl {

class ServiceProvider {
public:
    virtual ~ServiceProvider() = default;
    virtual AdSdk* Ads() { return nullptr; }
    virtual AdsWrapper* Wrapper() { return nullptr; }
    virtual ConsentService* Consent() { return nullptr; }
    virtual RemoteSettings* Remote() { return nullptr; }
    virtual AttributionSdk* Attribution() { return nullptr; }
    virtual AdOverlays* Overlays() { return nullptr; }
    virtual const ServiceSettings& Settings() const = 0;
};

class Services {
public:
    static void Install(ServiceProvider* provider);
    // Uninstalls `provider` if it is the installed one.
    static void Uninstall(ServiceProvider* provider);
    static ServiceProvider* Provider();

    static AdSdk* Ads();
    static AdsWrapper* Wrapper();
    static ConsentService* Consent();
    static RemoteSettings* Remote();
    static AttributionSdk* Attribution();
    static AdOverlays* Overlays();
    // The installed provider's settings, else the defaults.
    static const ServiceSettings& Settings();
};

} // namespace wl
