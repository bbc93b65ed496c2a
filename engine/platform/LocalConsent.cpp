/*
 * Plays a consent service from the settings: Update decides the status, LoadConsentForm hands out
 * a form, and the form's Show opens an overlay whose button ends in Answer. Answer writes the
 * status back into the service and then calls the game. A form loads only after an Update has
 * succeeded. Replies are posted to the shared core, so they reach the caller later, not inside the
 * call that asked.
 */
#include "engine/platform/LocalConsent.h"

#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace wl {

namespace {
// Text that matches none of the three names, including a misspelt one, gives Unknown.
ConsentStatus StatusFromSetting(const std::string& s) {
    if (s == "not-required") return ConsentStatus::NotRequired;
    if (s == "required") return ConsentStatus::Required;
    if (s == "obtained") return ConsentStatus::Obtained;
    return ConsentStatus::Unknown;
}
} // namespace

// Must be owned by a shared_ptr, because Show calls shared_from_this. It reaches the service's
// private counters, status and form list as a friend.
class LocalConsentForm : public ConsentForm, public std::enable_shared_from_this<LocalConsentForm> {
public:
    LocalConsentForm(std::weak_ptr<LocalCore> core, LocalConsent* service)
        : core_(std::move(core)), service_(service) {}
    // The overlay's handler captures a plain pointer to this form, so an overlay still open is
    // closed along with it.
    ~LocalConsentForm() override {
        if (auto core = core_.lock(); core && overlay_ != 0) core->overlays.Close(overlay_);
    }

    void Show(ConsentCallback onDismissed) override {
        auto core = core_.lock();
        // A second Show while the overlay is open is ignored: its callback is dropped and the form
        // is not counted again.
        if (!core || overlay_ != 0) return;
        ++service_->formsShown_;
        AdOverlay o;
        o.kind = OverlayKind::ConsentForm;
        o.title = "Your privacy";
        o.text = "This app and its partners would like to use data to show personalised ads.";
        o.rect = {60, 300, 600, 680};
        o.buttons.push_back({LocalConsent::kConsent, "Consent", {100, 460, 520, 110}});
        o.buttons.push_back({LocalConsent::kDoNotConsent, "Do not consent", {100, 330, 520, 110}});
        // Only the setting "consent" answers for the player; other text makes the countdown close
        // the form without an answer.
        const int autoButton = core->settings.consentAutoAnswer == "consent"
                                   ? LocalConsent::kConsent
                                   : LocalConsent::kDismiss;
        // The service holds the form while it is shown, as a real service
        // does; the handler holds only the form (one pointer, no heap block).
        service_->shownForms_.push_back(shared_from_this());
        onDismissed_ = std::move(onDismissed);
        overlay_ = core->overlays.Open(
            std::move(o), [this](int button) { Answer(button); }, autoButton,
            core->settings.consentAutoAnswerSeconds);
    }

private:
    // Both answer buttons lead to Obtained; closing the form leaves the status as it was. The
    // overlay id, the stored callback and the service's hold are cleared before the game is
    // called, so the callback may show this form again.
    void Answer(int button) {
        if (auto c = core_.lock()) c->overlays.Close(overlay_);
        overlay_ = 0;
        if (button != LocalConsent::kDismiss) {
            service_->status_ = ConsentStatus::Obtained;
            // An automatic answer counts for this run but is not stored, so it cannot stand in for
            // a person's choice in later runs.
            if (auto c = core_.lock(); c && !c->overlays.AnsweringAutomatically())
                service_->Remember(button);
        }
        const ConsentCallback callback = std::move(onDismissed_);
        onDismissed_ = nullptr;
        // The service's hold may be the last one: kept until the answer is given.
        std::shared_ptr<LocalConsentForm> keep;
        // While the callback runs, `keep` still counts as a holder. The form's use count is then
        // at least 2 (forms_ and keep), so a FreeForm call made meanwhile picks another form.
        auto& shown = service_->shownForms_;
        for (auto it = shown.begin(); it != shown.end(); ++it)
            if (it->get() == this) {
                keep = std::move(*it);
                shown.erase(it);
                break;
            }
        if (callback) callback(std::nullopt);
    }

    std::weak_ptr<LocalCore> core_;
    LocalConsent* service_;
    int overlay_ = 0;
    ConsentCallback onDismissed_;
};

namespace {
constexpr const char* kConsentFile = "consent.json";
} // namespace

// A run loads its form, and after the answer a fresh one, while the first is
// still held: two forms, and room for a third.
constexpr std::size_t kFormsMade = 2;

LocalConsent::LocalConsent(std::shared_ptr<LocalCore> core) : core_(std::move(core)) {
    shownForms_.reserve(2);
    forms_.reserve(kFormsMade + 1);
    for (std::size_t i = 0; i < kFormsMade; ++i)
        forms_.push_back(std::make_shared<LocalConsentForm>(core_, this));
    if (!core_->settings.rememberConsent) return;
    const std::filesystem::path file = AppData::Folder() / kConsentFile;
    // With an error code, a failed check does not throw and reads as "no file". That is normal on
    // a first run, so nothing is logged.
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns broken text into a value that is not an object, which ends
    // in the log line below. Comments in the file are accepted.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false, true);
    const auto answer = j.is_object() ? j.find("answer") : j.end();
    if (answer != j.end() && answer->is_string()) {
        // Either answer counts, since consenting and declining both make the status Obtained; the
        // text itself is not needed again.
        remembered_ = true;
    } else {
        Log::Errorf("{}: not a stored consent answer; the form will ask again", file.string());
    }
}

// The flag is set only once the file is written, so after a failed write a later Update relies on
// the status alone.
void LocalConsent::Remember(int button) {
    if (!core_->settings.rememberConsent) return;
    const nlohmann::json j = {{"answer", button == kConsent ? "consent" : "do-not-consent"}};
    if (AppData::WriteFile(kConsentFile, j.dump()).ok) remembered_ = true;
}

void LocalConsent::Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    parameters_ = parameters;
    // The posted call captures a plain `this`, so it must not run after the service is gone. A
    // failed update leaves both the status and the form's availability unchanged.
    core_->calls.Post(core_->settings.callbackDelayFrames, [this, done = std::move(onUpdated)] {
        if (core_->settings.consentUpdateFails) {
            if (done) done(FormError{1, "Consent information could not be updated (test server)."});
            return;
        }
        updated_ = true;
        // An answer given earlier, in this run or a stored one, stands.
        if (remembered_)
            status_ = ConsentStatus::Obtained;
        else if (status_ != ConsentStatus::Obtained)
            status_ = StatusFromSetting(core_->settings.consentStatus);
        if (done) done(std::nullopt);
    });
}

bool LocalConsent::IsConsentFormAvailable() const {
    return updated_ && core_->settings.consentFormAvailable;
}

void LocalConsent::LoadConsentForm(ConsentFormCallback onLoaded) {
    // Availability is tested when the reply is due, not when the load is requested, so an Update
    // answered in between still counts.
    core_->calls.Post(core_->settings.callbackDelayFrames, [this, done = std::move(onLoaded)] {
        if (core_->settings.consentFormLoadFails || !IsConsentFormAvailable()) {
            if (done) done(nullptr, FormError{2, "The consent form could not be loaded."});
            return;
        }
        ++formsLoaded_;
        if (done) done(FreeForm(), std::nullopt);
    });
}

// A use count of 1 means that only forms_ holds the form. When each one is in use, a new form
// joins the list and stays there for reuse.
std::shared_ptr<LocalConsentForm> LocalConsent::FreeForm() {
    for (const auto& form : forms_)
        if (form.use_count() == 1) return form; // held by this list alone: not shown, not kept
    forms_.push_back(std::make_shared<LocalConsentForm>(core_, this));
    return forms_.back();
}

} // namespace wl
