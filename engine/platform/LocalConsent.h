#pragma once
// The local consent service: its status, form and failures come from the
// settings; the form is a "Test ad" overlay with two answers. Consenting (or
// declining) makes the status "obtained"; closing the form another way keeps it.
// With rememberConsent set, a person's answer is kept in consent.json in the
// app data folder, so later runs start with the status "obtained".
#include "engine/platform/ConsentService.h"
#include "engine/platform/LocalCore.h"

#include <memory>
#include <vector>

namespace wl {

class LocalConsentForm;

class LocalConsent : public ConsentService {
public:
    static constexpr int kConsent = 2; // the form's buttons
    static constexpr int kDoNotConsent = 3;
    static constexpr int kDismiss = AdOverlays::kClose; // closed without an answer

    explicit LocalConsent(std::shared_ptr<LocalCore> core);

    void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) override;
    bool IsConsentFormAvailable() const override;
    void LoadConsentForm(ConsentFormCallback onLoaded) override;
    ConsentStatus GetConsentStatus() const override { return status_; }

    // What the game asked for (tests).
    const ConsentRequestParameters& LastParameters() const { return parameters_; }
    int FormsLoaded() const { return formsLoaded_; }
    int FormsShown() const { return formsShown_; }
    void SetStatus(ConsentStatus status) { status_ = status; }

private:
    friend class LocalConsentForm;
    std::shared_ptr<LocalCore> core_;
    ConsentRequestParameters parameters_;
    void Remember(int button);

    // The forms it hands out, made up front: a form nobody holds any more is
    // handed out again, so loading a form in play makes none.
    std::shared_ptr<LocalConsentForm> FreeForm();
    std::vector<std::shared_ptr<LocalConsentForm>> forms_;
    std::vector<std::shared_ptr<LocalConsentForm>> shownForms_; // held while they show
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool remembered_ = false; // an answer from an earlier run
    bool updated_ = false;
    int formsLoaded_ = 0;
    int formsShown_ = 0;
};

} // namespace wl
