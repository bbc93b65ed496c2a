/*
 * Runs the consent steps as a chain of callbacks, where the end of one step starts the next. The
 * first frame requests an update of the consent info; its answer leads to loading a form, the
 * loaded form is shown if consent is required, and its dismissal leads back to loading. An error
 * at any of these steps is logged and ends the chain. The counter formShows_ ends the loop between
 * showing and loading.
 */
#include "game/services/GDPRInitilizationForm.h"

#include "engine/core/Log.h"
#include "engine/core/ComponentFields.h"
#include "engine/platform/Services.h"

namespace wardlark {

WL_COMPONENT(GDPRInitilizationForm, 0) {}

void GDPRInitilizationForm::OnFirstFrame() {
    wl::ConsentService* consent = wl::Services::Consent();
    if (!consent) return;
    const wl::ServiceSettings& settings = wl::Services::Settings();
    wl::ConsentRequestParameters parameters;
    parameters.debugSettings.geography = wl::DebugGeography::EEA;
    parameters.debugSettings.testDeviceHashedIds = {settings.consentTestDeviceId};
    parameters.tagForUnderAgeOfConsent = settings.tagForUnderAgeOfConsent;
    // The callback holds a Ref rather than a bare pointer and tests it before use, because the
    // answer may come when this component no longer exists.
    const wl::Ref<GDPRInitilizationForm> self(this);
    consent->Update(parameters, [self](std::optional<wl::FormError> error) {
        if (GDPRInitilizationForm* f = self.get()) f->OnConsentInfoUpdated(std::move(error));
    });
}

void GDPRInitilizationForm::OnConsentInfoUpdated(std::optional<wl::FormError> error) {
    if (error) {
        wl::Log::Error(error->message);
        return;
    }
    wl::ConsentService* consent = wl::Services::Consent();
    if (consent && consent->IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRInitilizationForm::LoadConsentForm() {
    wl::ConsentService* consent = wl::Services::Consent();
    if (!consent) return;
    const wl::Ref<GDPRInitilizationForm> self(this);
    consent->LoadConsentForm(
        [self](std::shared_ptr<wl::ConsentForm> form, std::optional<wl::FormError> error) {
            if (GDPRInitilizationForm* f = self.get())
                f->OnLoadConsentForm(std::move(form), std::move(error));
        });
}

void GDPRInitilizationForm::OnLoadConsentForm(std::shared_ptr<wl::ConsentForm> form,
                                              std::optional<wl::FormError> error) {
    if (error) {
        wl::Log::Error(error->message);
        return;
    }
    consentForm = std::move(form);
    wl::ConsentService* consent = wl::Services::Consent();
    if (!consentForm || !consent || consent->GetConsentStatus() != wl::ConsentStatus::Required)
        return;
    // With kMaxFormShows at 2, the first showing raises the count to 1, so OnShowForm loads again;
    // the second raises it to 2, and OnShowForm then stops.
    if (formShows_ >= kMaxFormShows) return;
    // Counted before Show, so a showing that ends with an error has used up its turn too.
    ++formShows_;
    const wl::Ref<GDPRInitilizationForm> self(this);
    consentForm->Show([self](std::optional<wl::FormError> dismissError) {
        if (GDPRInitilizationForm* f = self.get()) f->OnShowForm(std::move(dismissError));
    });
}

void GDPRInitilizationForm::OnShowForm(std::optional<wl::FormError> error) {
    if (error) {
        wl::Log::Error(error->message);
        return;
    }
    // A fresh form, shown again only while consent is still required.
    if (formShows_ < kMaxFormShows) LoadConsentForm();
}

} // namespace wardlark
