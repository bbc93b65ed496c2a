#pragma once
// The component that brings the platform services into a run: on creation it
// installs the local services (with the settings of the assets and the app
// data folder) unless a provider is installed already, pumps them every frame,
// and tells the ads SDK when the app goes to the background and comes back.
// It lives on the services object of the start scene, which survives loads.
#include "engine/core/Component.h"
#include "engine/platform/LocalServices.h"

#include <memory>
#include <optional>

namespace wl {

class ServicesHost : public Component {
public:
    // A person's window answers the overlays by hand; runs that nobody watches
    // leave it to the settings (set before the host is created).
    static void SetAutoAnswerOverride(std::optional<bool> autoAnswer);

    // The local services this host installed, or nullptr (another provider was there).
    LocalServices* Local() const { return local_.get(); }

    void OnCreate() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnDestroy() override;

private:
    std::unique_ptr<LocalServices> local_;
};

} // namespace wl
