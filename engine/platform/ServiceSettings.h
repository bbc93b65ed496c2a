#pragma once
// The settings of the platform services: the ad unit identifiers, the keys and
// test device identifier, the child-directed flags, and how the local services
// behave (fills, failures, consent status, fetch outcome, timings).
//
// They come from assets/settings/services.json, overridden key by key by
// services.json in the app data folder. A value of the wrong type or an
// unknown choice is reported in the log and the default kept. Identifiers and
// keys are never written to the log.
#include <filesystem>
#include <string>

namespace wl {

struct ServiceSettings {
    // ---- identifiers ----
    std::string bannerUnitId;
    std::string appOpenUnitId;
    std::string customBannerUnitId;
    std::string testBannerUnitId;
    std::string testAppOpenUnitId;
    std::string attributionAppKey;   // 16 lowercase hexadecimal characters
    std::string consentTestDeviceId; // 32 uppercase hexadecimal characters
    bool useTestAds = true;          // the controllers use the public test units

    // ---- child-directed flags (as the consent and attribution requests send them) ----
    bool tagForUnderAgeOfConsent = false;
    bool coppa = false;
    bool kidsApp = false;

    // ---- local ads ----
    bool adsInitializationFails = false;
    std::string bannerLoad = "fill";          // fill | no-fill | error
    std::string mediumRectangleLoad = "fill"; // fill | no-fill | error
    std::string appOpenLoad = "fill";         // fill | no-fill | error
    bool appOpenShowFails = false;
    std::string interstitial = "fill"; // fill | no-fill
    std::string rewarded = "fill";     // fill | no-fill
    int callbackDelayFrames = 3;       // SDK callbacks arrive this many frames later
    double rewardedVideoSeconds = 5;   // the video's length (its countdown)
    // Runs that nobody watches (headless, scripts) answer the overlays themselves:
    bool autoAnswer = true;
    double interstitialAutoCloseSeconds = 2;
    double appOpenAutoCloseSeconds = 2;
    std::string rewardedAutoAnswer = "complete"; // complete | close-early
    double consentAutoAnswerSeconds = 1.5;
    std::string consentAutoAnswer = "consent"; // consent | dismiss

    // ---- local consent ----
    bool consentUpdateFails = false;
    std::string consentStatus = "required"; // unknown | not-required | required | obtained
    bool consentFormAvailable = true;
    bool consentFormLoadFails = false;
    // A person's answer to the form is kept in consent.json in the app data
    // folder and stands in later runs (automatic answers are never kept).
    bool rememberConsent = false;

    // ---- local remote settings ----
    std::string remoteDependency = "available"; // available | unavailable
    std::string remoteFetch =
        "success";                    // success | throttled | error | pending | faulted | canceled
    int remoteDelayMilliseconds = 30; // a request ends this long after it was made
    double remoteThrottleSeconds = 3600;

    // ---- local attribution ----
    int attributionInitCode = 0;
    int attributionErrorCode = 0;

    // The defaults of the game's assets, then the player's overrides.
    static ServiceSettings Load();
    // Applies the keys of the JSON object in `file` over `settings`; a missing
    // file changes nothing. Returns false (with an error line) for a file that
    // cannot be read or is not a JSON object.
    static bool ApplyFile(ServiceSettings& settings, const std::filesystem::path& file);
    // The same for JSON text; `origin` names it in error lines.
    static bool ApplyText(ServiceSettings& settings, const std::string& text,
                          const std::string& origin);
};

} // namespace wl
