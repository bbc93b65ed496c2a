#pragma once
// Asks the consent service on the first frame whether the player must consent
// to personalised ads and, if so, shows its consent form. After the form is
// dismissed a fresh one is loaded; while consent is still required it is shown
// once more in the run at most, so a player is not asked without end.
#include "engine/core/Component.h"
#include "engine/platform/ConsentService.h"

#include <memory>
#include <optional>

namespace wardlark {

class GDPRInitilizationForm : public wl::Component {
public:
    static constexpr int kMaxFormShows = 2; // the first showing and one more

    std::shared_ptr<wl::ConsentForm> consentForm; // runtime: the loaded form

    void OnFirstFrame() override;
    void OnConsentInfoUpdated(std::optional<wl::FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<wl::ConsentForm> form,
                           std::optional<wl::FormError> error);
    void OnShowForm(std::optional<wl::FormError> error);

    int FormShows() const { return formShows_; }

private:
    int formShows_ = 0;
};

} // namespace wardlark
