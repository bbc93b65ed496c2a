#pragma once
// The consent (user messaging) service: whether the player must consent to
// personalised ads, and the service's consent form. Callbacks arrive on the
// main thread. The callbacks keep their captures in themselves (InlineFunction),
// so a request allocates nothing for them.
#include "engine/core/InlineFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wl {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

struct FormError {
    int code = 0;
    std::string message;
};

class ConsentForm;
using ConsentCallback = InlineFunction<void(std::optional<FormError> error)>;
using ConsentFormCallback =
    InlineFunction<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;

class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Shows the form; `onDismissed` runs when the player closes it.
    virtual void Show(ConsentCallback onDismissed) = 0;
};

class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    virtual void LoadConsentForm(ConsentFormCallback onLoaded) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
};

} // namespace wl
