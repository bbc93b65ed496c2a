/*
 * Builds the local services around one shared core and drives it each frame.
 */
#include "engine/platform/LocalServices.h"

namespace wl {

LocalServices::LocalServices(ServiceSettings settings)
    : core_(std::make_shared<LocalCore>(std::move(settings))), ads_(core_), wrapper_(core_),
      consent_(core_), attribution_(core_), remote_(core_->settings) {}

LocalServices::~LocalServices() {
    Services::Uninstall(this);
    // Posted calls capture plain pointers to the services, so they go before the members do.
    core_->calls.Clear();
}

void LocalServices::Pump(double realSeconds) {
    core_->calls.RunDue();
    core_->overlays.Advance(realSeconds);
}

} // namespace wl
