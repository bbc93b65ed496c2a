/*
 * Fills a ServiceSettings in layers: the struct's initial values, then the file in the assets,
 * then the one in the app data folder. Load calls ApplyFile for both, which hands the text through
 * ApplyText to Apply, where a Reader checks one key at a time. A key that is absent or fails its
 * check leaves its field alone. Both files write into the same struct, so the later one wins where
 * both give a good value.
 */
#include "engine/platform/ServiceSettings.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/AppData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace wl {
namespace {

using nlohmann::json;

// Reads typed keys from one JSON object into fields that already hold a value, writing a field
// only after its checks pass. It keeps a reference to the object, which must therefore outlive the
// Reader.
class Reader {
public:
    Reader(const json& j, std::string origin) : j_(j), origin_(std::move(origin)) {}

    void Text(const char* key, std::string& out) {
        if (const json* v = Find(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Wrong(key, "a string"); // the value may be an identifier: never echoed
        }
    }
    // Matches exactly, case included: with "fill" and "no-fill" offered, "Fill" is refused. A
    // value that is not a string falls through to the same error line, which names the choices and
    // the kept value.
    void Choice(const char* key, std::string& out, std::initializer_list<const char*> choices) {
        const json* v = Find(key);
        if (!v) return;
        if (v->is_string()) {
            const std::string text = v->get<std::string>();
            if (std::any_of(choices.begin(), choices.end(),
                            [&](const char* c) { return text == c; })) {
                out = text;
                return;
            }
        }
        std::string list;
        for (const char* c : choices)
            list += (list.empty() ? "\"" : ", \"") + std::string(c) + "\"";
        Log::Errorf("{}: \"{}\" must be one of {}; keeping \"{}\"", origin_, key, list, out);
    }
    void Flag(const char* key, bool& out) {
        if (const json* v = Find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Wrong(key, "true or false");
        }
    }
    // Whole numbers are accepted too, and both bounds are included: for 0 to 120, 120 is taken
    // while 120.5 is reported and `out` stays.
    void Number(const char* key, double& out, double min, double max) {
        if (const json* v = Find(key)) {
            if (v->is_number() && v->get<double>() >= min && v->get<double>() <= max)
                out = v->get<double>();
            else
                Log::Errorf("{}: \"{}\" must be a number from {} to {}; keeping {}", origin_, key,
                            min, max, out);
        }
    }
    // A number written with a fraction is refused even when it is whole, so 3.0 fails where 3
    // passes.
    void Integer(const char* key, int& out, int min, int max) {
        if (const json* v = Find(key)) {
            if (v->is_number_integer() && v->get<long long>() >= min && v->get<long long>() <= max)
                out = v->get<int>();
            else
                Log::Errorf("{}: \"{}\" must be a whole number from {} to {}; keeping {}", origin_,
                            key, min, max, out);
        }
    }

private:
    // Null means the key is absent, which the readers pass over in silence. A key whose value is
    // JSON null is found, and so is reported as wrong.
    const json* Find(const char* key) const {
        const auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void Wrong(const char* key, const char* expected) const {
        Log::Errorf("{}: \"{}\" must be {}; keeping the default", origin_, key, expected);
    }

    const json& j_;
    std::string origin_;
};

// The strings here are the key names of the file format; a key that no line asks for is ignored
// without a message.
void Apply(ServiceSettings& s, const json& j, const std::string& origin) {
    Reader r(j, origin);
    r.Text("bannerUnitId", s.bannerUnitId);
    r.Text("appOpenUnitId", s.appOpenUnitId);
    r.Text("customBannerUnitId", s.customBannerUnitId);
    r.Text("testBannerUnitId", s.testBannerUnitId);
    r.Text("testAppOpenUnitId", s.testAppOpenUnitId);
    r.Text("attributionAppKey", s.attributionAppKey);
    r.Text("consentTestDeviceId", s.consentTestDeviceId);
    r.Flag("useTestAds", s.useTestAds);
    r.Flag("tagForUnderAgeOfConsent", s.tagForUnderAgeOfConsent);
    r.Flag("coppa", s.coppa);
    r.Flag("kidsApp", s.kidsApp);

    r.Flag("adsInitializationFails", s.adsInitializationFails);
    r.Choice("bannerLoad", s.bannerLoad, {"fill", "no-fill", "error"});
    r.Choice("mediumRectangleLoad", s.mediumRectangleLoad, {"fill", "no-fill", "error"});
    r.Choice("appOpenLoad", s.appOpenLoad, {"fill", "no-fill", "error"});
    r.Flag("appOpenShowFails", s.appOpenShowFails);
    r.Choice("interstitial", s.interstitial, {"fill", "no-fill"});
    r.Choice("rewarded", s.rewarded, {"fill", "no-fill"});
    r.Integer("callbackDelayFrames", s.callbackDelayFrames, 0, 600);
    r.Number("rewardedVideoSeconds", s.rewardedVideoSeconds, 0, 120);
    r.Flag("autoAnswer", s.autoAnswer);
    r.Number("interstitialAutoCloseSeconds", s.interstitialAutoCloseSeconds, 0, 120);
    r.Number("appOpenAutoCloseSeconds", s.appOpenAutoCloseSeconds, 0, 120);
    r.Choice("rewardedAutoAnswer", s.rewardedAutoAnswer, {"complete", "close-early"});
    r.Number("consentAutoAnswerSeconds", s.consentAutoAnswerSeconds, 0, 120);
    r.Choice("consentAutoAnswer", s.consentAutoAnswer, {"consent", "dismiss"});

    r.Flag("consentUpdateFails", s.consentUpdateFails);
    r.Choice("consentStatus", s.consentStatus, {"unknown", "not-required", "required", "obtained"});
    r.Flag("consentFormAvailable", s.consentFormAvailable);
    r.Flag("consentFormLoadFails", s.consentFormLoadFails);
    r.Flag("rememberConsent", s.rememberConsent);

    r.Choice("remoteDependency", s.remoteDependency, {"available", "unavailable"});
    r.Choice("remoteFetch", s.remoteFetch,
             {"success", "throttled", "error", "pending", "faulted", "canceled"});
    r.Integer("remoteDelayMilliseconds", s.remoteDelayMilliseconds, 0, 60000);
    r.Number("remoteThrottleSeconds", s.remoteThrottleSeconds, 0, 86400 * 7);

    r.Integer("attributionInitCode", s.attributionInitCode, -100000, 100000);
    r.Integer("attributionErrorCode", s.attributionErrorCode, -100000, 100000);
}

} // namespace

bool ServiceSettings::ApplyText(ServiceSettings& settings, const std::string& text,
                                const std::string& origin) {
    // Parses without exceptions and allows comments in the text. Malformed text gives a discarded
    // value, which is not an object, so it takes the error path below and `settings` stays
    // untouched.
    const json j = json::parse(text, nullptr, false, true);
    if (!j.is_object()) {
        Log::Errorf("{}: expected a JSON object of service settings; using the defaults", origin);
        return false;
    }
    Apply(settings, j, origin);
    return true;
}

bool ServiceSettings::ApplyFile(ServiceSettings& settings, const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Errorf("{}: cannot read the service settings", file.string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ApplyText(settings, text.str(), file.string());
}

ServiceSettings ServiceSettings::Load() {
    ServiceSettings settings;
    // The order decides precedence: swapping the two calls would let the assets override the app
    // data folder. The results are ignored because a failed file has already logged its error and
    // left `settings` as it was.
    ApplyFile(settings,
              std::filesystem::path(AssetCatalog::AssetsRoot()) / "settings" / "services.json");
    ApplyFile(settings, AppData::Folder() / "services.json");
    return settings;
}

} // namespace wl
