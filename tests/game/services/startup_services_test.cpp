// The start-up components: consent, remote settings and attribution.
#include "ServicesFixture.h"

#include "engine/platform/AppData.h"
#include "game/services/GDPRInitilizationForm.h"

#include <algorithm>

using namespace wardlark;
using namespace wardlark::test;

namespace {

// ---- consent ----

class ConsentTest : public ServicesTest {
protected:
    GDPRInitilizationForm* MakeForm() {
        return w.Object("Services")->AddComponent<GDPRInitilizationForm>();
    }
    wl::LocalConsent& Consent() { return services->LocalConsentService(); }
};

TEST_F(ConsentTest, ARequiredConsentShowsTheFormAndAnAnswerEndsIt) {
    wl::ServiceSettings settings = QuickSettings();
    // With the automatic answer off, the form stays open until the tap below, so the state before
    // the answer can be checked.
    settings.autoAnswer = false;
    Install(settings);
    GDPRInitilizationForm* form = MakeForm();
    Frames(4);
    const wl::ConsentRequestParameters& asked = Consent().LastParameters();
    EXPECT_EQ(asked.debugSettings.geography, wl::DebugGeography::EEA);
    EXPECT_EQ(asked.debugSettings.testDeviceHashedIds,
              std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
    EXPECT_FALSE(asked.tagForUnderAgeOfConsent);
    ASSERT_TRUE(form->consentForm);
    EXPECT_EQ(Consent().FormsShown(), 1);
    ASSERT_TRUE(services->Overlays()->ModalOpen());

    // The tap is a point on the overlay and must land inside the button; a changed form layout
    // means new numbers here and in the test of the kept answer, which taps at 380 instead of 500
    // to decline.
    EXPECT_TRUE(services->Overlays()->Tap({300, 500})); // the "Consent" button
    EXPECT_EQ(Consent().GetConsentStatus(), wl::ConsentStatus::Obtained);
    Frames(4);
    // Closing the form loads the next one. By then the status is Obtained, so that form is only
    // held ready and the shown count stays at 1.
    EXPECT_EQ(Consent().FormsLoaded(), 2); // a fresh form, not shown
    EXPECT_EQ(Consent().FormsShown(), 1);
    EXPECT_FALSE(services->Overlays()->ModalOpen());
}

// A dismissal leaves the status at Required, which by itself would bring the form back without
// end. The form closes itself after 0.1 s, so 3 s would be enough for many rounds, and the count
// of 2 shows the limit at work. The second wait checks that no late form follows.
TEST_F(ConsentTest, AFormDismissedWhileStillRequiredIsShownOnceMoreAtMost) {
    wl::ServiceSettings settings = QuickSettings();
    settings.consentAutoAnswer = "dismiss";
    settings.consentAutoAnswerSeconds = 0.1;
    Install(settings);
    GDPRInitilizationForm* form = MakeForm();
    Seconds(3);
    EXPECT_EQ(Consent().GetConsentStatus(), wl::ConsentStatus::Required);
    EXPECT_EQ(Consent().FormsShown(), 2);
    EXPECT_EQ(form->FormShows(), 2);
    EXPECT_FALSE(services->Overlays()->ModalOpen());
    Seconds(3);
    EXPECT_EQ(Consent().FormsShown(), 2);
}

// Three installs stand for three runs of the game that share one data folder. Each install starts
// with new counters, which is why the shown count can be 1 in the first run and 0 in the last.
TEST_F(ConsentTest, APersonsAnswerIsKeptForLaterRunsAndAnAutomaticOneIsNot) {
    dir = std::filesystem::temp_directory_path() /
          ("wardlark-consent-test-" + std::to_string(getpid()));
    wl::AppData::SetOverride(dir);
    wl::ServiceSettings settings = QuickSettings();
    settings.rememberConsent = true;
    settings.consentAutoAnswerSeconds = 0.1;
    Install(settings); // answered automatically: nothing kept
    MakeForm();
    Seconds(1);
    EXPECT_EQ(Consent().FormsShown(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "consent.json"));

    // The settings object is reused, so rememberConsent stays on and the only change is who
    // answers. That makes the person's answer the reason the file appears.
    settings.autoAnswer = false;
    Install(settings); // a person declines
    MakeForm();
    Frames(4);
    ASSERT_TRUE(services->Overlays()->ModalOpen());
    EXPECT_TRUE(services->Overlays()->Tap({300, 380})); // "Do not consent"
    EXPECT_TRUE(std::filesystem::exists(dir / "consent.json"));

    Install(settings); // the next run starts with the answer
    MakeForm();
    Frames(4);
    // The person declined, yet the status is Obtained: it says that the question has been
    // answered, not that the answer was yes. This is what keeps the form from being shown again.
    EXPECT_EQ(Consent().GetConsentStatus(), wl::ConsentStatus::Obtained);
    EXPECT_EQ(Consent().FormsShown(), 0);
    wl::AppData::SetOverride({});
}

// One start-up situation and its result. An empty error demands that no error at all was logged;
// other text only has to occur somewhere in a logged error.
struct ConsentCase {
    const char* name;
    const char* status;
    bool updateFails;
    bool formAvailable;
    int formsShown;
    const char* error;
};
// Names the case in test lists and failure messages.
void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsentOutcomes : public ServicesTest, public ::testing::WithParamInterface<ConsentCase> {};

// The automatic answer is off, so a form that opens stays open and cannot lead to a second one
// that would disturb the count.
TEST_P(ConsentOutcomes, OnlyARequiredConsentWithAFormShowsIt) {
    const ConsentCase& c = GetParam();
    wl::ServiceSettings settings = QuickSettings();
    settings.autoAnswer = false;
    settings.consentStatus = c.status;
    settings.consentUpdateFails = c.updateFails;
    settings.consentFormAvailable = c.formAvailable;
    Install(settings);
    w.Object("Services")->AddComponent<GDPRInitilizationForm>();
    Frames(6);
    EXPECT_EQ(services->LocalConsentService().FormsShown(), c.formsShown);
    if (*c.error)
        EXPECT_TRUE(w.ErrorContains(c.error));
    else
        EXPECT_TRUE(w.Errors().empty());
}

// The failing update keeps a required status and an available form, so the failure alone explains
// why nothing is shown. A required consent without a form also shows nothing, but it counts as a
// normal outcome and logs no error.
INSTANTIATE_TEST_SUITE_P(Statuses, ConsentOutcomes,
                         ::testing::Values(ConsentCase{"Required", "required", false, true, 1, ""},
                                           ConsentCase{"NotRequired", "not-required", false, true,
                                                       0, ""},
                                           ConsentCase{"Obtained", "obtained", false, true, 0, ""},
                                           ConsentCase{"NoForm", "required", false, false, 0, ""},
                                           ConsentCase{"UpdateFails", "required", true, true, 0,
                                                       "Consent information could not be updated"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- remote settings ----

class RemoteTest : public ServicesTest {
protected:
    // Installs services whose fetch ends in the given way, puts the served values in place and
    // only then adds the component, because the component starts fetching by itself. One frame
    // lets it start, and WaitIdle holds the test until the background work is done, so callers can
    // check results without running more frames.
    RemoteConfigManager* Run(const char* fetch,
                             const std::string& values = R"({"AdsEnable": false})") {
        wl::ServiceSettings settings = QuickSettings();
        settings.remoteFetch = fetch;
        Install(settings);
        RemoteValues(values);
        auto* remote = w.Object("Services")->AddComponent<RemoteConfigManager>();
        Frames(1);
        EXPECT_TRUE(services->LocalRemote().WaitIdle());
        return remote;
    }
    // rfind with position 0 can match only at the start of the line, which makes this a prefix
    // test. Whole lines cannot be compared, because some of them end in a time that differs from
    // run to run.
    bool LoggedStartingWith(const std::string& start) {
        const auto lines = w.InfoLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
};

struct FetchCase {
    const char* name;
    const char* fetch;
    std::vector<const char*> lines; // logged after "Fetching data...", by their start
    // The served values switch ads off in each case, so false means that they were applied and
    // true that the flag was left alone.
    bool adsEnabledAfter;
};
// Names the case in test lists and failure messages.
void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.name;
}

class FetchOutcomes : public RemoteTest, public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcomes, EachOutcomeLogsItsLinesAndOnlySuccessSwitchesAds) {
    RemoteConfigManager* remote = Run(GetParam().fetch);
    EXPECT_EQ(remote->dependencyStatus(), wl::DependencyStatus::Available);
    EXPECT_TRUE(w.Logged("Remote config ready!"));
    EXPECT_TRUE(w.Logged("Fetching data..."));
    for (const char* line : GetParam().lines)
        EXPECT_TRUE(LoggedStartingWith(line)) << line;
    EXPECT_EQ(RemoteConfigManager::IsAdsEnable.load(), GetParam().adsEnabledAfter);
    EXPECT_TRUE(w.Errors().empty());
}

// A failed, throttled or pending fetch still logs the completed line first: the task itself ended
// normally, and the outcome is read afterwards from the fetch status. In the faulted and canceled
// cases the task did not complete, so their first line differs. The canceled case expects just
// that one line.
INSTANTIATE_TEST_SUITE_P(
    Fetches, FetchOutcomes,
    ::testing::Values(
        FetchCase{
            "Success",
            "success",
            {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time "},
            false},
        FetchCase{"Failed",
                  "error",
                  {"Fetch completed successfully!", "Fetch failed for unknown reason"},
                  true},
        FetchCase{"Throttled",
                  "throttled",
                  {"Fetch completed successfully!", "Fetch throttled until 20"},
                  true},
        FetchCase{"Pending",
                  "pending",
                  {"Fetch completed successfully!", "Latest Fetch call still pending."},
                  true},
        FetchCase{"Faulted",
                  "faulted",
                  {"Fetch encountered an error.", "Fetch failed for unknown reason"},
                  true},
        FetchCase{"Canceled", "canceled", {"Fetch canceled."}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteTest, AFetchWithoutAdsEnableLeavesTheFlagAsItWas) {
    // Set to false beforehand so that a missing value treated as "on" would be noticed; starting
    // from true, such a mistake would look the same as leaving the flag alone.
    RemoteConfigManager::IsAdsEnable = false;
    Run("success", R"({"config_test_int": 5})");
    EXPECT_FALSE(RemoteConfigManager::IsAdsEnable);
    EXPECT_TRUE(w.Logged("The remote settings have no \"AdsEnable\"; ads stay as they were."));
    // The defaults were registered, the fetched value replaced one of them.
    auto* remote = services->Remote();
    // std::get throws if the variant holds another type, so this also checks that the number 5
    // from the JSON was stored as an integer and not as a floating-point value.
    EXPECT_EQ(std::get<long long>(*remote->Value("config_test_int")), 5);
    EXPECT_EQ(std::get<std::string>(*remote->Value("config_test_string")), "default local string");
}

TEST_F(RemoteTest, ALaterFetchCanSwitchAdsBackOn) {
    RemoteConfigManager* remote = Run("success");
    ASSERT_FALSE(RemoteConfigManager::IsAdsEnable);
    // Changes what the next fetch will receive; the flag itself moves only once FetchRemoteConfig
    // has run.
    RemoteValues(R"({"AdsEnable": true})");
    wl::ServiceTask<> task = remote->FetchRemoteConfig();
    EXPECT_TRUE(task.Wait(std::chrono::seconds(5)));
    // The fetch task being done does not have to mean that the steps following it are, so the test
    // waits for these as well before it reads the flag.
    EXPECT_TRUE(services->LocalRemote().WaitIdle());
    EXPECT_TRUE(RemoteConfigManager::IsAdsEnable);
    // One fetch came from the component's own start and one from the call above.
    EXPECT_EQ(services->LocalRemote().FetchCount(), 2);
}

TEST_F(RemoteTest, UnavailableDependenciesStopBeforeAnyFetch) {
    wl::ServiceSettings settings = QuickSettings();
    settings.remoteDependency = "unavailable";
    Install(settings);
    auto* remote = w.Object("Services")->AddComponent<RemoteConfigManager>();
    Frames(1);
    EXPECT_TRUE(services->LocalRemote().WaitIdle());
    EXPECT_EQ(remote->dependencyStatus(), wl::DependencyStatus::UnavailableOther);
    EXPECT_TRUE(
        w.ErrorContains("Could not resolve all remote config dependencies: UnavailableOther"));
    // The dependency check comes first and its failure ends the sequence, so the fetch count stays
    // at 0 and the served values play no part.
    EXPECT_EQ(services->LocalRemote().FetchCount(), 0);
}

TEST_F(RemoteTest, AComponentDestroyedWhileItsFetchRunsLeavesNothingDangling) {
    wl::ServiceSettings settings = QuickSettings();
    // The delay keeps the remote work going while the component is destroyed: one frame starts it,
    // and the frame after Destroy lets the removal take place before the work is waited for.
    settings.remoteDelayMilliseconds = 20;
    Install(settings);
    RemoteValues(R"({"AdsEnable": false})");
    wl::GameObject* o = w.Object("Services");
    o->AddComponent<RemoteConfigManager>();
    Frames(1);
    w->Destroy(o);
    Frames(1);
    EXPECT_TRUE(services->LocalRemote().WaitIdle());
    EXPECT_FALSE(RemoteConfigManager::IsAdsEnable); // the steps ran to their end on their own state
}

// ---- attribution ----

class AttributionTest : public ServicesTest {
protected:
    AttributionSetup* MakeSetup() { return w.Object("Services")->AddComponent<AttributionSetup>(); }
    wl::LocalAttribution& Sdk() { return services->LocalAttributionSdk(); }
};

TEST_F(AttributionTest, StartsTheSdkWithTheKeyAndLogsNoIdentifiers) {
    Install();
    AttributionSetup* setup = MakeSetup();
    EXPECT_EQ(AttributionSetup::Instance.get(), setup);
    Frames(4);
    EXPECT_TRUE(w.Logged("AttributionSetup: InitSDK"));
    EXPECT_TRUE(Sdk().PreInitialised());
    EXPECT_TRUE(Sdk().KeysMatched());
    const wl::AttributionConfig& c = Sdk().Config();
    EXPECT_TRUE(c.logEnabled);
    // These options must all be off. They are joined in one check, so a failure says that one of
    // them is on but not which.
    EXPECT_FALSE(c.debugMode || c.gdprArea || c.adPersonalization || c.adUserData ||
                 c.enable2GReports || c.coppa || c.kidsApp || c.delayedDeepLink);
    EXPECT_EQ(c.authorizationWaitInterval, 0);
    EXPECT_TRUE(Sdk().RemoteOptions().enabled);
    EXPECT_TRUE(setup->isInit);
    EXPECT_TRUE(w.Logged("AttributionSetup: attribution arrived"));
    // Searches each info line for pieces of the device id, the user id and the key instead of
    // expecting fixed lines, so a log line added later that prints one of them fails here too.
    for (const auto& line : w.InfoLines()) {
        EXPECT_EQ(line.find("test-device"), std::string::npos) << line;
        EXPECT_EQ(line.find("test-user"), std::string::npos) << line;
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }
    w.Object("Second")->AddComponent<AttributionSetup>();
    EXPECT_EQ(AttributionSetup::Instance.get(), setup); // the first one stays
}

TEST_F(AttributionTest, AnAttributionErrorLogsOnlyItsCode) {
    wl::ServiceSettings settings = QuickSettings();
    settings.attributionErrorCode = 17;
    Install(settings);
    AttributionSetup* setup = MakeSetup();
    // Called directly, before any frame has run, to show that a code other than the usual one also
    // sets isInit.
    setup->initSuccessCallback(3); // any init code counts
    EXPECT_TRUE(setup->isInit);
    // Cleared again so that the last check proves the SDK's own report arrived and does not just
    // see the result of the direct call. The attribution error comes on top of that report and
    // does not undo it.
    setup->isInit = false;
    Frames(4);
    EXPECT_TRUE(w.Logged("AttributionSetup: attribution failed with error code 17"));
    EXPECT_TRUE(setup->isInit); // from the init report
}

TEST_F(AttributionTest, AMalformedKeyIsRefusedWithoutEchoingIt) {
    wl::ServiceSettings settings = QuickSettings();
    settings.attributionAppKey = "SECRET-NOT-HEX";
    Install(settings);
    MakeSetup();
    Frames(4);
    EXPECT_FALSE(Sdk().Initialised());
    // Exactly one error must be logged, and the size is asserted before the first entry is read,
    // since indexing an empty list would be undefined.
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_EQ(w.Errors()[0].find("SECRET"), std::string::npos);
}

// eCPM is revenue per thousand impressions, so 0.5 for one impression becomes 0.5 * 1000 = 500.
// The network name fills both adPlatform and adId, the instance goes to mediationPlatform and the
// auction id to adAppId, while the type 3 is passed through as it is. No frame is run, so the
// event is reported within the call.
TEST_F(AttributionTest, AnImpressionOfRevenueHalfIsReportedWithEcpm500) {
    Install();
    AttributionSetup* setup = MakeSetup();
    setup->LogAdImpression({"TestNetwork", "TestInstance", "auction-42", 0.5}, 3);
    ASSERT_EQ(Sdk().Impressions().size(), 1u);
    const wl::AdImpressionEvent& e = Sdk().Impressions()[0];
    EXPECT_DOUBLE_EQ(e.ecpm, 500);
    EXPECT_EQ(e.adPlatform, "TestNetwork");
    EXPECT_EQ(e.mediationPlatform, "TestInstance");
    EXPECT_EQ(e.adAppId, "auction-42");
    EXPECT_EQ(e.adId, "TestNetwork");
    EXPECT_EQ(e.adType, 3);
    EXPECT_EQ(e.currency, "USD");
    EXPECT_TRUE(e.rendered);
    EXPECT_TRUE(e.customProperties.empty());
}

} // namespace
