/*
 * Ties the local services to the component's life, or leaves `local_` null when another provider
 * came first. The frame pump then does nothing, while app pauses still reach the installed
 * provider's ads SDK.
 */
#include "engine/platform/ServicesHost.h"

#include "engine/core/World.h"

namespace wl {
namespace {
std::optional<bool> gAutoAnswer;
} // namespace

WL_COMPONENT(ServicesHost, -100) {}

void ServicesHost::SetAutoAnswerOverride(std::optional<bool> autoAnswer) {
    gAutoAnswer = autoAnswer;
}

void ServicesHost::OnCreate() {
    if (Services::Provider()) return;
    ServiceSettings settings = ServiceSettings::Load();
    // The override replaces only the answer mode; the other loaded settings stay.
    if (gAutoAnswer) settings.autoAnswer = *gAutoAnswer;
    local_ = std::make_unique<LocalServices>(std::move(settings));
    local_->Install();
}

void ServicesHost::OnFrame() {
    if (local_) local_->Pump(world().time().unscaledDeltaTime);
}

void ServicesHost::OnAppPause(bool paused) {
    if (AdSdk* ads = Services::Ads())
        ads->NotifyAppState(paused ? AppState::Background : AppState::Foreground);
}

void ServicesHost::OnDestroy() {
    local_.reset();
}

} // namespace wl
